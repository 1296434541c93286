#include "findreplace.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace lw {

namespace {

QTextDocument::FindFlags flagsOf(const SearchText &search, bool backward)
{
    QTextDocument::FindFlags flags;
    if (search.caseSensitive)
        flags |= QTextDocument::FindCaseSensitively;
    if (backward)
        flags |= QTextDocument::FindBackward;
    return flags;
}

bool isOccurrence(const QTextCursor &cursor, const SearchText &search)
{
    return cursor.hasSelection()
        && cursor.selectedText().compare(search.text, search.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)
        == 0;
}

} // namespace

FindResult findInEditor(QPlainTextEdit *editor, const SearchText &search, bool backward)
{
    const QTextDocument *document = editor->document();
    const QTextDocument::FindFlags flags = flagsOf(search, backward);
    // From the selection on (a selection is passed over, so the same occurrence is not found again), then round
    // from the other end of the text.
    FindResult result = FindResult::Found;
    QTextCursor found = document->find(search.text, editor->textCursor(), flags);
    if (found.isNull()) {
        QTextCursor end(editor->document());
        end.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(search.text, end, flags);
        result = FindResult::Wrapped;
    }
    if (found.isNull())
        return FindResult::NotFound;
    editor->setTextCursor(found);
    editor->ensureCursorVisible();
    return result;
}

bool replaceSelection(QPlainTextEdit *editor, const SearchText &search, const QString &replacement)
{
    QTextCursor cursor = editor->textCursor();
    const bool replaced = isOccurrence(cursor, search);
    if (replaced) {
        // One edit of the document, as typing over a selection is: removal and insertion undo together.
        cursor.insertText(replacement);
        editor->setTextCursor(cursor);
    }
    findInEditor(editor, search);
    return replaced;
}

int replaceAll(QPlainTextEdit *editor, const SearchText &search, const QString &replacement)
{
    QTextDocument *document = editor->document();
    const QTextDocument::FindFlags flags = flagsOf(search, false);
    int count = 0;
    QTextCursor found = document->find(search.text, 0, flags);
    if (found.isNull())
        return 0;
    // The edit block is the document's: every replacement below is one step of its undo history.
    QTextCursor block(document);
    block.beginEditBlock();
    while (!found.isNull()) {
        found.insertText(replacement);
        ++count;
        // On after the text put in, which is never searched again.
        found = document->find(search.text, found, flags);
    }
    block.endEditBlock();
    return count;
}

FindReplaceDialog::FindReplaceDialog(QPlainTextEdit *editor, QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("FindReplaceDialog"));
    setWindowTitle(QStringLiteral("Найти и заменить"));

    // Created in the order the tab key visits them.
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("FindEdit"));
    m_replacement = new QLineEdit(this);
    m_replacement->setObjectName(QStringLiteral("ReplaceEdit"));
    m_caseSensitive = new QCheckBox(QStringLiteral("Учитывать &регистр"), this);
    m_caseSensitive->setObjectName(QStringLiteral("CaseSensitiveCheck"));
    const auto button = [this](const QString &text, const char *name, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        return b;
    };
    m_next = button(QStringLiteral("Найти &далее"), "FindNextButton", QStringLiteral("Следующее место (F3)"));
    m_previous
        = button(QStringLiteral("Найти ран&ее"), "FindPreviousButton", QStringLiteral("Предыдущее место (Shift+F3)"));
    m_replace = button(QStringLiteral("&Заменить"), "ReplaceButton",
        QStringLiteral("Заменить выделенное место и найти следующее; Ctrl+Z в редакторе отменяет замену"));
    m_replaceAll = button(QStringLiteral("Заменить &все"), "ReplaceAllButton",
        QStringLiteral("Заменить все места в базе; Ctrl+Z в редакторе отменяет все замены сразу"));
    m_close = button(QStringLiteral("Закрыть"), "CloseButton", QString());
    m_next->setDefault(true);
    for (QPushButton *b : { m_previous, m_replace, m_replaceAll, m_close })
        b->setAutoDefault(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("FindStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);

    auto *findLabel = new QLabel(QStringLiteral("&Найти:"), this);
    findLabel->setBuddy(m_find);
    auto *replaceLabel = new QLabel(QStringLiteral("За&менить на:"), this);
    replaceLabel->setBuddy(m_replacement);
    auto *form = new QFormLayout;
    form->addRow(findLabel, m_find);
    form->addRow(replaceLabel, m_replacement);
    form->addRow(QString(), m_caseSensitive);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : { m_next, m_previous, m_replace, m_replaceAll })
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_status);
    m_find->setMinimumWidth(m_find->fontMetrics().averageCharWidth() * 32);

    // The editor's keys work here too.
    const auto key = [this](const QKeySequence &sequence, auto slot) {
        auto *action = new QAction(this);
        action->setShortcut(sequence);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    };
    key(QKeySequence(Qt::Key_F3), &FindReplaceDialog::findNext);
    key(QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindReplaceDialog::findPrevious);
    key(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { showWith(m_find); });
    key(QKeySequence(Qt::CTRL | Qt::Key_H), [this] { showWith(m_replacement); });

    connect(m_next, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    connect(m_previous, &QPushButton::clicked, this, &FindReplaceDialog::findPrevious);
    connect(m_replace, &QPushButton::clicked, this, &FindReplaceDialog::replace);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllOccurrences);
    connect(m_close, &QPushButton::clicked, this, &FindReplaceDialog::reject);
    connect(m_find, &QLineEdit::textChanged, this, [this] { say(QString()); });
}

