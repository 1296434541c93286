/*
 * Builds two groups of the batch dialog and carries their values to and from the batch code.
 * PublishingOptions turns its fields into an ExportOptions, checking the date start and step on
 * the way and stopping at the first that does not parse. RecordPreview takes such options inside a
 * BatchOptions, has a background job make the first record, and shows how it ended in showEnd.
 * What start stores about the run is read again only there, so one preview runs at a time. The two
 * free functions give the texts that describe a format's files.
 */
#include "publishingoptions.h"

#include "app/dialogparts.h"
#include "publish/dates.h"
#include "publish/formats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <exception>

namespace lw {

namespace {

// The statuses with what they mean in WordPress.
QString statusText(const QString &status)
{
    if (status == u"draft")
        return QStringLiteral("черновик (draft)");
    if (status == u"publish")
        return QStringLiteral("опубликовано (publish)");
    if (status == u"future")
        return QStringLiteral("запланировано (future)");
    // A status without a wording here is listed under its own name, so a new one in statusNames
    // still shows up.
    return status;
}

} // namespace

QString formatToolTip(publish::Format format)
{
    switch (format) {
    case publish::Format::Text:
        return QStringLiteral("Текстовые файлы, по одному на текст, с именами по шаблону и в выбранной кодировке");
    case publish::Format::Html:
        return QStringLiteral("Страница HTML на каждый текст; имя файла — слаг заголовка");
    case publish::Format::Hugo:
        return QStringLiteral("Файл содержимого Hugo на каждый текст: шапка YAML (заголовок, дата, метки, рубрики), "
                              "затем текст; имя файла — слаг заголовка");
    case publish::Format::Jsonl:
        return QStringLiteral("Все тексты в одном файле JSON Lines, по записи в строке");
    case publish::Format::WordpressCsv:
        return QStringLiteral("Все тексты в одном файле CSV для импорта записей в WordPress");
    case publish::Format::Wxr:
        return QStringLiteral("Файлы WordPress eXtended RSS для «Инструменты → Импорт» WordPress, по нескольку "
                              "записей в файле");
    }
    // Reached only by a value outside the enumerators above. The switch has no default label, so a
    // compiler can warn when a new format lacks its text.
    return {};
}

QString formatFilesText(publish::Format format)
{
    switch (format) {
    // Text leaves the switch for the empty return below, which tells the caller that the name
    // pattern applies.
    case publish::Format::Text:
        break;
    case publish::Format::Html:
    case publish::Format::Hugo:
        return QStringLiteral("слаг-заголовка.html");
    case publish::Format::Jsonl:
    case publish::Format::WordpressCsv:
        return publish::batchFileName(format);
    case publish::Format::Wxr:
        // Shows the name of file number 1, with the ellipsis standing for the numbered files after
        // it.
        return QStringLiteral("%1, …").arg(publish::batchFileName(format, 1));
    }
    return {};
}

PublishingOptions::PublishingOptions(QWidget *parent)
    : QGroupBox(QStringLiteral("Публикация"), parent)
{
    setObjectName(QStringLiteral("PublishGroup"));
    m_dateStart = named(new QLineEdit(this), "DateStartEdit");
    m_dateStart->setPlaceholderText(QStringLiteral("пусто — время запуска"));
    m_dateStart->setToolTip(QStringLiteral("Дата первой записи по ISO 8601: 2026-12-15, 2026-12-15T08:00 или "
                                           "2026-12-15T08:00+03:00; без смещения — UTC"));
    // Wide enough for a date with its time and offset, and for the placeholder.
    const QFontMetrics metrics = m_dateStart->fontMetrics();
    // Takes the wider of the two texts in the field's own font, plus 16 pixels so that the text
    // does not touch the frame. The placeholder must be set before this, since its width is
    // measured here.
    m_dateStart->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("2026-12-15T08:00+03:00")),
                                     metrics.horizontalAdvance(m_dateStart->placeholderText()))
        + 16);
    m_dateStep = named(new QLineEdit(QStringLiteral("1d"), this), "DateStepEdit");
    m_dateStep->setToolTip(QStringLiteral("Промежуток между датами записей: d — дни, h — часы, m — минуты, s — "
                                          "секунды, по порядку: 1d, 6h, 90m, 1d12h"));
    m_recordStatus = named(new QComboBox(this), "StatusCombo");
    // The item's text is for the user and its data is the bare status name. options() reads the
    // data, so the wording can change without touching the export.
    for (const QString &status : publish::statusNames())
        m_recordStatus->addItem(statusText(status), status);
    m_recordStatus->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The terms come from the data file's row of each text; the lists fill with its columns (showColumns).
    m_tagsColumn = named(new QComboBox(this), "TagsColumnCombo");
    m_categoryColumn = named(new QComboBox(this), "CategoryColumnCombo");
    for (QComboBox *column : { m_tagsColumn, m_categoryColumn }) {
        column->setEditable(true);
        // A typed column name stays in the edit field only; Enter does not add it to the list,
        // which holds just the data file's columns.
        column->setInsertPolicy(QComboBox::NoInsert);
        column->lineEdit()->setPlaceholderText(QStringLiteral("нет"));
    }
    m_tagsColumn->setToolTip(QStringLiteral("Столбец файла данных, из которого текст берёт свои метки (через «;» "
                                            "или «,»); пусто — без меток"));
    m_categoryColumn->setToolTip(QStringLiteral("Столбец файла данных, из которого текст берёт свои рубрики (через "
                                                "«;» или «,»); пусто — без рубрик"));
    m_keepTitle = named(new QCheckBox(QStringLiteral("Заголовок оставить в тексте"), this), "KeepTitleCheck");
    m_keepTitle->setToolTip(QStringLiteral("Иначе заголовок с его разметкой убирается из текста записи"));
    m_wxrItems = named(new QSpinBox(this), "WxrItemsSpin");
    // The range comes before the value: a new spin box allows 0 to 99 and would cut a larger
    // default down to 99.
    m_wxrItems->setRange(1, 1'000'000);
    m_wxrItems->setValue(DefaultWxrItems);
    m_wxrItems->setToolTip(QStringLiteral("Сколько записей в одном файле WXR; дальше начинается следующий файл"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Начало дат:"), m_dateStart);
    form->addRow(QStringLiteral("Шаг дат:"), m_dateStep);
    form->addRow(QStringLiteral("Статус:"), m_recordStatus);
    form->addRow(QStringLiteral("Столбец меток:"), m_tagsColumn);
    form->addRow(QStringLiteral("Столбец рубрик:"), m_categoryColumn);
    form->addRow(m_keepTitle);
    form->addRow(QStringLiteral("Записей в файле WXR:"), m_wxrItems);
}

void PublishingOptions::showFormat(publish::Format format, bool locked)
{
    // Disabling the group disables every field in it, whatever their own flags. The WXR field's
    // flag below can therefore ignore locked, and is already right when the group opens again.
    setEnabled(!locked && format != publish::Format::Text);
    m_wxrItems->setEnabled(format == publish::Format::Wxr);
}

void PublishingOptions::showColumns(const QStringList &columns)
{
    for (QComboBox *combo : { m_tagsColumn, m_categoryColumn }) {
        // Read before clear(), which empties the edit field as well.
        const QString chosen = combo->currentText();
        // Keeps the refill from reaching listeners as if the user had changed the column.
        const QSignalBlocker blocker(combo);
        combo->clear();
        // The empty first item is the choice of no column, and index 0 is the fallback below.
        combo->addItem(QString());
        combo->addItems(columns);
        // findText gives -1 for a name not in the list, which max turns into 0. With the columns
        // "id" and "tags", a chosen "tags" selects index 2, while "old" selects the empty item 0.
        combo->setCurrentIndex(std::max(0, combo->findText(chosen, Qt::MatchExactly)));
        // Must follow setCurrentIndex, which overwrites the edit field with the item's text; this
        // puts back a name such as "old" that the list lacks.
        combo->setEditText(chosen);
    }
}

// Reads the fields from top to bottom and returns at the first bad one, so the user sees one
// problem at a time. problem is written only on failure, and must then point to a string.
std::optional<ExportOptions> PublishingOptions::options(publish::Format format, QString *problem) const
{
    ExportOptions exports;
    exports.format = format;
    // Text has no records: the publishing fields, disabled, say nothing about it.
    if (!exports.publishes())
        return exports;
    // A blank field leaves dateStart unset, which is how RecordPreview::start recognises a date
    // taken from the clock.
    if (const QString start = m_dateStart->text().trimmed(); !start.isEmpty()) {
        const std::optional<QDateTime> date = publish::parseDateStart(start);
        if (!date) {
            *problem = QStringLiteral("Начало дат — дата по ISO 8601: 2026-12-15, 2026-12-15T08:00 или "
                                      "2026-12-15T08:00+03:00 (или пусто: время запуска).");
            return std::nullopt;
        }
        // Kept in UTC, so 2026-12-15T08:00+03:00 becomes 05:00 UTC on the same day.
        exports.dateStart = date->toUTC();
    }
    // Unlike the start, the step has no blank case of its own here: whatever the field holds goes
    // to the parser.
    const std::optional<qint64> step = publish::parseDateStep(m_dateStep->text().trimmed());
    if (!step) {
        *problem = QStringLiteral("Шаг дат — целые числа с единицами d (дни), h (часы), m (минуты), s (секунды) "
                                  "по порядку: 1d, 6h, 90m, 1d12h.");
        return std::nullopt;
    }
    exports.dateStepSeconds = *step;
    exports.status = m_recordStatus->currentData().toString();
    // The edit text is taken rather than the selected item, so a typed name that is not in the
    // list counts too.
    exports.tagsColumn = m_tagsColumn->currentText().trimmed();
    exports.categoryColumn = m_categoryColumn->currentText().trimmed();
    exports.keepTitleInBody = m_keepTitle->isChecked();
    exports.wxrItems = m_wxrItems->value();
    return exports;
}

// The job hands its end to showEnd, which changes widgets and so has to run on the window's
// thread.
RecordPreview::RecordPreview(QWidget *parent)
    : QGroupBox(QStringLiteral("Предпросмотр первой записи"), parent)
    , m_job([this](PreviewEnd end) { showEnd(std::move(end)); })
{
    setObjectName(QStringLiteral("PreviewGroup"));
    m_button = named(new QPushButton(QStringLiteral("Показать"), this), "PreviewButton");
    m_button->setToolTip(QStringLiteral("Создать первый текст пакета с этими параметрами и зерном"));
    m_note = selectableLabel(this, "PreviewNoteLabel", true);
    m_title = selectableLabel(this, "PreviewTitleLabel", true);
    m_slug = selectableLabel(this, "PreviewSlugLabel");
    m_date = selectableLabel(this, "PreviewDateLabel");
    // Puts dashes in the three labels before the first preview.
    setTexts({}, {}, {});

    auto *form = new QFormLayout(this);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_button);
    buttonRow->addWidget(m_note, 1);
    form->addRow(buttonRow);
    form->addRow(QStringLiteral("Заголовок:"), m_title);
    form->addRow(QStringLiteral("Слаг:"), m_slug);
    form->addRow(QStringLiteral("Дата:"), m_date);

    connect(m_button, &QPushButton::clicked, this, &RecordPreview::requested);
}

