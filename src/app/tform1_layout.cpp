// The controls of the main window: names, kinds, captions, hints, initial values, positions and tab order.

#include "tform1.h"

#include "controls/hints.h"
#include "controls/listitemdelegate.h"
#include "controls/memobox.h"
#include "controls/panelscroller.h"
#include "controls/spinedit.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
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

namespace {

constexpr int SpinMaximum = 777777777;
constexpr int ButtonHeight = 25;
constexpr int EditHeight = 21;
constexpr int ListRowHeight = 13;

template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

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
    s->setRange(minimum, SpinMaximum);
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
    // A wider fallback font can make a caption longer than the room up to the panel's inner edge: it is
    // narrowed to fit on its one line, and wrapped only when even that is not enough.
    const int room = parent->contentsRect().right() - 1 - left;
    for (int stretch = std::min(99, room * 100 / l->width()); l->width() > room && stretch >= QFont::Condensed;
         --stretch) {
        QFont narrow = l->font();
        narrow.setStretch(stretch);
        l->setFont(narrow);
        l->adjustSize();
    }
    if (l->width() > room) {
        l->setWordWrap(true);
        l->resize(room, l->heightForWidth(room));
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
// its position and size (a label takes the size of its caption), its caption or initial text, its initial
// value and lowest value (spin edits), and its hint.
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
    int value = 0;
    int minimum = 0;
    const char16_t *hint = nullptr;
};

using Controls = lw::Form1Controls;

// The settings panel Panel2, in the order its controls are created.
const PanelControl PanelControls[] = {
    { &Controls::Label4, "Label4", { 6, 6, 0, 0 }, u"длина генерируемого текста" },
    { &Controls::SpinEdit5, "SpinEdit5", { 6, 25, 248, 22 }, u"", 10000, 0 },
    { &Controls::Label1, "Label1", { 6, 53, 0, 0 }, u"во что брать строки заголовков", 0, 0,
        u"определяются как .cat1 в базе shablon" },
    { &Controls::Edit3, "Edit3", { 6, 72, 121, 21 }, u"<h1>" },
    { &Controls::Edit4, "Edit4", { 133, 72, 121, 21 }, u"</h1>{br}" },
    { &Controls::Label2, "Label2", { 6, 99, 0, 0 }, u"количество предложений на каждый абзац" },
    { &Controls::SpinEdit1, "SpinEdit1", { 6, 118, 121, 22 }, u"", 3, 1, u"от" },
    { &Controls::SpinEdit2, "SpinEdit2", { 133, 118, 121, 22 }, u"", 5, 1, u"до" },
    { &Controls::Label6, "Label6", { 6, 146, 0, 0 }, u"во что брать каждый абзац" },
    { &Controls::Edit5, "Edit5", { 6, 165, 121, 21 }, u"<p>" },
    { &Controls::Edit6, "Edit6", { 133, 165, 121, 21 }, u"</p>{br}" },
    { &Controls::Label3, "Label3", { 6, 192, 0, 0 }, u"количество символов на каждую статью" },
    { &Controls::SpinEdit3, "SpinEdit3", { 6, 211, 121, 22 }, u"", 5000, 1, u"от" },
    { &Controls::SpinEdit4, "SpinEdit4", { 133, 211, 121, 22 }, u"", 7000, 1, u"до" },
    { &Controls::Label5, "Label5", { 6, 239, 0, 0 }, u"чем разделять статьи" },
    { &Controls::Memo4, "Memo4", { 6, 258, 248, 89 }, u"{br}\r\n" },
    { &Controls::Label7, "Label7", { 6, 353, 0, 0 }, u"используйте {br} для вставки переноса строки" },
};

// Creates the controls of the table on the panel and stores each in its member.
void createPanelControls(lw::Form1Controls &controls, QWidget *panel)
{
    for (const PanelControl &row : PanelControls) {
        const QString text = QString::fromUtf16(row.text);
        QWidget *created = nullptr;
        lw::MemoBox *box = nullptr;
        if (auto *member = std::get_if<PanelControl::Label>(&row.control))
            created = controls.*(*member) = label(panel, row.name, text, row.geometry.left(), row.geometry.top());
        else if (auto *member = std::get_if<PanelControl::Spin>(&row.control))
            created = controls.*(*member) = spinEdit(panel, row.name, row.value, row.minimum);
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

void chainTabOrder(std::initializer_list<QWidget *> widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace

void TForm1::createControls()
{
    setWindowTitle(QStringLiteral("Lorewind2 ver 2.00"));
    setFont(windowFont());

    MainMenu1 = named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);
    N1 = named(MainMenu1->addMenu(QStringLiteral("&Файл")), "N1");
    N2 = named(N1->addAction(QStringLiteral("&выход")), "N2");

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

    // Base list and its buttons
    ListBox1 = named(new QListWidget(Panel3), "ListBox1");
    ListBox1->setUniformItemSizes(true);
    ListBox1->setSortingEnabled(false);
    auto *listBox1Delegate = new lw::ListItemDelegate(ListRowHeight, ListBox1);
    listBox1Delegate->setPainter([this](QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) { ListBox1DrawItem(painter, option, index); });
    ListBox1->setItemDelegate(listBox1Delegate);
    Edit7 = fixedHeight(edit(Panel3, "Edit7", QStringLiteral("construct")), EditHeight);
    lw::setHint(Edit7, QStringLiteral("имя подпапки с базами"));
    Edit1 = fixedHeight(edit(Panel3, "Edit1", QStringLiteral("data")), EditHeight);
    lw::setHint(Edit1, QStringLiteral("имя добавляемой базы"));
    ADD = fixedHeight(button(Panel3, "ADD", QStringLiteral("ADD")), ButtonHeight);
    lw::setHint(ADD, QStringLiteral("добавить базу"));
    Button7 = fixedHeight(button(Panel3, "Button7", QStringLiteral("DELETE")), ButtonHeight);
    lw::setHint(Button7, QStringLiteral("удалить выбранную базу"));
    Button4 = fixedHeight(button(Panel3, "Button4", QStringLiteral("RELOAD")), ButtonHeight);
    lw::setHint(Button4, QStringLiteral("перезагрузить базы"));
    Button2 = fixedHeight(button(Panel3, "Button2", QStringLiteral("SAVE")), ButtonHeight);
    lw::setHint(
        Button2, QStringLiteral("сохранить выбранную базу (при смене баз сохранение происходит автоматически)"));
    Button2->setEnabled(false);
    QVBoxLayout *left = column(Panel3);
    left->addWidget(ListBox1, 1);
    for (QWidget *w : { static_cast<QWidget *>(Edit7), static_cast<QWidget *>(Edit1), static_cast<QWidget *>(ADD),
             static_cast<QWidget *>(Button7), static_cast<QWidget *>(Button4), static_cast<QWidget *>(Button2) })
        left->addWidget(w);

    // Base editor
    Memo2 = memo(Panel4, "Memo2", true);
    Memo2->setEnabled(false);
    // The closed editor may show why a base could not be loaded: its text stays readable.
    QPalette memo2Palette = Memo2->palette();
    memo2Palette.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
    Memo2->setPalette(memo2Palette);
    Memo3 = fixedHeight(memo(Panel4, "Memo3", true), 156);
    Edit2 = fixedHeight(edit(Panel4, "Edit2", QStringLiteral(".cat1")), EditHeight);
    lw::setHint(Edit2, QStringLiteral("cat"));
    Button3 = fixedHeight(
        button(Panel4, "Button3",
            QStringLiteral("добавить в базу строки из верхнего окна с присвоением указанной cat каждой строке")),
        ButtonHeight);
    // Its long caption must not make the window wider when the base tab opens: a narrow window cuts it.
    Button3->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QVBoxLayout *middle = column(Panel4);
    middle->addWidget(Memo2, 1);
    middle->addWidget(Memo3);
    middle->addWidget(Edit2);
    middle->addWidget(Button3);

    // Macro panel
    ListBox2 = named(new QListWidget(Panel1), "ListBox2");
    ListBox2->setFixedWidth(97);
    ListBox2->setUniformItemSizes(true);
    ListBox2->setSortingEnabled(false);
    ListBox2->setItemDelegate(new lw::ListItemDelegate(ListRowHeight, ListBox2));
    Memo5 = memo(Panel1, "Memo5", true);
    Memo5->setReadOnly(true);
    ComboBox1 = fixedHeight(named(new QComboBox(Panel1), "ComboBox1"), EditHeight);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 1; i <= 14; ++i)
        ComboBox1->addItem(QString::number(i));
    ComboBox1->setMaxVisibleItems(14);
    ComboBox1->setCurrentIndex(0);
    lw::setHint(ComboBox1, QStringLiteral("cat"));
    Button5 = fixedHeight(button(Panel1, "Button5", QStringLiteral("<<<")), ButtonHeight);
    lw::setHint(
        Button5, QStringLiteral("добавить в шаблон (на место курсора) макрос выбранной базы с присвоением cat"));
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(ListBox2);
    top->addWidget(Memo5, 1);
    QVBoxLayout *right = column(Panel1);
    right->addLayout(top, 1);
    right->addWidget(ComboBox1);
    right->addWidget(Button5);
}

void TForm1::setTabOrders()
{
    // Within the window: the page control; then each container's controls in their order.
    chainTabOrder({ PageControl1, Memo1, Button1, Button6, SpinEdit5, Edit3, Edit4, SpinEdit1, SpinEdit2, Edit5, Edit6,
        SpinEdit3, SpinEdit4, Memo4, ListBox2, ComboBox1, Button5, Memo5, ListBox1, Edit1, ADD, Button4, Edit7, Button7,
        Button2, Memo2, Memo3, Edit2, Button3 });
}
