#pragma once

// The publishing part of the batch dialog: the «Публикация» group, whose fields say how the records of a
// publishing format are dated, marked and split into title and text, and the preview of a batch's first
// record, made on a thread of its own. The dialog places both, tells them the format and the data file's
// columns, and asks them for the options and for why the fields give none.

#include "app/backgroundjob.h"
#include "batch/batchexport.h"
#include "batch/batchrun.h"
#include "publish/record.h"

#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace lw {

// What a format writes, for its item's tooltip in the list of formats.
QString formatToolTip(publish::Format format);
// The files a publishing format names itself, shown in the disabled name field in place of the pattern; empty
// for text.
QString formatFilesText(publish::Format format);

// The fields of a publishing format's records: the start and step of their dates, their status, the data file's
// columns of their tags and categories, whether the title stays in the text, and how many records a WXR file
// holds. The group is open for the publishing formats only.
class PublishingOptions : public QGroupBox
{
    Q_OBJECT
public:
    explicit PublishingOptions(QWidget *parent);

    // Opens the fields that format takes: none for text or while locked (a batch runs), the WXR size for WXR alone.
    void showFormat(publish::Format format, bool locked);
    // Offers these columns of the data file for the tags and categories; what the user typed or picked stays,
    // whether the data file has the column or not (the batch's start says).
    void showColumns(const QStringList &columns);
    // The options of the fields for format (the defaults for text, whose records these fields do not make), or
    // why they give none, in one sentence for the user.
    std::optional<ExportOptions> options(publish::Format format, QString *problem) const;

private:
    QLineEdit *m_dateStart;
    QLineEdit *m_dateStep;
    QComboBox *m_recordStatus;
    QComboBox *m_tagsColumn;
    QComboBox *m_categoryColumn;
    QCheckBox *m_keepTitle;
    QSpinBox *m_wxrItems;
};

// The first record of a batch, made on request off the window's thread: its title, slug and date, with a note
// on the seed it was made from. The button asks for it (requested); the owner answers with start or clear.
class RecordPreview : public QGroupBox
{
    Q_OBJECT
public:
    explicit RecordPreview(QWidget *parent);

    // True while the first record is being made.
    bool isRunning() const { return m_job.isRunning(); }
    // Makes the first record of a batch of these options. seedIsExample: the batch's seed is not known yet (it
    // comes from the clock), and the record shows an example from options.seed. floorSet: the batch may make
    // the record again from other seeds, which the note says.
    void start(const BatchOptions &options, bool seedIsExample, bool floorSet);
    // Shows no record and no note.
    void clear();
    // Tells a preview being made to stop; finished follows.
    void cancel() { m_job.cancel(); }
    // The same, waiting until it has stopped.
    void cancelAndWait() { m_job.cancelAndWait(); }

signals:
    // The user asked for a preview.
    void requested();
    // A preview ended: its record is on show, or why there is none.
    void finished();

private:
    // The first record, or why there is none (stopped: neither).
    struct PreviewEnd
    {
        std::optional<publish::Record> record;
        QString error;
    };
    void showEnd(PreviewEnd end);
    void setTexts(const QString &title, const QString &slug, const QString &date);

    QPushButton *m_button;
    QLabel *m_note;
    QLabel *m_title;
    QLabel *m_slug;
    QLabel *m_date;

    // What the running preview was made with, for its note.
    uint32_t m_seed = 0;
    bool m_seedIsExample = false;
    bool m_dateIsNow = false;
    bool m_floorSet = false;

    // Last, so that it stops and waits for a preview still being made (dropping its end) before the members
    // above go.
    BackgroundJob<PreviewEnd> m_job;
};

} // namespace lw