void RecordPreview::start(const BatchOptions &options, bool seedIsExample, bool floorSet)
{
    // A second start would overwrite the values below while the running preview still needs them
    // for its note.
    if (isRunning())
        return;
    m_seed = options.seed;
    // With seedIsExample the note names seed 0 in fixed words, so the caller has to pass
    // options.seed as 0.
    m_seedIsExample = seedIsExample;
    m_dateIsNow = !options.exports.dateStart;
    m_floorSet = floorSet;
    m_note->setStyleSheet(QString());
    m_note->setText(QStringLiteral("Создаётся первый текст…"));
    // Making the document takes as long as the text is long: never on the window's thread.
    m_job.start([exports = options.exports, setup = options.setup, seed = options.seed](
                    const Interrupt &stopped, const auto &) {
        // The work uses only its own copies of the export options, setup and seed, so it touches
        // no widget or member and does not depend on the caller's options living on.
        PreviewEnd end;
        try {
            end.record = previewRecord(exports, setup, seed, stopped);
        } catch (const std::exception &e) {
            // An end with an error must carry no record, because showEnd looks at the record
            // first.
            end = PreviewEnd {};
            end.error = QString::fromLocal8Bit(e.what());
        }
        return end;
    });
    // Stays disabled until showEnd, which every ending passes through.
    m_button->setEnabled(false);
}

