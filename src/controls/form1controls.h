#pragma once

// Every control of the main window, by its designer name, declared once. The window creates them and
// inherits these pointers; the base tab's logic works on the same ones through a reference.

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace lw {

class MemoBox;
class SpinEdit;

struct Form1Controls
{
    // Menu
    QMenuBar *MainMenu1 = nullptr;
    QMenu *N1 = nullptr; // "&Файл"
    QAction *N2 = nullptr; // "&выход"

    QTabWidget *PageControl1 = nullptr;

    // Generator tab
    QWidget *TabSheet1 = nullptr;
    QPushButton *Button1 = nullptr;
    MemoBox *Memo1 = nullptr;
    QPushButton *Button6 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label4 = nullptr;
    SpinEdit *SpinEdit5 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLabel *Label2 = nullptr;
    SpinEdit *SpinEdit1 = nullptr;
    SpinEdit *SpinEdit2 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLabel *Label3 = nullptr;
    SpinEdit *SpinEdit3 = nullptr;
    SpinEdit *SpinEdit4 = nullptr;
    QLabel *Label5 = nullptr;
    MemoBox *Memo4 = nullptr;
    QLabel *Label7 = nullptr;

    // Base tab: the base list and its buttons
    QWidget *TabSheet2 = nullptr;
    QFrame *Panel3 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *ADD = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button2 = nullptr;

    // Base tab: the base editor
    QFrame *Panel4 = nullptr;
    MemoBox *Memo2 = nullptr;
    MemoBox *Memo3 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *Button3 = nullptr;

    // Base tab: the macro panel
    QFrame *Panel1 = nullptr;
    QListWidget *ListBox2 = nullptr;
    MemoBox *Memo5 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *Button5 = nullptr;
};

} // namespace lw
