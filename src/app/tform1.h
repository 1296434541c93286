#pragma once

#include "generator/generatetext.h"
#include "settings/settingsfile.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QModelIndex;
class QPainter;
class QPushButton;
class QStyleOptionViewItem;
class QTabWidget;

namespace lw {
class BaseTab;
class ListItemDelegate;
class MemoBox;
class SpinEdit;
class TextGenerator;
} // namespace lw

// The main window: every control of the program, named as in the designer, and the handler of every event.
// Handlers are short; the work is done by the code of each area (generator, settings, bases).
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Menu
    QMenuBar *MainMenu1 = nullptr;
    QMenu *N1 = nullptr; // "&Файл"
    QAction *N2 = nullptr; // "&выход"

    QTabWidget *PageControl1 = nullptr;

    // Generator tab
    QWidget *TabSheet1 = nullptr;
    QPushButton *Button1 = nullptr;
    lw::MemoBox *Memo1 = nullptr;
    QPushButton *Button6 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label4 = nullptr;
    lw::SpinEdit *SpinEdit5 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLabel *Label2 = nullptr;
    lw::SpinEdit *SpinEdit1 = nullptr;
    lw::SpinEdit *SpinEdit2 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLabel *Label3 = nullptr;
    lw::SpinEdit *SpinEdit3 = nullptr;
    lw::SpinEdit *SpinEdit4 = nullptr;
    QLabel *Label5 = nullptr;
    lw::MemoBox *Memo4 = nullptr;
    QLabel *Label7 = nullptr;

    // Base tab
    QWidget *TabSheet2 = nullptr;
    QFrame *Panel3 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *ADD = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button2 = nullptr;
    QFrame *Panel4 = nullptr;
    lw::MemoBox *Memo2 = nullptr;
    lw::MemoBox *Memo3 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *Button3 = nullptr;
    QFrame *Panel1 = nullptr;
    QListWidget *ListBox2 = nullptr;
    lw::MemoBox *Memo5 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *Button5 = nullptr;

    // The folder of the bases in use, ending with "/"; empty until FormShow.
    QString BaseFolder;

    // Window events. Handlers are virtual so that tests can watch which of them run.
    virtual void FormCreate();
    // Runs once, just before the window first becomes visible (or when called before that).
    virtual void FormShow();
    virtual void FormClose();
    virtual void N2Click();

    // Generator tab
    virtual void Button1Click();
    virtual void Button6Click();

    // Base tab
    virtual void PageControl1Change();
    virtual void Edit7Change();
    virtual void ADDClick();
    virtual void Button7Click();
    virtual void Button4Click();
    virtual void ListBox1Click();
    virtual void ListBox1DrawItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);
    virtual void Memo2Change();
    virtual void Button2Click();
    virtual void Button3Click();
    virtual void ListBox2Click();
    virtual void Button5Click();

    // Settings file; the results are ignored by the callers.
    virtual bool LoadSettings(const QString &path);
    virtual bool SaveSettings(const QString &path);

    // The generator tab's values as a generation takes them.
    lw::GeneratorSettings generatorSettings() const;
    lw::TextGenerator &generator() { return *m_generator; }
    lw::ListItemDelegate *listBox1Delegate() const { return m_listBox1Delegate; }
    // The base tab's logic (base list, editor, macro panel) working on the controls above.
    lw::BaseTab &baseTab();

    bool formShowDone() const { return m_formShowDone; }
    // A generation lasting longer than this shows a progress dialog with a cancel button.
    void setProgressDelay(int milliseconds) { m_progressDelayMs = milliseconds; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // One settings entry applied to its control, and the text of a control as the settings file keeps it.
    void applySetting(const lw::Settings::Value &value);
    QString settingText(const lw::Settings::Entry &entry) const;
    QList<lw::Settings::Value> currentSettings() const;
    void restoreSettings(const QList<lw::Settings::Value> &values);
    void createControls();
    void createGeneratorTab();
    void createBaseTab();
    void setTabOrders();
    void connectEvents();
    QString runGeneration(int length, const lw::GeneratorSettings &settings, bool *cancelled);

    std::unique_ptr<lw::TextGenerator> m_generator;
    lw::ListItemDelegate *m_listBox1Delegate = nullptr;
    bool m_formShowDone = false;
    bool m_closeRefused = false;
    int m_progressDelayMs = 500;
    std::unique_ptr<lw::BaseTab> m_baseTab;
};

// The one main window, from its creation to its destruction.
extern TForm1 *Form1;
