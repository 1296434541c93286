#pragma once

// The base tab: the base list with its buttons, the base editor, and the macro panel shown while the
// template is edited. It works on the window's own controls; the window's handlers call the methods of
// the same names here.

#include "controls/form1controls.h"
#include "text/fileio.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

namespace lw {

class BaseHighlighter;
class FindReplaceDialog;

// Messages of the base tab, shown in message boxes (or, for a failed load, in the editor itself).
namespace BaseTabText {
QString fileExists(const QString &path);
QString cannotCreate(const QString &path);
QString cannotSave(const QString &path);
QString cannotLoad(const QString &path);
QString changedOnDisk(const QString &path);
inline constexpr char16_t SelectBaseFirst[] = u"Сначала выделите нужную базу для удаления!";
inline constexpr char16_t ConfirmDelete[] = u"Подтверждаете удаление выбранной базы?";
inline constexpr char16_t PreviewFailed[] = u"не удалось получить";
} // namespace BaseTabText

// One instance per window. Everything runs on the GUI thread; events the methods raise by changing a
// control (the editor's change event above all) run synchronously inside them.
//
// Which base is "selected": the current entry of ListBox1, kept highlighted (a Ctrl+click cannot take
// the highlight away). Selections made here never count as a click by the user; only ListBox1Click
// opens a base on the user's behalf.
//
// Editing without a base: once the base tab has refreshed its list, the append button (Button3) and the
// macro button (Button5) are enabled only while a base is selected and open in the editor, so no edit can
// be made that has no file to go to; Button5 also needs a base in the macro list to name. A change of the
// editor while nothing is selected records nothing.
class BaseTab : public QObject
{
    Q_OBJECT
public:
    // The controls must outlive this object. baseFolder gives the window's BaseFolder (ending with "/")
    // whenever it is needed. Building the base tab changes no control.
    BaseTab(const Form1Controls &controls, std::function<QString()> baseFolder, QObject *parent = nullptr);
    ~BaseTab() override;

    // The file the editor's text must be written back to; empty when nothing is pending. Set only by
    // Memo2Change, to BaseFolder + the name selected at the moment of the edit + ".txt".
    QString PendingSavePath;

    // ---- Base list
    // Handler bodies
    void Edit7Change(); // after the window has recomputed BaseFolder
    void Button4Click(); // RELOAD
    void ADDClick();
    void Button7Click(); // DELETE
    void ListBox1Click();
    void ListBox1DrawItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // Both halves of the tab switch: the first visit of the base tab fills the list, the switch to the
    // generator tab writes the pending edit back; nothing stays pending afterwards but an edit the user keeps
    // rather than overwrite another program's change.
    void PageControl1Change();

    // Refreshes the list from the base folder with nothing selected; then each caller selects and opens.
    void refreshBaseList();
    // The refresh of the first visit of the base tab: the template, else the first base, opened.
    void refreshOnFirstVisit();
    // RELOAD: the template, else the first base, opened; an empty list writes back and closes the editor.
    void refreshAndOpenTemplate();
    // Edit7Change: the first base opened; an empty list writes back and closes the editor.
    void refreshAndOpenFirst();

    // The selected row of ListBox1; -1 when nothing is selected.
    int selectedRow() const;
    // The native path of the file the selected entry names; empty when nothing is selected.
    QByteArray selectedBaseFile() const;

    // ---- Base editor
    // What the editor holds at most: a larger base, or one with a longer line, opens closed with a message
    // saying so (the generator still uses it). Qt's text box needs about 17 bytes per character, and typing
    // in a line costs time in proportion to its length.
    static constexpr qsizetype MaxEditorChars = 64 * 1024 * 1024;
    static constexpr qsizetype MaxEditorLineLength = 100'000;

    void SetEditorEnabled(bool enabled);
    // Writes back the pending edit, then shows the selected base (or closes the editor). When the user
    // keeps a pending edit that another program's change would overwrite, nothing is opened.
    void OpenSelectedBase();
    // Writes the editor's text to PendingSavePath, if any, and forgets it (also after a failure). Returns
    // false only when the file changed on disk since it was loaded and the user chose not to overwrite it:
    // the edit then stays pending and the editor must keep its text.
    bool SavePendingBase();
    void Memo2Change();
    void Button2Click(); // SAVE
    void Button3Click(); // append tagged lines
    // The last write-back point: the window is closing. False when the user keeps an edit that would
    // overwrite another program's change; the window then stays open.
    bool writeBackOnClose();

    // Brings the base tab forward with the base of the native path file open (selected as a click selects
    // it, the list read again first when it does not hold the base) and, for a line from 1, that line
    // selected in the editor and in view; the editor takes the focus. False, with nothing more done, when the
    // base is not listed, cannot be opened, or the user keeps a pending edit of another base.
    bool showBaseAtLine(const QByteArray &file, int line);

    // ---- Macro panel
    void ShowMacroPanel();
    // The whole text of the base a list entry names, for the preview: its lines, each followed by CR LF;
    // empty when unreadable. The entry, not its name, picks the file: two names may differ only in case.
    QString LoadBaseText(const QListWidgetItem *entry) const;
    void ListBox2Click();
    void Button5Click();

    // Colours the editor's tags and macros; knows the bases of the folder as the base list last listed them.
    BaseHighlighter &editorHighlighter() const { return *m_highlighter; }

    // ---- Find and replace in the editor (the window's keys on the base tab: Ctrl+F, Ctrl+H, F3, Shift+F3)
    // The find window, made at the first use, with its find (replace) field ready; it hides with the base tab.
    void showFind();
    void showReplace();
    // The next (previous) occurrence of the find window's text; the find window when it holds none.
    void findNext();
    void findPrevious();
    // The find window once one of the above made it.
    FindReplaceDialog *findDialog() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FindReplaceDialog &findReplace();

    QString baseFolder() const { return m_baseFolder(); }
    void selectTemplateOrFirst();
    void openOrCloseAfterRefresh();
    void previewSelectedBase();
    // Button3 and Button5 follow the selection (see the class comment).
    void updateEditButtons();
    void keepSelectionOnCurrentEntry();
    // Fills ListBox1 or ListBox2 with the bases of the base folder, nothing selected. Each entry shows its
    // base name and carries its own file, which it reaches whatever other entry shows the same name.
    void fillBaseList(QListWidget *list, bool includeTemplate) const;
    // The native path of the file an entry of either list names, and the base name it stands for.
    QByteArray entryFile(const QListWidgetItem *item) const;
    static QString entryBaseName(const QListWidgetItem *item);
    // Writes the editor to the file (shown to the user as path), asking first when another program changed
    // the file since it was loaded. Returns false when nothing was written.
    enum class WriteResult { Written, Failed, Declined };
    WriteResult writeEditorTo(const QString &path, const QByteArray &file);
    QString tooLargeForEditor(const QString &text) const;
    // The row of ListBox1 whose entry names the native path file; -1 when none does.
    int rowOfFile(const QByteArray &file) const;

    // The file PendingSavePath names on disk (its entry's own file, whatever its name's encoding or case).
    QByteArray m_pendingFile;
    // The file the editor shows and how it was when loaded or last written, to notice other programs' changes.
    QByteArray m_loadedFile;
    FileStamp m_loadedStamp;

    const Form1Controls &m_controls;
    std::function<QString()> m_baseFolder;
    BaseHighlighter *m_highlighter = nullptr; // a child of this object
    QPointer<FindReplaceDialog> m_findDialog; // a child of the window
};

} // namespace lw
