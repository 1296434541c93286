// The controls of the main window: names, kinds, captions, hints, initial values, positions and tab order.

#include "tform1.h"

#include "app/dialogparts.h"
#include "controls/contrast.h"
#include "controls/dialogs.h"
#include "controls/hints.h"
#include "controls/listitemdelegate.h"
#include "controls/memobox.h"
#include "controls/panelscroller.h"
#include "controls/spinedit.h"
#include "settings/settingsfile.h"
#include "text/conversion.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRect>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <variant>

using lw::named;

namespace {

constexpr int ButtonHeight = 25;
constexpr int EditHeight = 21;
constexpr int ListRowHeight = 13;

QFont windowFont()
{
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return QFont(QStringLiteral("Tahoma"), 8);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    return font;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, const QString &text)
{
    auto *e = named(new QLineEdit(parent), name);
    e->setMaxLength(std::numeric_limits<int>::max());
    e->setText(text);
    return e;
}

lw::SpinEdit *spinEdit(QWidget *parent, const char *name, int value, int minimum)
{
    auto *s = named(new lw::SpinEdit(parent), name);
    s->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    s->setRange(minimum, lw::Settings::SpinMaximum);
    s->setValue(value);
    return s;
}

lw::MemoBox *memo(QWidget *parent, const char *name, bool sideScroll)
{
    auto *m = named(new lw::MemoBox(parent), name);
    m->setSideScroll(sideScroll);
    return m;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, int left, int top)
{
    auto *l = named(new QLabel(caption, parent), name);
    l->move(left, top);
    l->adjustSize();
    // A caption ends as far from the panel's inner right edge as it starts from the left one, where the boxes
    // under it end. A wider fallback font can make it longer than that room: it is narrowed to fit on its one
    // line, and wrapped only when even that is not enough. A line is drawn up to a pixel or two wider than
    // measured (hinting, a scale factor of 2), so it must fit with that to spare.
    const QRect inner = parent->contentsRect();
    const int room = inner.right() + 1 - left - (left - inner.left());
    const int slack = std::max(2, l->fontMetrics().averageCharWidth() / 2);
    for (int stretch = std::min(99, (room - slack) * 100 / l->width());
         l->width() + slack > room && stretch >= QFont::Condensed; --stretch) {
        QFont narrow = l->font();
        narrow.setStretch(stretch);
        l->setFont(narrow);
        l->adjustSize();
    }
    if (l->width() + slack > room) {
        l->setWordWrap(true);
        l->resize(room, l->heightForWidth(room));
    } else {
        // The whole room, so that a line drawn a little wider than measured is not cut at the label's own edge.
        l->resize(room, l->height());
    }
    return l;
}

// A panel with a raised inner and a lowered outer bevel.
QFrame *beveledPanel(QWidget *parent, const char *name)
{
    auto *panel = named(new QFrame(parent), name);
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return panel;
}

QFrame *plainPanel(QWidget *parent, const char *name)
{
    auto *panel = named(new QFrame(parent), name);
    panel->setFrameStyle(QFrame::NoFrame);
    return panel;
}

template <typename W> W *fixedHeight(W *widget, int height)
{
    widget->setFixedHeight(height);
    return widget;
}

QVBoxLayout *column(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// One control of the generator tab's settings panel: the member it goes to (which gives its kind), its name,
// its position and size (a label takes the size of its caption), a label's caption, and its hint. A box's
// initial text and a spin edit's minimum are those of its entry in the settings file's table.
struct PanelControl
{
    using Label = QLabel *lw::Form1Controls::*;
    using Spin = lw::SpinEdit *lw::Form1Controls::*;
    using Edit = QLineEdit *lw::Form1Controls::*;
    using Memo = lw::MemoBox *lw::Form1Controls::*;

    std::variant<Label, Spin, Edit, Memo> control;
    const char *name;
    QRect geometry;
    const char16_t *text = u"";
    const char16_t *hint = nullptr;
};

using Controls = lw::Form1Controls;

// The settings panel Panel2, in the order its controls are created.
const PanelControl PanelControls[] = {
    { &Controls::Label4, "Label4", { 6, 6, 0, 0 }, u"длина генерируемого текста" },
    { &Controls::SpinEdit5, "SpinEdit5", { 6, 25, 248, 22 } },
    { &Controls::Label1, "Label1", { 6, 53, 0, 0 }, u"во что брать строки заголовков",
        u"определяются как .cat1 в базе shablon" },
    { &Controls::Edit3, "Edit3", { 6, 72, 121, 21 } },
    { &Controls::Edit4, "Edit4", { 133, 72, 121, 21 } },
    { &Controls::Label2, "Label2", { 6, 99, 0, 0 }, u"количество предложений на каждый абзац" },
    { &Controls::SpinEdit1, "SpinEdit1", { 6, 118, 121, 22 }, u"", u"от" },
    { &Controls::SpinEdit2, "SpinEdit2", { 133, 118, 121, 22 }, u"", u"до" },
    { &Controls::Label6, "Label6", { 6, 146, 0, 0 }, u"во что брать каждый абзац" },
    { &Controls::Edit5, "Edit5", { 6, 165, 121, 21 } },
    { &Controls::Edit6, "Edit6", { 133, 165, 121, 21 } },
    { &Controls::Label3, "Label3", { 6, 192, 0, 0 }, u"количество символов на каждую статью" },
    { &Controls::SpinEdit3, "SpinEdit3", { 6, 211, 121, 22 }, u"", u"от" },
    { &Controls::SpinEdit4, "SpinEdit4", { 133, 211, 121, 22 }, u"", u"до" },
    { &Controls::Label5, "Label5", { 6, 239, 0, 0 }, u"чем разделять статьи" },
    { &Controls::Memo4, "Memo4", { 6, 258, 248, 89 } },
    { &Controls::Label7, "Label7", { 6, 353, 0, 0 }, u"используйте {br} для вставки переноса строки" },
};

// Creates the controls of the table on the panel and stores each in its member.
void createPanelControls(lw::Form1Controls &controls, QWidget *panel)
{
    for (const PanelControl &row : PanelControls) {
        const lw::Settings::Entry *entry = lw::Settings::entryFor(QString::fromLatin1(row.name));
        const QString text = entry ? entry->initialText : QString::fromUtf16(row.text);
        QWidget *created = nullptr;
        lw::MemoBox *box = nullptr;
        if (auto *member = std::get_if<PanelControl::Label>(&row.control))
            created = controls.*(*member) = label(panel, row.name, text, row.geometry.left(), row.geometry.top());
        else if (auto *member = std::get_if<PanelControl::Spin>(&row.control))
            created = controls.*(*member) = spinEdit(panel, row.name, *lw::textToInt(text), entry->minimum);
        else if (auto *member = std::get_if<PanelControl::Edit>(&row.control))
            created = controls.*(*member) = edit(panel, row.name, text);
        else if (auto *member = std::get_if<PanelControl::Memo>(&row.control))
            created = box = controls.*(*member) = memo(panel, row.name, true);
        if (!row.geometry.isEmpty())
            created->setGeometry(row.geometry);
        if (box)
            box->setText(text);
        if (row.hint)
            lw::setHint(created, QString::fromUtf16(row.hint));
    }
}

// One control of the base tab: the member it goes to (which gives its kind), its name, the panel that holds
// it, how it is placed there, its size across that placement, its caption (an edit box: the initial text of
// its entry in the settings file), and its hint.
// Each panel is a column: a Fill control takes the room left over, a Stacked one runs across the full width
// under it with a fixed height, and a Beside one stands along the left edge of the upper part, fixed in width.
struct BaseTabControl
{
    using List = QListWidget *lw::Form1Controls::*;
    using Edit = QLineEdit *lw::Form1Controls::*;
    using Button = QPushButton *lw::Form1Controls::*;
    using Memo = lw::MemoBox *lw::Form1Controls::*;
    using Combo = QComboBox *lw::Form1Controls::*;
    enum Place { Fill, Stacked, Beside };

    std::variant<List, Edit, Button, Memo, Combo> control;
    const char *name;
    QFrame *lw::Form1Controls::*panel;
    Place place;
    int size = 0;
    const char16_t *text = u"";
    const char16_t *hint = nullptr;
};

// The base list, the editor and the macro panel, each panel's controls from top to bottom.
const BaseTabControl BaseTabControls[] = {
    { &Controls::ListBox1, "ListBox1", &Controls::Panel3, BaseTabControl::Fill },
    { &Controls::Edit7, "Edit7", &Controls::Panel3, BaseTabControl::Stacked, EditHeight, u"",
        u"имя подпапки с базами" },
    { &Controls::Edit1, "Edit1", &Controls::Panel3, BaseTabControl::Stacked, EditHeight, u"", u"имя добавляемой базы" },
    { &Controls::ADD, "ADD", &Controls::Panel3, BaseTabControl::Stacked, ButtonHeight, u"ADD", u"добавить базу" },
    { &Controls::Button7, "Button7", &Controls::Panel3, BaseTabControl::Stacked, ButtonHeight, u"DELETE",
        u"удалить выбранную базу" },
    { &Controls::Button4, "Button4", &Controls::Panel3, BaseTabControl::Stacked, ButtonHeight, u"RELOAD",
        u"перезагрузить базы" },
    { &Controls::Button2, "Button2", &Controls::Panel3, BaseTabControl::Stacked, ButtonHeight, u"SAVE",
        u"сохранить выбранную базу (при смене баз сохранение происходит автоматически)" },
    { &Controls::Memo2, "Memo2", &Controls::Panel4, BaseTabControl::Fill },
    { &Controls::Memo3, "Memo3", &Controls::Panel4, BaseTabControl::Stacked, 156 },
    { &Controls::Edit2, "Edit2", &Controls::Panel4, BaseTabControl::Stacked, EditHeight, u"", u"cat" },
    { &Controls::Button3, "Button3", &Controls::Panel4, BaseTabControl::Stacked, ButtonHeight,
        u"добавить в базу строки из верхнего окна с присвоением указанной cat каждой строке" },
    { &Controls::ListBox2, "ListBox2", &Controls::Panel1, BaseTabControl::Beside, 97 },
    { &Controls::Memo5, "Memo5", &Controls::Panel1, BaseTabControl::Fill },
    { &Controls::ComboBox1, "ComboBox1", &Controls::Panel1, BaseTabControl::Stacked, EditHeight, u"", u"cat" },
    { &Controls::Button5, "Button5", &Controls::Panel1, BaseTabControl::Stacked, ButtonHeight, u"<<<",
        u"добавить в шаблон (на место курсора) макрос выбранной базы с присвоением cat" },
};

QWidget *createBaseTabControl(lw::Form1Controls &controls, const BaseTabControl &row, QWidget *panel)
{
    const lw::Settings::Entry *entry = lw::Settings::entryFor(QString::fromLatin1(row.name));
    const QString text = entry ? entry->initialText : QString::fromUtf16(row.text);
    if (auto *member = std::get_if<BaseTabControl::List>(&row.control)) {
        auto *list = controls.*(*member) = named(new QListWidget(panel), row.name);
        list->setUniformItemSizes(true);
        list->setSortingEnabled(false);
        return list;
    }
    if (auto *member = std::get_if<BaseTabControl::Edit>(&row.control))
        return controls.*(*member) = edit(panel, row.name, text);
    if (auto *member = std::get_if<BaseTabControl::Button>(&row.control))
        return controls.*(*member) = button(panel, row.name, text);
    if (auto *member = std::get_if<BaseTabControl::Memo>(&row.control))
        return controls.*(*member) = memo(panel, row.name, true);
    auto *combo = controls.*std::get<BaseTabControl::Combo>(row.control) = named(new QComboBox(panel), row.name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Creates the controls of the table and lays each panel out as a column.
void createBaseTabControls(lw::Form1Controls &controls)
{
    QHash<QFrame *, QVBoxLayout *> columns;
    QHash<QFrame *, QHBoxLayout *> upperParts;
    for (const BaseTabControl &row : BaseTabControls) {
        QFrame *panel = controls.*row.panel;
        QVBoxLayout *&panelColumn = columns[panel];
        if (!panelColumn)
            panelColumn = column(panel);
        QWidget *created = createBaseTabControl(controls, row, panel);
        if (row.hint)
            lw::setHint(created, QString::fromUtf16(row.hint));
        QHBoxLayout *upper = upperParts.value(panel);
        switch (row.place) {
        case BaseTabControl::Beside:
            upper = upperParts[panel] = new QHBoxLayout;
            upper->setContentsMargins(0, 0, 0, 0);
            upper->setSpacing(0);
            panelColumn->addLayout(upper, 1);
            created->setFixedWidth(row.size);
            upper->addWidget(created);
            break;
        case BaseTabControl::Fill:
            if (upper)
                upper->addWidget(created, 1);
            else
                panelColumn->addWidget(created, 1);
            break;
        case BaseTabControl::Stacked:
            created->setFixedHeight(row.size);
            panelColumn->addWidget(created);
            break;
        }
    }
}

} // namespace

void TForm1::createControls()
{
    setWindowTitle(lw::mainWindowTitle());
    setFont(windowFont());

    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);
    N1 = named(MainMenu1->addMenu(QStringLiteral("&Файл")), "N1");
    N2 = named(N1->addAction(QStringLiteral("&выход")), "N2");
    createServiceMenu();

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    setCentralWidget(PageControl1);
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet1, QStringLiteral("Генерация текста"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Работа с базами"));

    createGeneratorTab();
    createBaseTab();
    setTabOrders();
}

void TForm1::createGeneratorTab()
{
    Button1 = fixedHeight(button(TabSheet1, "Button1", QStringLiteral("сгенерировать текст")), ButtonHeight);
    Memo1 = memo(TabSheet1, "Memo1", false);
    Button6 = fixedHeight(button(TabSheet1, "Button6", QStringLiteral("скопировать все в буфер обмена")), ButtonHeight);
    Panel2 = beveledPanel(TabSheet1, "Panel2");
    Panel2->setFixedWidth(263);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(Memo1, 1);
    QVBoxLayout *tab = column(TabSheet1);
    tab->addWidget(Button1);
    tab->addLayout(middle, 1);
    tab->addWidget(Button6);

    createPanelControls(*this, Panel2);

    // The settings scroll when the window is shorter than they are.
    middle->addWidget(named(new lw::PanelScroller(Panel2, 263, TabSheet1), "Panel2Scroller"));
}

void TForm1::createBaseTab()
{
    Panel3 = plainPanel(TabSheet2, "Panel3");
    Panel3->setFixedWidth(97);
    Panel4 = plainPanel(TabSheet2, "Panel4");
    Panel1 = beveledPanel(TabSheet2, "Panel1");
    Panel1->setFixedWidth(370);
    Panel1->hide();

    auto *tab = new QHBoxLayout(TabSheet2);
    tab->setContentsMargins(0, 0, 0, 0);
    tab->setSpacing(0);
    tab->addWidget(Panel3);
    tab->addWidget(Panel4, 1);
    tab->addWidget(Panel1);

    createBaseTabControls(*this);

    // What the table does not say: initial states, list drawing, the combo box's items, the editor's colours.
    auto *listBox1Delegate = new lw::ListItemDelegate(ListRowHeight, ListBox1);
    listBox1Delegate->setPainter([this](QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) { ListBox1DrawItem(painter, option, index); });
    ListBox1->setItemDelegate(listBox1Delegate);
    ListBox2->setItemDelegate(new lw::ListItemDelegate(ListRowHeight, ListBox2));
    Button2->setEnabled(false);
    Memo2->setEnabled(false);
    // The closed editor may show why a base could not be loaded: its text keeps the colour of normal text,
    // moved as far as needed to read on the closed editor's background, in a light palette or a dark one.
    QPalette memo2Palette = Memo2->palette();
    memo2Palette.setColor(QPalette::Disabled, QPalette::Text,
        lw::readableOn(memo2Palette.color(QPalette::Active, QPalette::Text),
            memo2Palette.color(QPalette::Disabled, QPalette::Base)));
    Memo2->setPalette(memo2Palette);
    // Button3's long caption must not make the window wider when the base tab opens: a narrow window cuts it.
    Button3->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Memo5->setReadOnly(true);
    for (int i = 1; i <= 14; ++i)
        ComboBox1->addItem(QString::number(i));
    ComboBox1->setMaxVisibleItems(14);
    ComboBox1->setCurrentIndex(0);
}

void TForm1::setTabOrders()
{
    // Within the window: the page control; then each container's controls in their order.
    lw::chainTabOrder({ PageControl1, Memo1, Button1, Button6, SpinEdit5, Edit3, Edit4, SpinEdit1, SpinEdit2, Edit5,
        Edit6, SpinEdit3, SpinEdit4, Memo4, ListBox2, ComboBox1, Button5, Memo5, ListBox1, Edit1, ADD, Button4, Edit7,
        Button7, Button2, Memo2, Memo3, Edit2, Button3 });
}
