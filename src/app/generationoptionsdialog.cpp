#include "generationoptionsdialog.h"

#include "app/dialogparts.h"
#include "controls/dialogs.h"
#include "settings/programfolder.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace lw {

namespace {

// A summary names this many columns at most; a table of dozens would make the dialog a wall of names.
constexpr qsizetype ShownColumns = 10;

const NoRepeat RepeatModes[] = { NoRepeat::Off, NoRepeat::Article, NoRepeat::Text };

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// loadDataSource under the wait cursor: a large table takes a moment to read.
std::optional<DataSource> readDataFile(const QString &path, DataRead &read)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    return loadDataSource(path, read);
}

} // namespace

QString rowCountText(qsizetype rows)
{
    const qsizetype lastTwo = rows % 100;
    const qsizetype last = rows % 10;
    const char16_t *word = u"строк";
    if (last == 1 && lastTwo != 11)
        word = u"строка";
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        word = u"строки";
    return QStringLiteral("%1 %2").arg(grouped(rows), QString::fromUtf16(word));
}

QString noRepeatText(NoRepeat mode)
{
    switch (mode) {
    case NoRepeat::Off:
        break;
    case NoRepeat::Article:
        return QStringLiteral("не повторять в статье");
    case NoRepeat::Text:
        return QStringLiteral("не повторять в тексте");
    }
    return QStringLiteral("разрешены");
}

QString dataSummaryText(const DataTable &table)
{
    QStringList names;
    for (const QString &column : table.columns().first(std::min(table.columns().size(), ShownColumns)))
        names.append(column.isEmpty() ? QStringLiteral("(без имени)") : column);
    QString columns = names.join(QStringLiteral(", "));
    if (table.columns().size() > ShownColumns)
        columns += QStringLiteral(" и ещё %1").arg(grouped(table.columns().size() - ShownColumns));
    return QStringLiteral("%1; столбцы: %2").arg(rowCountText(table.rowCount()), columns);
}

QString dataFileProblemText(const QString &path, const DataRead &read)
{
    return QStringLiteral("Файл данных \"%1\" нельзя использовать: %2").arg(shownPath(path), dataProblemText(read));
}

std::optional<DataSource> loadDataFile(const QString &path, QString *problem)
{
    DataRead read;
    std::optional<DataSource> source = readDataFile(path, read);
    if (!source && problem)
        *problem = dataFileProblemText(QFileInfo(path).absoluteFilePath(), read);
    return source;
}

GenerationOptionsDialog::GenerationOptionsDialog(const GenerationChoice &choice, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GenerationOptionsDialog"));
    setWindowTitle(QStringLiteral("Параметры генерации"));
    createFields();
    createButtons();
    buildLayout();
    connectControls();

    m_repeats->setCurrentIndex(
        int(std::find(std::begin(RepeatModes), std::end(RepeatModes), choice.noRepeat) - std::begin(RepeatModes)));
    m_dataPath = choice.dataFile;
    if (m_dataPath.isEmpty()) {
        showDataFile(QString(), QString(), false);
    } else {
        // A remembered file that has gone or changed since stays chosen; the summary says why it cannot be used
        // (the field above names it).
        DataRead read;
        if (const std::optional<DataSource> source = readDataFile(m_dataPath, read))
            showDataFile(m_dataPath, dataSummaryText(*source->table), false);
        else
            showDataFile(
                m_dataPath, QStringLiteral("Этот файл нельзя использовать: %1.").arg(dataProblemText(read)), true);
    }
}

// The repeat mode, and the data file with what it holds.
void GenerationOptionsDialog::createFields()
{
    m_repeats = named(new QComboBox(this), "RepeatCombo");
    for (NoRepeat mode : RepeatModes)
        m_repeats->addItem(noRepeatText(mode), int(mode));
    m_repeats->setToolTip(QStringLiteral("Не повторять: каждый список отдаёт все свои строки по разу, "
                                         "прежде чем повторить какую-нибудь из них"));

    m_dataFile = named(new QLineEdit(this), "DataFileEdit");
    m_dataFile->setReadOnly(true);
    m_dataFile->setPlaceholderText(QStringLiteral("не выбран"));
    m_choose = named(new QPushButton(QStringLiteral("Выбрать…"), this), "ChooseDataButton");
    m_remove = named(new QPushButton(QStringLiteral("Убрать"), this), "RemoveDataButton");
    m_summary = selectableLabel(this, "DataSummaryLabel", true);
    m_hint = named(new QLabel(QStringLiteral("В шаблоне столбец пишется как {@имя}. Текст в окне берёт первую "
                                             "строку данных, текст пакета — строку по своему номеру, по кругу."),
                       this),
        "DataHintLabel");
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    // Their heights follow their texts at their widths (fitLabel).
    m_summary->installEventFilter(this);
    m_hint->installEventFilter(this);
}

