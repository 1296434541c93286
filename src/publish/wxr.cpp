#include "publish/wxr.h"
#include "publish/dates.h"
#include "publish/slug.h"
#include "publish/textclean.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw::publish {

namespace {

QString escaped(QStringView text)
{
    return xmlAllowed(text).toHtmlEscaped();
}

QString cdata(QStringView text)
{
    QString inner = xmlAllowed(text);
    inner.replace(u"]]>"_s, u"]]]]><![CDATA[>"_s);
    return u"<![CDATA["_s + inner + u"]]>"_s;
}

QString element(const QString &name, const QString &content)
{
    return u"\t\t<"_s + name + u'>' + content + u"</"_s + name + u">\n"_s;
}

QString termElements(const QString &domain, const QStringList &names)
{
    QString elements;
    for (const QString &name : names) {
        elements += u"\t\t<category domain=\""_s + domain + u"\" nicename=\""_s + escaped(slugOf(name)) + u"\">"_s
            + cdata(name) + u"</category>\n"_s;
    }
    return elements;
}

} // namespace

QByteArray wxrHead(const WxrSite &site)
{
    const QString link = escaped(site.link);
    QString head = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   u"<rss version=\"2.0\"\n"
                   u"\txmlns:excerpt=\"http://wordpress.org/export/1.2/excerpt/\"\n"
                   u"\txmlns:content=\"http://purl.org/rss/1.0/modules/content/\"\n"
                   u"\txmlns:wfw=\"http://wellformedweb.org/CommentAPI/\"\n"
                   u"\txmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                   u"\txmlns:wp=\"http://wordpress.org/export/1.2/\">\n"
                   u"<channel>\n"_s;
    head += u"\t<title>"_s + escaped(site.title) + u"</title>\n"_s;
    head += u"\t<link>"_s + link + u"</link>\n"_s;
    head += u"\t<description></description>\n\t<language>ru</language>\n"_s;
    head += u"\t<wp:wxr_version>1.2</wp:wxr_version>\n"_s;
    head += u"\t<wp:base_site_url>"_s + link + u"</wp:base_site_url>\n"_s;
    head += u"\t<wp:base_blog_url>"_s + link + u"</wp:base_blog_url>\n"_s;
    return head.toUtf8();
}

QByteArray wxrItem(const Record &record, const WxrSite &site)
{
    const QString date = record.date.isValid() ? record.date.toUTC().toString(u"yyyy-MM-dd HH:mm:ss"_s) : QString();
    QString item = u"\t<item>\n"_s;
    item += element(u"title"_s, escaped(record.title));
    item += element(u"dc:creator"_s, cdata(site.author));
    item += element(u"content:encoded"_s, cdata(withLfLineEnds(record.body)));
    item += element(u"excerpt:encoded"_s, cdata({}));
    item += element(u"wp:post_id"_s, QString::number(record.index + 1));
    item += element(u"wp:post_date"_s, date);
    item += element(u"wp:post_date_gmt"_s, date);
    item += element(u"wp:comment_status"_s, u"open"_s);
    item += element(u"wp:ping_status"_s, u"open"_s);
    item += element(u"wp:post_name"_s, escaped(record.slug));
    item += element(u"wp:status"_s, escaped(record.status));
    item += element(u"wp:post_parent"_s, u"0"_s);
    item += element(u"wp:menu_order"_s, u"0"_s);
    item += element(u"wp:post_type"_s, u"post"_s);
    item += element(u"wp:is_sticky"_s, u"0"_s);
    item += termElements(u"category"_s, record.categories);
    item += termElements(u"post_tag"_s, record.tags);
    item += u"\t</item>\n"_s;
    return item.toUtf8();
}

QByteArray wxrTail()
{
    return "</channel>\n</rss>\n";
}

QList<QByteArray> wxrChunks(const QList<Record> &records, int maxItems, const WxrSite &site)
{
    const qsizetype perFile = maxItems < 1 ? std::max<qsizetype>(records.size(), 1) : maxItems;
    QList<QByteArray> files;
    qsizetype from = 0;
    do {
        QByteArray file = wxrHead(site);
        const qsizetype to = std::min(records.size(), from + perFile);
        for (qsizetype i = from; i < to; ++i)
            file += wxrItem(records[i], site);
        file += wxrTail();
        files.append(file);
        from = to;
    } while (from < records.size());
    return files;
}

} // namespace lw::publish
