#pragma once

// "Сервис → Параметры генерации…": whether picks of lines may repeat, and the data file whose columns the
// templates take as "{@column}". The window remembers the choice between runs (settings/generationfile.h)
// and every generation, single text or batch, follows it.

#include "batch/datasource.h"
#include "settings/generationfile.h"

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lw {

// "1 строка", "2 строки", "5 строк", the number grouped the Russian way.
QString rowCountText(qsizetype rows);
// The repeat mode as the window names it: "разрешены", "не повторять в статье", "не повторять в тексте".
QString noRepeatText(NoRepeat mode);
// What a usable data file holds: "3 строки; столбцы: город, товар" (a long list of columns is cut short).
QString dataSummaryText(const DataTable &table);
// Why the data file at path cannot be used, naming it: "Файл данных "/…/keywords.csv" нельзя использовать: нет
// такого файла" (no full stop).
QString dataFileProblemText(const QString &path, const DataRead &read);
// Reads and parses the data file at path; nothing, with dataFileProblemText in *problem, when it cannot be used.
std::optional<DataSource> loadDataFile(const QString &path, QString *problem);

class GenerationOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // The dialog opens on choice; a data file in it is read to show its rows and columns, or why it cannot be
    // used (it stays chosen until the user removes it or chooses another).
    explicit GenerationOptionsDialog(const GenerationChoice &choice, QWidget *parent = nullptr);

    // The choice the fields make now.
    GenerationChoice choice() const;
    // Takes the data file at path when it can be used and shows what it holds. Otherwise the error box names it
    // and says why, the file chosen before stays, and the result is false. "Выбрать…" comes here with the file
    // the user picked.
    bool useDataFile(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The constructor's steps: the controls, then their layout, then their signals.
    void createFields();
    void createButtons();
    void buildLayout();
    void connectControls();

    void chooseDataFile();
    void removeDataFile();
    // The field, the summary line and the remove button for the data file at path (empty: none). summary is
    // what it holds, or with problem set why it cannot be used.
    void showDataFile(const QString &path, const QString &summary, bool problem);
    // A label that wraps its lines is as tall as its text needs at its present width.
    static void fitLabel(QLabel *label);

    QString m_dataPath;
    QComboBox *m_repeats;
    QLineEdit *m_dataFile;
    QPushButton *m_choose;
    QPushButton *m_remove;
    QLabel *m_summary;
    QLabel *m_hint;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace lw
