#pragma once

// Find and replace in the base editor: the search itself, and the small window that drives it («Найти и
// заменить»). A replacement is an edit of the editor like any typed one: it goes through the editor's own undo
// history (one step per replacement, one for «Заменить все») and raises its change event, so the base is
// written back exactly as after typing.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lw {

// What to look for. Letter case is compared as QString compares it without regard to case (one letter at a
// time), unless caseSensitive.
struct SearchText
{
    QString text;
    bool caseSensitive = false;
};

// Where a search ended: on an occurrence after (before) the selection, on one reached by going round from the
// other end of the text, or nowhere (the selection is left as it was).
enum class FindResult { Found, Wrapped, NotFound };

// Selects the next occurrence after the editor's selection or cursor (backward: the one before), going round
// the text once, and scrolls to it.
FindResult findInEditor(QPlainTextEdit *editor, const SearchText &search, bool backward = false);
// Replaces the selection when it is an occurrence (one undo step), then selects the next occurrence; only the
// latter when it is not. True when a replacement was made.
bool replaceSelection(QPlainTextEdit *editor, const SearchText &search, const QString &replacement);
// Replaces every occurrence, from the start of the text on, in one undo step; the count made. What a
// replacement puts in is never searched again.
int replaceAll(QPlainTextEdit *editor, const SearchText &search, const QString &replacement);

class FindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    // Works on editor, which must outlive the dialog.
    FindReplaceDialog(QPlainTextEdit *editor, QWidget *parent = nullptr);

    // Shows the dialog with the find field (or the replace field) ready for typing; a selection of the editor
    // within one line becomes the text to find.
    void showFind();
    void showReplace();
    // The next (previous) occurrence of the text in the find field; the dialog when that field is empty.
    void findNext();
    void findPrevious();
    void replace();
    void replaceAllOccurrences();

    SearchText search() const;

private:
    void showWith(QLineEdit *focus);
    void find(bool backward);
    // False, with the reason on show, when there is nothing to search for or no base open to search in.
    bool ready();
    void say(const QString &text);

    QPlainTextEdit *m_editor;
    QLineEdit *m_find;
    QLineEdit *m_replacement;
    QCheckBox *m_caseSensitive;
    QPushButton *m_next;
    QPushButton *m_previous;
    QPushButton *m_replace;
    QPushButton *m_replaceAll;
    QPushButton *m_close;
    QLabel *m_status;
    bool m_placed = false;
};

} // namespace lw