void GenerationOptionsDialog::createButtons()
{
    m_ok = named(new QPushButton(QStringLiteral("ОК"), this), "OkButton");
    m_ok->setDefault(true);
    m_cancel = named(new QPushButton(QStringLiteral("Отмена"), this), "CancelButton");
}

// The fields with their names at the left, the data file's summary under its field, the hint under them, the
// buttons at the bottom right. A grid rather than a form: a form gives the summary, whose lines wrap, the height
// of its size hint, and that hint is reckoned at a narrow width of its own.
void GenerationOptionsDialog::buildLayout()
{
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_dataFile, 1);
    fileRow->addWidget(m_choose);
    fileRow->addWidget(m_remove);
    auto *repeatsName = new QLabel(QStringLiteral("&Повторы строк:"), this);
    repeatsName->setBuddy(m_repeats);
    auto *dataName = new QLabel(QStringLiteral("&Файл данных:"), this);
    dataName->setBuddy(m_choose);
    auto *grid = new QGridLayout;
    grid->addWidget(repeatsName, 0, 0);
    grid->addWidget(m_repeats, 0, 1);
    grid->addWidget(dataName, 1, 0);
    grid->addLayout(fileRow, 1, 1);
    grid->addWidget(m_summary, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(layout->spacing());
    layout->addWidget(m_hint);
    layout->addStretch(1);
    layout->addLayout(stretchRow({}, { m_ok, m_cancel }));
    setMinimumWidth(520);
}

void GenerationOptionsDialog::connectControls()
{
    const auto guarded = [](auto handler) { return [handler] { runGuarded(handler); }; };
    connect(m_choose, &QPushButton::clicked, this, guarded([this] { chooseDataFile(); }));
    connect(m_remove, &QPushButton::clicked, this, guarded([this] { removeDataFile(); }));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

GenerationChoice GenerationOptionsDialog::choice() const
{
    return GenerationChoice { NoRepeat(m_repeats->currentData().toInt()), m_dataPath };
}

bool GenerationOptionsDialog::useDataFile(const QString &path)
{
    QString problem;
    const std::optional<DataSource> source = loadDataFile(path, &problem);
    if (!source) {
        dialogs().error(QStringLiteral("%1. Выбор не изменён.").arg(problem));
        return false;
    }
    m_dataPath = source->path;
    showDataFile(m_dataPath, dataSummaryText(*source->table), false);
    return true;
}

void GenerationOptionsDialog::chooseDataFile()
{
    const QString start = m_dataPath.isEmpty() ? GetProgramFolder() : QFileInfo(m_dataPath).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Файл данных"), start,
        QStringLiteral("Таблицы CSV, TSV и текст (*.csv *.tsv *.txt);;Все файлы (*)"));
    if (!path.isEmpty())
        useDataFile(path);
}

void GenerationOptionsDialog::removeDataFile()
{
    m_dataPath.clear();
    showDataFile(QString(), QString(), false);
}

void GenerationOptionsDialog::showDataFile(const QString &path, const QString &summary, bool problem)
{
    m_dataFile->setText(shownPath(path));
    m_dataFile->setToolTip(shownPath(path));
    // The end of a long path, the file's name, is what the field shows.
    m_dataFile->setCursorPosition(int(m_dataFile->text().size()));
    m_remove->setEnabled(!path.isEmpty());
    m_summary->setText(path.isEmpty() ? QStringLiteral("Без файла данных столбцы {@имя} пусты.") : summary);
    // Problems in a dark red that stays readable on the palette in use, light or dark.
    m_summary->setStyleSheet(problem ? problemStyle(this) : QString());
    fitLabel(m_summary);
}

bool GenerationOptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if ((label == m_summary || label == m_hint)
        && (event->type() == QEvent::Show
            || (event->type() == QEvent::Resize
                && static_cast<QResizeEvent *>(event)->oldSize().width() != label->width())))
        fitLabel(label);
    return QDialog::eventFilter(watched, event);
}

void GenerationOptionsDialog::fitLabel(QLabel *label)
{
    // A window's layout gives a label that wraps its lines no more height than its minimum, which cuts off the
    // lines past the first few. Its minimum follows its text at its present width instead, and the dialog grows
    // to it. Hidden, the label's width is not yet the laid-out one: its show brings it here again.
    if (!label->isVisible())
        return;
    label->setMinimumHeight(0);
    label->setMinimumHeight(label->heightForWidth(label->width()));
}

} // namespace lw
