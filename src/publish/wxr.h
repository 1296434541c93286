#pragma once

// WordPress eXtended RSS 1.2, the file WordPress's importer reads: an RSS 2.0 channel with one <item> per
// record. Dates are written in UTC as both wp:post_date and wp:post_date_gmt. Every text is filtered of what
// XML 1.0 forbids (xmlAllowed), also inside CDATA; outside CDATA "&", "<", ">" and the quote are escaped.
// The body goes into content:encoded as CDATA with its line ends as LF (what an XML reader makes of CR LF
// anyway), a "]]>" in it split across two sections.

#include "publish/record.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace lw::publish {

struct WxrSite
{
    QString title = QStringLiteral("Lorewind2");
    QString link = QStringLiteral("http://localhost/");
    QString author = QStringLiteral("admin"); // dc:creator of every item: a user login of the site
};

// The file up to and with the channel's own elements, an item, and the end of the file.
QByteArray wxrHead(const WxrSite &site = {});
QByteArray wxrItem(const Record &record, const WxrSite &site = {});
QByteArray wxrTail();

// The records in files of at most maxItems items each (all in one when maxItems < 1); one file without items
// when there are no records. File i goes by batchFileName(Format::Wxr, i + 1).
QList<QByteArray> wxrChunks(const QList<Record> &records, int maxItems, const WxrSite &site = {});

} // namespace lw::publish
