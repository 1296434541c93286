#pragma once

#include "batch/generationsetup.h"
#include "batch/textencoding.h"
#include "controls/form1controls.h"
#include "generator/generatetext.h"
#include "settings/generationfile.h"
#include "settings/settingsfile.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

namespace lw {
class BaseTab;
class BatchDialog;
class CheckDialog;
class GenerationOptionsDialog;
class UniquenessDialog;
class ListItemDelegate;
class TextGenerator;
} // namespace lw

// The main window: it creates every control of the program (declared, by designer name, in the controls it
// inherits) and holds the handler of every event. Handlers are short; the work is done by the code of each
// area (generator, settings, bases).
class TForm1 : public QMainWindow, public lw::Form1Controls
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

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

    // What the program adds beside the original window: "Файл → Сохранить текст…" and "Сохранить базу", the
    // "Сервис" menu, and keys for the common actions. Ctrl+S saves the text on the generator tab and the base
    // on the base tab; the base tab's keys work only there (see updateTabActions).
    QAction *SaveTextAction = nullptr;
    QAction *SaveBaseAction = nullptr; // the base tab's SAVE
    QMenu *ServiceMenu = nullptr;
    QAction *GenerateAction = nullptr; // the generator tab's button, from either tab
    QAction *CopyAllAction = nullptr;
    QAction *GenerationOptionsAction = nullptr;
    QAction *BatchAction = nullptr;
    QAction *CheckAction = nullptr;
    QAction *UniquenessAction = nullptr;
    QAction *ClearHistoryAction = nullptr;
    QAction *FindAction = nullptr;
    QAction *ReplaceAction = nullptr;
    QAction *FindNextAction = nullptr; // F3 and Shift+F3, in no menu
    QAction *FindPreviousAction = nullptr;
    virtual void SaveTextClick();
    virtual void GenerationOptionsClick();
    virtual void BatchClick();
    virtual void CheckClick();
    virtual void UniquenessClick();
    virtual void ClearHistoryClick();

    // Where "Сохранить текст…" writes Memo1 and in which encoding; nothing when the user cancels.
    struct TextSaveTarget
    {
        QString path;
        lw::TextEncoding encoding = lw::TextEncoding::Utf8;
    };
    using TextSaveChooser = std::function<std::optional<TextSaveTarget>()>;
    // Replaces the save dialog (tests give the path and the encoding); an empty chooser restores the dialog.
    void setTextSaveChooser(TextSaveChooser chooser) { m_textSaveChooser = std::move(chooser); }
    // Writes text to path in encoding; false, after the error box, when it cannot (nothing is written then).
    bool saveText(const QString &text, const TextSaveTarget &target);

    // What a generation is made from: the generator tab's values, the base folder, the repeat mode and the data
    // file's rows. The data file is read anew at each call, so that a file edited since is seen. One that cannot
    // be used leaves the data out and puts why, naming the file, in *dataProblem (emptied otherwise).
    lw::GenerationSetup generationSetup(QString *dataProblem = nullptr) const;
    // The repeat mode and data file "Параметры генерации…" chose, remembered between runs in the program
    // folder's own file (read at FormShow).
    const lw::GenerationChoice &generationChoice() const { return m_generationChoice; }
    // Makes choice the one in use and writes it to that file; when the file cannot be written, the old one stays,
    // the error box says so and the choice holds until the program closes.
    void setGenerationChoice(const lw::GenerationChoice &choice);
    // The dialog of "Параметры генерации…" while it is open.
    lw::GenerationOptionsDialog *generationOptionsDialog() const;
    // The batch dialog, once "Пакетная генерация…" opened it.
    lw::BatchDialog *batchDialog() const;
    // The report window of "Проверить базы…", once the menu opened it.
    lw::CheckDialog *checkDialog() const;
    // The report window of "Уникальность текста…", once the menu opened it.
    lw::UniquenessDialog *uniquenessDialog() const;
    // The base tab with the base of the native path file open at line (1-based; 0: just the base).
    void showProblemLine(const QByteArray &file, int line);

    // Settings file; the results are ignored by the callers.
    virtual bool LoadSettings(const QString &path);
    virtual bool SaveSettings(const QString &path);

    // The generator tab's values as a generation takes them.
    lw::GeneratorSettings generatorSettings() const;
    lw::TextGenerator &generator() { return *m_generator; }
    // The base tab's logic (base list, editor, macro panel) working on the controls above.
    lw::BaseTab &baseTab();

    // A generation lasting longer than this shows a progress dialog with a cancel button.
    void setProgressDelay(int milliseconds) { m_progressDelayMs = milliseconds; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One settings entry applied to its control, and the text of a control as the settings file keeps it.
    void applySetting(const lw::Settings::Value &value);
    QString settingText(const lw::Settings::Entry &entry) const;
    QList<lw::Settings::Value> currentSettings() const;
    // The generator tab's values, base folder and repeat mode, without the data.
    lw::GenerationSetup tabSetup() const;
    void restoreSettings(const QList<lw::Settings::Value> &values);
    void createControls();
    void createGeneratorTab();
    void createBaseTab();
    void createServiceMenu();
    void createKeys();
    // Gives Ctrl+S to the tab on show, and enables the base tab's actions while the editor there is open. Runs as
    // the tabs show and hide, whatever changed the page.
    void updateTabActions();
    std::optional<TextSaveTarget> askTextSaveTarget();
    void setTabOrders();
    void connectEvents();
    QString runGeneration(int length, const lw::GeneratorSettings &settings, bool *cancelled);

    std::unique_ptr<lw::TextGenerator> m_generator;
    bool m_formShowDone = false;
    bool m_closeRefused = false;
    int m_progressDelayMs = 500;
    std::unique_ptr<lw::BaseTab> m_baseTab;
    TextSaveChooser m_textSaveChooser;
    QString m_lastTextSavePath;
    lw::GenerationChoice m_generationChoice;
    QPointer<lw::GenerationOptionsDialog> m_generationOptionsDialog;
    QPointer<lw::BatchDialog> m_batchDialog;
    QPointer<lw::CheckDialog> m_checkDialog;
    QPointer<lw::UniquenessDialog> m_uniquenessDialog;
    // A history that cannot take saved texts is reported once, not at every save.
    bool m_historyErrorShown = false;
};

// The one main window, from its creation to its destruction.
extern TForm1 *Form1;
