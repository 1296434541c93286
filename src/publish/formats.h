#pragma once

// The formats a batch writes its records in, and the bytes and file names of each. Every format is UTF-8
// without a byte-order mark. Nothing of a record's text can break a format's structure: it is escaped,
// quoted or filtered as each format needs; lone surrogates, which UTF-8 cannot carry, are dropped from all.
//
//   text           the documents as the batch writes them (no bytes here); each keeps the batch's file name
//   html           one HTML5 page per record, SLUG.html
//   hugo           one Hugo content file per record, SLUG.html: YAML front matter, then the body as HTML
//   jsonl          documents.jsonl, one JSON object per line
//   wordpress-csv  documents.csv, for CSV importers of WordPress
//   wxr            documents-1.xml, documents-2.xml, ...: WordPress eXtended RSS 1.2 (wxr.h)

#include "publish/record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lw::publish {

enum class Format {
    Text,
    Html,
    Hugo,
    Jsonl,
    WordpressCsv,
    Wxr,
};

// The names above, in that order (for the message that lists the valid ones).
QStringList formatNames();
QString formatName(Format format);
// Any case; nothing for an unknown name.
std::optional<Format> formatFromName(QStringView name);

// Formats that write one file per record (text, html, hugo); the others write the whole batch into one file
// (jsonl, wordpress-csv) or a few (wxr).
bool writesFilePerRecord(Format format);

// The file of a record in a per-record format: textName (the name the batch gives the document) for text,
// SLUG.html for html and hugo; empty for the other formats.
QString recordFileName(Format format, const Record &record, const QString &textName);

// The file of a whole-batch format: documents.jsonl, documents.csv, or documents-NUMBER.xml (wxr files are
// numbered from 1); empty for the per-record formats.
QString batchFileName(Format format, int number = 1);

// A record's bytes in its format: the file of a per-record format (html, hugo; nothing for text), or its
// piece of the whole-batch file (a JSON line, a CSV row, a WXR item).
QByteArray recordBytes(Format format, const Record &record);
// What a whole-batch file holds before its first record and after its last: the CSV header, the WXR file's
// head and tail (with the default site); nothing for jsonl and the per-record formats.
QByteArray batchFileHead(Format format);
QByteArray batchFileTail(Format format);

// A whole page: doctype, <html lang="ru">, the UTF-8 charset, the title escaped, the body as generated. The
// page's own lines end in CR LF, as the generated body's do.
QByteArray htmlPage(const Record &record);

// A Hugo content file: front matter between "---" lines (title, date, slug, draft, tags, categories; each
// string a double-quoted YAML scalar), then the body. draft is true for the status "draft" only. Lines end
// in LF, the body's too.
QByteArray hugoFile(const Record &record);

// One JSON object and an LF: index, seed, title, slug, date (RFC 3339), status, tags, categories, body.
QByteArray jsonlLine(const Record &record);

// The CSV header and one row per record (RFC 4180: a field holding a comma, a quote, CR or LF is quoted and
// its quotes doubled; each line ends in CR LF). The date is UTC as "yyyy-MM-dd hh:mm:ss", the terms are
// joined by ";".
QByteArray wordpressCsvHeader();
QByteArray wordpressCsvRow(const Record &record);
// The header and the rows: a whole file.
QByteArray wordpressCsv(const QList<Record> &records);

// A YAML double-quoted scalar: "\" and the quote escaped, and every character YAML would not take literally
// or that a YAML 1.1 reader takes as a line break (C0 and C1 controls, DEL, U+2028, U+2029, U+FEFF, U+FFFE,
// U+FFFF) as an escape; lone surrogates dropped.
QString yamlQuoted(QStringView text);

} // namespace lw::publish
