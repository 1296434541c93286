// The base list: refreshing it from the base folder, ADD, DELETE, RELOAD, a new subfolder, the first
// visit of the base tab, and the drawing of its entries.

#include "basetab.h"

#include "basefiles.h"
#include "controls/contrast.h"
#include "controls/dialogs.h"
#include "controls/memobox.h"
#include "controls/quietselect.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QTabWidget>

#include <exception>

namespace lw {

namespace {

// The template's entry is written in this colour, bold, also while selected.
const QColor TemplateColour(0, 128, 0);
constexpr int TextIndent = 2;

} // namespace

void BaseTab::refreshBaseList()
{
    fillBaseList(m_controls.ListBox1, true);
    updateEditButtons();
}

void BaseTab::selectTemplateOrFirst()
{
    int row = 0;
    for (int i = 0; i < m_controls.ListBox1->count(); ++i) {
        if (entryBaseName(m_controls.ListBox1->item(i)) == TemplateBaseName) {
            row = i;
            break;
        }
    }
    setCurrentRowQuietly(m_controls.ListBox1, row);
}

void BaseTab::openOrCloseAfterRefresh()
{
    if (m_controls.ListBox1->count() > 0) {
        OpenSelectedBase();
    } else {
        // Nothing left to show: the pending edit goes to its own file before the editor closes. An edit the
        // user keeps rather than overwrite another program's change keeps the editor as it is.
        if (SavePendingBase())
            SetEditorEnabled(false);
    }
}

void BaseTab::refreshOnFirstVisit()
{
    refreshBaseList();
    if (m_controls.ListBox1->count() == 0)
        return;
    selectTemplateOrFirst();
    OpenSelectedBase();
}

void BaseTab::refreshAndOpenTemplate()
{
    refreshBaseList();
    if (m_controls.ListBox1->count() > 0)
        selectTemplateOrFirst();
    openOrCloseAfterRefresh();
}

void BaseTab::refreshAndOpenFirst()
{
    refreshBaseList();
    if (m_controls.ListBox1->count() > 0)
        setCurrentRowQuietly(m_controls.ListBox1, 0);
    openOrCloseAfterRefresh();
}

void BaseTab::Edit7Change()
{
    refreshAndOpenFirst();
}

void BaseTab::Button4Click()
{
    refreshAndOpenTemplate();
}

void BaseTab::PageControl1Change()
{
    QWidget *page = m_controls.PageControl1->currentWidget();
    // The list is filled once; a folder without bases is searched again on every visit.
    if (page == m_controls.TabSheet2 && m_controls.ListBox1->count() == 0)
        refreshOnFirstVisit();
    // An edit is on disk before a generation can start, unless the user keeps it rather than overwrite
    // another program's change: then it stays pending, also back on the base tab, and the next write-back
    // asks again. Nothing else can be pending at a tab switch: edits are made on the base tab only.
    if (page == m_controls.TabSheet1)
        SavePendingBase();
}

void BaseTab::ADDClick()
{
    const QString folder = baseFolder();
    ensureBaseFolder(folder); // a failure shows up as a failed creation below
    // ADD empties the editor: an edit the user keeps rather than overwrite another program's change stops it.
    if (!SavePendingBase())
        return;

    const QString name = m_controls.Edit1->text(); // as typed: the new file takes this name
    const QString path = basePath(folder, name);
    if (baseExists(folder, name)) {
        dialogs().message(BaseTabText::fileExists(path));
        return;
    }
    try {
        // A name with "/" or "\", "." or ".." would name a file outside the base folder: it fails here.
        if (!createEmptyBase(folder, name)) {
            dialogs().message(BaseTabText::cannotCreate(path));
            return;
        }
        refreshBaseList();
        // The new base is listed but not selected; the editor waits for the user's click.
        m_controls.Memo2->clear();
        m_controls.Memo2->setEnabled(false);
        m_controls.Button2->setEnabled(false);
        updateEditButtons();
    } catch (const std::exception &) {
        // Out of memory while listing: the creation is reported as failed, like any failure of these steps.
        dialogs().message(BaseTabText::cannotCreate(path));
    }
}

void BaseTab::Button7Click()
{
    if (selectedRow() < 0) {
        dialogs().message(QString::fromUtf16(BaseTabText::SelectBaseFirst));
        return;
    }
    if (!dialogs().confirm(QString::fromUtf16(BaseTabText::ConfirmDelete)))
        return;
    // The edit of the base being deleted must not bring its file back.
    PendingSavePath.clear();
    m_pendingFile.clear();
    // The entry's own file, not another one whose name differs only in case. A file that cannot be
    // deleted simply reappears in the list.
    deleteBaseFile(selectedBaseFile());
    Button4Click();
}

void BaseTab::ListBox1Click()
{
    OpenSelectedBase();
}

void BaseTab::ListBox1DrawItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    QPalette::ColorGroup group = QPalette::Inactive;
    if (!option.state.testFlag(QStyle::State_Enabled))
        group = QPalette::Disabled;
    else if (option.state.testFlag(QStyle::State_Active))
        group = QPalette::Active;
    QColor background = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    QColor foreground = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    QFont font = option.font;
    QColor frame;
    if (text == TemplateBaseName) {
        // Green and bold, also while selected. Green on a full highlight does not read, so the selected
        // template gets a light tint of the highlight with a frame in the highlight's colour instead; the
        // green is made lighter or darker only where the palette leaves it hard to read.
        if (selected) {
            frame = background;
            const QColor base = option.palette.color(group, QPalette::Base);
            background = QColor::fromRgbF(0.9f * base.redF() + 0.1f * frame.redF(),
                0.9f * base.greenF() + 0.1f * frame.greenF(), 0.9f * base.blueF() + 0.1f * frame.blueF());
        }
        foreground = lw::readableOn(TemplateColour, background);
        font.setBold(true);
    }

    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, background);
    if (frame.isValid()) {
        painter->setPen(frame);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->setFont(font);
    painter->setPen(foreground);
    painter->drawText(
        option.rect.adjusted(TextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();

    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = background;
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

} // namespace lw