SearchText FindReplaceDialog::search() const
{
    return { m_find->text(), m_caseSensitive->isChecked() };
}

void FindReplaceDialog::showFind()
{
    showWith(m_find);
}

void FindReplaceDialog::showReplace()
{
    showWith(m_replacement);
}

void FindReplaceDialog::showWith(QLineEdit *focus)
{
    const QTextCursor cursor = m_editor->textCursor();
    const QString selected = cursor.selectedText();
    // A selection within one line is what the user means to look for; a longer one is not.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        m_find->setText(selected);
    if (!m_placed) {
        // At the editor's top right rather than over its middle, where a found line is brought into view.
        adjustSize();
        QPoint corner = m_editor->mapToGlobal(QPoint(m_editor->width() - width() - 32, 8));
        if (const QScreen *screen = m_editor->screen()) {
            const QRect available = screen->availableGeometry();
            corner.setX(
                std::clamp(corner.x(), available.left(), std::max(available.left(), available.right() - width())));
            corner.setY(
                std::clamp(corner.y(), available.top(), std::max(available.top(), available.bottom() - height())));
        }
        move(corner);
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
    focus->setFocus(Qt::ShortcutFocusReason);
    focus->selectAll();
}

bool FindReplaceDialog::ready()
{
    if (!m_editor->isEnabled()) {
        say(QStringLiteral("Нет открытой базы: выберите базу в списке."));
        return false;
    }
    if (m_find->text().isEmpty()) {
        say(QStringLiteral("Введите, что искать."));
        return false;
    }
    return true;
}

void FindReplaceDialog::find(bool backward)
{
    if (m_find->text().isEmpty() && !isVisible()) {
        // F3 in the editor before anything was looked for: the dialog asks what to look for.
        showFind();
        return;
    }
    if (!ready())
        return;
    switch (findInEditor(m_editor, search(), backward)) {
    case FindResult::Found:
        say(QString());
        break;
    case FindResult::Wrapped:
        say(backward ? QStringLiteral("Поиск продолжен с конца базы.")
                     : QStringLiteral("Поиск продолжен с начала базы."));
        break;
    case FindResult::NotFound:
        say(QStringLiteral("Не найдено: «%1».").arg(m_find->text()));
        break;
    }
}

void FindReplaceDialog::findNext()
{
    find(false);
}

void FindReplaceDialog::findPrevious()
{
    find(true);
}

void FindReplaceDialog::replace()
{
    if (!ready())
        return;
    const bool replaced = replaceSelection(m_editor, search(), m_replacement->text());
    if (!m_editor->textCursor().hasSelection())
        say(replaced ? QStringLiteral("Заменено; больше не найдено.")
                     : QStringLiteral("Не найдено: «%1».").arg(m_find->text()));
    else
        say(replaced ? QStringLiteral("Заменено.") : QString());
}

void FindReplaceDialog::replaceAllOccurrences()
{
    if (!ready())
        return;
    const int count = replaceAll(m_editor, search(), m_replacement->text());
    say(count > 0 ? QStringLiteral("Заменено мест: %1.").arg(count)
                  : QStringLiteral("Не найдено: «%1».").arg(m_find->text()));
}

void FindReplaceDialog::say(const QString &text)
{
    m_status->setText(text);
}

} // namespace lw