void RecordPreview::clear()
{
    // Touches only the labels; a preview being made goes on, and its end will fill them again.
    setTexts({}, {}, {});
    m_note->clear();
}

void RecordPreview::showEnd(PreviewEnd end)
{
    m_button->setEnabled(true);
    // Drops the problem style that an earlier failure may have left on the note.
    m_note->setStyleSheet(QString());
    if (end.record) {
        const publish::Record &record = *end.record;
        QString date = record.date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral(" UTC");
        if (m_dateIsNow)
            date += QStringLiteral(" (сейчас; пакет возьмёт время запуска)");
        // Of the notes below, the example seed comes first: while the batch's seed is unknown,
        // nothing can be said of its real first record, with a floor or without.
        setTexts(record.title, record.slug, date);
        // The preview is the first attempt: a batch with a floor may replace it by one made from another seed.
        // One line, so that the note keeps the height the group has room for.
        if (m_seedIsExample)
            m_note->setText(QStringLiteral("Пример с зерном 0: зерно не задано, пакет возьмёт его от часов."));
        else if (m_floorSet)
            m_note->setText(
                QStringLiteral("Первая запись пакета с зерном %1, если порог уникальности её не заменит.").arg(m_seed));
        else
            m_note->setText(QStringLiteral("Первая запись пакета с зерном %1.").arg(m_seed));
    } else if (!end.error.isEmpty()) {
        // Removes an earlier record, so that it does not stand beside the error as if it were
        // current.
        setTexts({}, {}, {});
        m_note->setStyleSheet(problemStyle(this));
        m_note->setText(QStringLiteral("Предпросмотр не удался: %1").arg(end.error));
    } else {
        // Neither record nor error means the preview was stopped, which is shown in the normal
        // style and not as a problem.
        setTexts({}, {}, {});
        m_note->setText(QStringLiteral("Предпросмотр остановлен."));
    }
    // Sent last, so a listener finds the button enabled and the labels and note already final.
    emit finished();
}

void RecordPreview::setTexts(const QString &title, const QString &slug, const QString &date)
{
    const QString none = QStringLiteral("—");
    // A record may have an empty field, so each label falls back to the dash on its own.
    m_title->setText(title.isEmpty() ? none : title);
    m_slug->setText(slug.isEmpty() ? none : slug);
    m_date->setText(date.isEmpty() ? none : date);
}

} // namespace lw
