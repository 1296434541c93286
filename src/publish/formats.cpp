#include "publish/formats.h"
#include "publish/dates.h"
#include "publish/textclean.h"
#include "publish/wxr.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

using namespace Qt::StringLiterals;

namespace lw::publish {

namespace {

struct FormatName
{
    Format format;
    QStringView name;
};
constexpr std::array<FormatName, 6> Names = { {
    { Format::Text, u"text" },
    { Format::Html, u"html" },
    { Format::Hugo, u"hugo" },
    { Format::Jsonl, u"jsonl" },
    { Format::WordpressCsv, u"wordpress-csv" },
    { Format::Wxr, u"wxr" },
} };

QString htmlEscaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

QString yamlList(const QStringList &items)
{
    QStringList quoted;
    quoted.reserve(items.size());
    for (const QString &item : items)
        quoted.append(yamlQuoted(item));
    return u'[' + quoted.join(u", "_s) + u']';
}

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString doubled = text;
    doubled.replace(u"\""_s, u"\"\""_s);
    return u'"' + doubled + u'"';
}

QByteArray csvLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted.append(csvField(field));
    return withoutLoneSurrogates(quoted.join(u',') + u"\r\n"_s).toUtf8();
}

} // namespace

QStringList formatNames()
{
    QStringList names;
    for (const FormatName &entry : Names)
        names.append(entry.name.toString());
    return names;
}

QString formatName(Format format)
{
    for (const FormatName &entry : Names) {
        if (entry.format == format)
            return entry.name.toString();
    }
    return {};
}

std::optional<Format> formatFromName(QStringView name)
{
    for (const FormatName &entry : Names) {
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.format;
    }
    return std::nullopt;
}

bool writesFilePerRecord(Format format)
{
    return format == Format::Text || format == Format::Html || format == Format::Hugo;
}

QString recordFileName(Format format, const Record &record, const QString &textName)
{
    switch (format) {
    case Format::Text:
        return textName;
    case Format::Html:
    case Format::Hugo:
        return record.slug + u".html"_s;
    default:
        return {};
    }
}

QString batchFileName(Format format, int number)
{
    switch (format) {
    case Format::Jsonl:
        return u"documents.jsonl"_s;
    case Format::WordpressCsv:
        return u"documents.csv"_s;
    case Format::Wxr:
        return u"documents-%1.xml"_s.arg(number);
    default:
        return {};
    }
}

QByteArray recordBytes(Format format, const Record &record)
{
    switch (format) {
    case Format::Text:
        break;
    case Format::Html:
        return htmlPage(record);
    case Format::Hugo:
        return hugoFile(record);
    case Format::Jsonl:
        return jsonlLine(record);
    case Format::WordpressCsv:
        return wordpressCsvRow(record);
    case Format::Wxr:
        return wxrItem(record);
    }
    return {};
}

QByteArray batchFileHead(Format format)
{
    if (format == Format::WordpressCsv)
        return wordpressCsvHeader();
    if (format == Format::Wxr)
        return wxrHead();
    return {};
}

QByteArray batchFileTail(Format format)
{
    return format == Format::Wxr ? wxrTail() : QByteArray();
}

QByteArray htmlPage(const Record &record)
{
    QString page = u"<!doctype html>\r\n<html lang=\"ru\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>"_s
        + htmlEscaped(record.title) + u"</title>\r\n</head>\r\n<body>\r\n"_s + record.body;
    if (!page.endsWith(u'\n'))
        page.append(u"\r\n"_s);
    page.append(u"</body>\r\n</html>\r\n"_s);
    return withoutLoneSurrogates(page).toUtf8();
}

QString yamlQuoted(QStringView text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(u'"');
    for (const QChar c : withoutLoneSurrogates(text)) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            quoted.append(u"\\\""_s);
            continue;
        case u'\\':
            quoted.append(u"\\\\"_s);
            continue;
        case u'\t':
            quoted.append(u"\\t"_s);
            continue;
        case u'\n':
            quoted.append(u"\\n"_s);
            continue;
        case u'\r':
            quoted.append(u"\\r"_s);
            continue;
        default:
            break;
        }
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0xFEFF || u >= 0xFFFE)
            quoted.append(u"\\u%1"_s.arg(uint(u), 4, 16, QChar(u'0')));
        else
            quoted.append(c);
    }
    quoted.append(u'"');
    return quoted;
}

QByteArray hugoFile(const Record &record)
{
    QString file = u"---\n"_s;
    file += u"title: "_s + yamlQuoted(record.title) + u'\n';
    file += u"date: "_s + yamlQuoted(rfc3339(record.date)) + u'\n';
    file += u"slug: "_s + yamlQuoted(record.slug) + u'\n';
    file += u"draft: "_s + (record.status == u"draft"_s ? u"true"_s : u"false"_s) + u'\n';
    file += u"tags: "_s + yamlList(record.tags) + u'\n';
    file += u"categories: "_s + yamlList(record.categories) + u'\n';
    file += u"---\n"_s;
    file += withoutLoneSurrogates(withLfLineEnds(record.body));
    if (!file.endsWith(u'\n'))
        file.append(u'\n');
    return file.toUtf8();
}

QByteArray jsonlLine(const Record &record)
{
    const auto clean = [](const QStringList &list) {
        QStringList cleaned;
        cleaned.reserve(list.size());
        for (const QString &item : list)
            cleaned.append(withoutLoneSurrogates(item));
        return QJsonArray::fromStringList(cleaned);
    };
    // Keys in the order a reader of the file expects them (a QJsonObject would sort them).
    const std::pair<const char *, QJsonValue> fields[] = {
        { "index", record.index },
        { "seed", qint64(record.seed) },
        { "title", withoutLoneSurrogates(record.title) },
        { "slug", record.slug },
        { "date", rfc3339(record.date) },
        { "status", record.status },
        { "tags", clean(record.tags) },
        { "categories", clean(record.categories) },
        { "body", withoutLoneSurrogates(record.body) },
    };
    QByteArray line = "{";
    for (const auto &[key, value] : fields) {
        if (line.size() > 1)
            line += ',';
        // A value alone is written as the single element of an array, whose brackets are dropped.
        const QByteArray json = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
        line += '"' + QByteArray(key) + "\":" + json.mid(1, json.size() - 2);
    }
    return line + "}\n";
}

QByteArray wordpressCsvHeader()
{
    return "post_title,post_name,post_content,post_date,post_status,post_tag,post_category\r\n";
}

QByteArray wordpressCsvRow(const Record &record)
{
    const QString date = record.date.isValid() ? record.date.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s) : QString();
    return csvLine({ record.title, record.slug, record.body, date, record.status, record.tags.join(u';'),
        record.categories.join(u';') });
}

QByteArray wordpressCsv(const QList<Record> &records)
{
    QByteArray file = wordpressCsvHeader();
    for (const Record &record : records)
        file += wordpressCsvRow(record);
    return file;
}

} // namespace lw::publish
