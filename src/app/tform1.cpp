// The main window's life: creation, first show, close, and the table of events and their handlers.

#include "tform1.h"

#include "app/batchdialog.h"
#include "app/checkdialog.h"
#include "app/generationoptionsdialog.h"
#include "app/uniquenessdialog.h"
#include "bases/basetab.h"
#include "controls/dialogs.h"
#include "controls/hints.h"
#include "controls/memobox.h"
#include "controls/quietselect.h"
#include "controls/spinedit.h"
#include "settings/programfolder.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>

#include <exception>

TForm1 *Form1 = nullptr;

namespace {

// Client area when the window is not maximised.
constexpr int ClientWidth = 1004;
constexpr int ClientHeight = 610;

} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
    , m_generator(std::make_unique<lw::TextGenerator>())
{
    Form1 = this;
    // The initial values are set before any handler is connected, so they raise no event.
    createControls();
    connectEvents();
    // The base tab's logic changes no control until its first event.
    m_baseTab = std::make_unique<lw::BaseTab>(*this, [this] { return BaseFolder; });
    createKeys();

    resize(ClientWidth, ClientHeight + MainMenu1->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FormCreate();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::connectEvents()
{
    auto on = [](auto handler) { return [handler] { lw::runGuarded(handler); }; };

    connect(N2, &QAction::triggered, this, on([this] { N2Click(); }));
    connect(SaveTextAction, &QAction::triggered, this, on([this] { SaveTextClick(); }));
    connect(BatchAction, &QAction::triggered, this, on([this] { BatchClick(); }));
    connect(CheckAction, &QAction::triggered, this, on([this] { CheckClick(); }));
    connect(PageControl1, &QTabWidget::currentChanged, this, on([this] { PageControl1Change(); }));
    connect(Button1, &QPushButton::clicked, this, on([this] { Button1Click(); }));
    connect(Button6, &QPushButton::clicked, this, on([this] { Button6Click(); }));
    connect(Edit7, &QLineEdit::textChanged, this, on([this] { Edit7Change(); }));
    connect(ADD, &QPushButton::clicked, this, on([this] { ADDClick(); }));
    connect(Button7, &QPushButton::clicked, this, on([this] { Button7Click(); }));
    connect(Button4, &QPushButton::clicked, this, on([this] { Button4Click(); }));
    connect(ListBox1, &QListWidget::currentRowChanged, this, on([this] { ListBox1Click(); }));
    connect(Memo2, &lw::MemoBox::changed, this, on([this] { Memo2Change(); }));
    connect(Button2, &QPushButton::clicked, this, on([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, on([this] { Button3Click(); }));
    connect(ListBox2, &QListWidget::currentRowChanged, this, on([this] { ListBox2Click(); }));
    connect(Button5, &QPushButton::clicked, this, on([this] { Button5Click(); }));
}

void TForm1::FormCreate()
{
    // Hints show at once.
    lw::installHintStyle();
}

void TForm1::FormShow()
{
    if (m_formShowDone)
        return;
    m_formShowDone = true;
    lw::selectPageQuietly(PageControl1, TabSheet1);
    const QList<lw::Settings::Value> initial = currentSettings();
    try {
        LoadSettings(lw::GetProgramFolder() + QString::fromUtf16(lw::Settings::FileName));
    } catch (const std::exception &) {
        // The settings file fails silently, also when memory runs out on the way: the window starts with
        // its initial values, and the base folder is computed all the same.
        try {
            restoreSettings(initial);
        } catch (const std::exception &) {
        }
    }
    BaseFolder = lw::baseFolderFor(lw::GetProgramFolder(), Edit7->text());
    // The repeat mode and data file live in a file of their own (options.ini keeps its thirteen entries). A data
    // file gone since is kept by name: the generate button says what became of it.
    m_generationChoice = lw::loadGenerationChoice(lw::GetProgramFolder());
}

void TForm1::FormClose()
{
    // An edit still pending in the base editor goes to its file before the settings are written. When it
    // would overwrite another program's change and the user keeps it, the window stays open with the edit.
    if (!baseTab().writeBackOnClose()) {
        m_closeRefused = true;
        return;
    }
    SaveSettings(lw::GetProgramFolder() + QString::fromUtf16(lw::Settings::FileName));
}

void TForm1::N2Click()
{
    close();
}

void TForm1::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && !m_formShowDone)
        lw::runGuarded([this] { FormShow(); });
    QMainWindow::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    m_closeRefused = false;
    lw::runGuarded([this] { FormClose(); });
    if (m_closeRefused) {
        event->ignore();
        return;
    }
    // Every tool's work still running (a batch, a check, a measure) is stopped, and its threads are done, before
    // the window goes; each stops within a second.
    const auto stopAndClose = [](auto *dialog) {
        if (dialog) {
            dialog->stopAndWait();
            dialog->close();
        }
    };
    if (m_generationOptionsDialog)
        m_generationOptionsDialog->reject();
    stopAndClose(m_batchDialog.data());
    stopAndClose(m_checkDialog.data());
    stopAndClose(m_uniquenessDialog.data());
    event->accept();
}

void TForm1::Edit7Change()
{
    BaseFolder = lw::baseFolderFor(lw::GetProgramFolder(), Edit7->text());
    baseTab().Edit7Change();
}
