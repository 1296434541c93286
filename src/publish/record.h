#pragma once

// The publishing record of a document: its title, body, slug, date, status and terms, as the import formats
// (formats.h, wxr.h) write them.

#include "publish/slug.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace lw::publish {

struct Record
{
    qint64 index = 0; // the document's index in its batch
    uint32_t seed = 0;
    QString title;
    QString body;
    QString slug; // unique within the batch
    QDateTime date; // UTC
    QString status; // "draft", "publish" or "future"
    QStringList tags;
    QStringList categories;
};

// A document split into title and body. headingOpen and headingClose are the heading markup as the settings
// hold it ("{br}" stands for CR LF, as the generator writes it).
//
// The first heading is the text between the first headingOpen and the next headingClose (when headingClose
// is empty or does not follow: up to the next line break or the end); its title is that text without tags,
// blanks collapsed. The body is the document without headingOpen, the heading and headingClose; or the whole
// document when keepTitleInBody.
//
// A document has no heading when headingOpen is empty or not in it, or its first heading holds no text. Its
// title is then its first sentence (up to and with the first ".", "!" or "?" that a blank or the end
// follows; without tags, blanks collapsed), cut at the last blank within 70 characters when longer (at 70
// when there is none), and its body is the whole document.
struct TitledText
{
    QString title;
    QString body;
};
TitledText splitTitle(
    const QString &text, const QString &headingOpen, const QString &headingClose, bool keepTitleInBody = false);

// The title a document without a heading gets (see splitTitle).
QString firstSentenceTitle(QStringView text);

// The terms of a data cell: its pieces between ";" and ",", trimmed, empty ones dropped.
QStringList splitTerms(QStringView cell);

// A status name: "draft", "publish" or "future", in any case; the name in lower case, or nothing.
std::optional<QString> parseStatus(const QString &name);
QStringList statusNames();

struct RecordOptions
{
    QString headingOpen; // "{br}" stands for CR LF
    QString headingClose;
    bool keepTitleInBody = false;
    QDateTime dateStart; // UTC (parseDateStart)
    qint64 dateStepSeconds = 86'400; // (parseDateStep)
    QString status = QStringLiteral("draft");
};

// Makes the records of one batch. Call build in document order: the first document with a slug keeps it
// plain and later ones get a suffix (SlugRegistry).
class RecordBuilder
{
public:
    explicit RecordBuilder(RecordOptions options);
    Record build(qint64 index, uint32_t seed, const QString &text, const QStringList &tags = {},
        const QStringList &categories = {});
    // The same from the document already split (splitTitle with the options' markup), as a batch does: the
    // split runs on the thread that made the document, the slug is claimed in document order.
    Record build(qint64 index, uint32_t seed, TitledText split, QStringList tags, QStringList categories);
    // A record whose slug was claimed before (regeneration takes it from the manifest): nothing is claimed.
    Record rebuild(
        qint64 index, uint32_t seed, TitledText split, QStringList tags, QStringList categories, QString slug) const;
    const RecordOptions &options() const { return m_options; }

private:
    RecordOptions m_options;
    SlugRegistry m_slugs;
};

} // namespace lw::publish
