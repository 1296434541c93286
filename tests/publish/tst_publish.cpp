// Publishing records: titles and bodies split from documents, slugs, dates, and every import format read
// back by a reader of that format.

#include "publish/dates.h"
#include "publish/formats.h"
#include "publish/record.h"
#include "publish/slug.h"
#include "publish/wxr.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QtTest>

#include <limits>
#include <optional>

using namespace lw::publish;
using namespace Qt::StringLiterals;

namespace {

// Fixed moment that every date in these tests is counted from. It is in UTC, so the expected texts
// don't depend on the time zone of the machine that runs them.
const QDateTime Start(QDate(2026, 12, 15), QTime(8, 0), Qt::UTC);

// A body that holds everything a format must carry as data: markup, "]]>", the quote, an ampersand, line
// ends, a control character XML forbids and a lone surrogate.
QString hostileBody()
{
    // The blank after \x01 ends the hex escape; written as \x01f it would be the single character
    // U+001F. The surrogate is appended as a QChar and is followed by a blank instead of a low
    // surrogate, so it stays unpaired.
    return u"<p>a ]]> b < c & d \"q\" 'q', e\x01 f"_s + QChar(0xD800) + u" g\r\nline two</p>\r\n"_s;
}

// What XML can keep of hostileBody: no control character, no lone surrogate, LF line ends.
QString hostileBodyInXml()
{
    // Compared with hostileBody, "e\x01 f" has become "e f", the surrogate before " g" is gone and
    // both CR LF pairs are a plain LF, which is what an XML parser reports for them. The "]]>",
    // the quotes, "<" and "&" must come back unchanged.
    return u"<p>a ]]> b < c & d \"q\" 'q', e f g\nline two</p>\n"_s;
}

// Builds a record by hand, without RecordBuilder, so that the format tests depend on no title
// splitting or slug registry. The index also moves the date by whole days and ends the slug: index
// 1 with the title "Второй" gives "vtoroj-1" on 16 December.
Record record(qint64 index, const QString &title, const QString &body)
{
    Record r;
    r.index = index;
    // Above 2'147'483'647, so a writer that passed the seed through a signed 32-bit number would
    // give back another value.
    r.seed = 4'000'000'000U + uint32_t(index);
    r.title = title;
    r.body = body;
    r.slug = makeSlug(title) + u'-' + QString::number(index);
    r.date = Start.addDays(index);
    r.status = u"publish"_s;
    // The second tag holds a comma and a blank, so a format that separates tags by commas must
    // quote it or it would come back as two tags.
    r.tags = { u"мир"_s, u"война, мир"_s };
    r.categories = { u"Новости"_s };
    return r;
}

// The batch that the JSON, CSV and WXR tests share: one record with markup in its title and the
// hostile body, one ordinary, one with a null body. Being three, they also make an uneven split
// when WXR takes two to a file.
QList<Record> records()
{
    return { record(0, u"Кавычки \"и\" двоеточие: <тег> & всё"_s, hostileBody()),
        record(1, u"Второй"_s, u"<p>Два.</p>\r\n"_s), record(2, u"Третий"_s, QString()) };
}

// An RFC 4180 reader that refuses what the RFC does not allow: a quote inside an unquoted field, a record
// that does not end in CR LF.
std::optional<QList<QStringList>> readCsv(const QString &text)
{
    // Each pass of the outer loop reads one field and then what follows it: a comma keeps the row
    // open, CR LF closes it. For "a,,b" the second pass stops at once on the comma and adds an
    // empty field.
    QList<QStringList> rows;
    QStringList row;
    qsizetype i = 0;
    while (i < text.size()) {
        QString field;
        if (text[i] == u'"') {
            for (++i;; ++i) {
                // The text ended inside quotes. Commas and line ends are ordinary characters here,
                // so nothing but a lone quote closes the field.
                if (i >= text.size())
                    return std::nullopt;
                if (text[i] == u'"') {
                    // A doubled quote stands for one: the index moves to the second of the pair,
                    // which is then added below. For "q""r" in quotes the field is q"r.
                    if (i + 1 < text.size() && text[i + 1] == u'"')
                        ++i;
                    else
                        break;
                }
                field += text[i];
            }
            // Steps over the closing quote, so that the checks below see the character after it.
            // Text there, as in "a"b, is neither a comma nor CR LF and refuses the file.
            ++i;
        } else {
            for (; i < text.size() && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n'; ++i) {
                if (text[i] == u'"')
                    return std::nullopt;
                field += text[i];
            }
        }
        row.append(field);
        if (i < text.size() && text[i] == u',') {
            ++i;
            continue;
        }
        // At the end of the text mid() gives an empty view, so a last record without its line end
        // is refused here as well.
        if (QStringView(text).mid(i, 2) != u"\r\n")
            return std::nullopt;
        i += 2;
        rows.append(row);
        row.clear();
    }
    // The row is cleared after every CR LF, so it still holds fields here when the text stops
    // right after a comma.
    if (!row.isEmpty())
        return std::nullopt;
    return rows;
}

// The value of a YAML double-quoted scalar with the escapes the front matter may use; nothing when the line
// is not exactly one such scalar.
std::optional<QString> readYamlQuoted(QStringView text)
{
    // The size is checked first: a single quote character would otherwise pass as both the opening
    // and the closing one.
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"')
        return std::nullopt;
    QString value;
    // Runs between the outer quotes, so a quote met here without a backslash before it means that
    // the scalar ended early.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            return std::nullopt;
        if (c != u'\\') {
            value += c;
            continue;
        }
        // The character after the backslash would be the last one, the closing quote itself, so
        // the scalar is in fact not closed.
        if (i + 2 >= text.size())
            return std::nullopt;
        // Moves to the escaped character; the loop's own step then goes past it.
        const QChar e = text[++i];
        if (e == u'"' || e == u'\\')
            value += e;
        else if (e == u'n')
            value += u'\n';
        else if (e == u't')
            value += u'\t';
        else if (e == u'r')
            value += u'\r';
        else if (e == u'u' && i + 5 < text.size()) {
            // The four digits stand at i + 1 to i + 4, and the condition above keeps i + 5 inside
            // the text, so they can't take in the closing quote. The index then moves to the last
            // digit.
            value += QChar(text.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else
            return std::nullopt;
    }
    return value;
}

// One post as read back. A repeated element keeps its last value, since the hash holds one per
// name; categories and tags share the element name "category" and so go into a list, which keeps
// their order and number.
struct WxrItem
{
    QHash<QString, QString> elements; // by qualified name
    QStringList terms; // "domain|nicename|name"
};

// What the tests need from one import file. An empty error means that readWxr met no fault; the
// other fields hold whatever was read before one.
struct WxrFile
{
    QString version;
    QString channelTitle;
    QList<WxrItem> items;
    QString error;
};

// Walks the file with QXmlStreamReader and collects the version, the channel's title and the
// items. Each branch must consume its element to the end, because readNextStartElement goes down
// into an element left open. A child element inside a text is an error to readElementText, so a
// body whose markup was not escaped or put in CDATA shows up in the result's error.
WxrFile readWxr(const QByteArray &bytes)
{
    WxrFile file;
    QXmlStreamReader xml(bytes);
    while (xml.readNextStartElement()) {
        // Left open on purpose: the next call then enters the element and finds its children. The
        // loop ends at the channel's end tag.
        if (xml.qualifiedName() == u"rss"_s || xml.qualifiedName() == u"channel"_s)
            continue;
        if (xml.qualifiedName() == u"wp:wxr_version"_s) {
            file.version = xml.readElementText();
        } else if (xml.qualifiedName() == u"title"_s) {
            file.channelTitle = xml.readElementText();
        } else if (xml.qualifiedName() == u"item"_s) {
            WxrItem item;
            while (xml.readNextStartElement()) {
                if (xml.qualifiedName() == u"category"_s) {
                    // Taken before the text is read, since readElementText moves the reader to the
                    // end tag, where the attributes are no longer available.
                    const QXmlStreamAttributes attributes = xml.attributes();
                    item.terms.append(attributes.value(u"domain"_s).toString() + u'|'
                        + attributes.value(u"nicename"_s).toString() + u'|' + xml.readElementText());
                } else {
                    // A qualified name that differs from the local name has a prefix; without a
                    // namespace URI that prefix was not declared in the file.
                    if (xml.namespaceUri().isEmpty() && xml.qualifiedName() != xml.name())
                        file.error = u"undeclared prefix"_s;
                    const QString name = xml.qualifiedName().toString();
                    item.elements.insert(name, xml.readElementText());
                }
            }
            file.items.append(item);
        } else {
            xml.skipCurrentElement();
        }
    }
    // Checked last, so the parser's own message replaces the one about a prefix. After an error
    // the loops above simply stop, and this is where it becomes visible.
    if (xml.hasError())
        file.error = xml.errorString();
    return file;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The class has no fields, so no test relies on
// another having run.
class PublishTest : public QObject
{
    Q_OBJECT

private slots:
    // The shape a slug has, which a folder's pages and a manifest's slugs are held to: every slug made has
    // it, and nothing that could leave a folder or hide a file does.
    void slugsHaveTheirShape()
    {
        // The blank title and the ligature are the hard cases: one has no letter to build from,
        // the other is a letter outside a to z.
        for (const QString &title : { u"Старый мост"_s, u"  "_s, u"Ёлка-2"_s, u"Café ﬁ"_s })
            QVERIFY(lw::publish::hasSlugShape(lw::publish::makeSlug(title)));
        // In turn: empty, a way out of the folder, a separator, a leading dot, a capital, a blank
        // and a letter that is not Latin.
        for (const QString &name : { QString(), u"../a"_s, u"a/b"_s, u".hidden"_s, u"Big"_s, u"a b"_s, u"ё"_s })
            QVERIFY2(!lw::publish::hasSlugShape(name), qPrintable(name));
    }

    void shouldMakeSlugs_data();
    void shouldMakeSlugs();
    void shouldNumberClashingSlugsInDocumentOrder();
    void shouldSplitTitleFromDocument_data();
    void shouldSplitTitleFromDocument();
    void shouldParseDateStart_data();
    void shouldParseDateStart();
    void shouldParseDateStep_data();
    void shouldParseDateStep();
    void shouldBuildRecordsOfBatch();
    void shouldSplitTerms_data();
    void shouldSplitTerms();
    void shouldNameFormatsAndFiles();
    void shouldWriteJsonLines();
    void shouldWriteWordpressCsv();
    void shouldWriteWellFormedWxr();
    void shouldQuoteHugoFrontMatter();
    void shouldWriteHtmlPage();
};

void PublishTest::shouldMakeSlugs_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("slug");

    // The last word has no dash after it, hence 83 and not 84.
    const QString longTitle = QStringList(14, u"Слово"_s).join(u' '); // "slovo-" × 14 is 83 characters
    QTest::newRow("yo and zh") << u"Ёлка и ёж"_s << u"yolka-i-yozh"_s;
    QTest::newRow("short i") << u"Мой край"_s << u"moj-kraj"_s;
    QTest::newRow("shch") << u"Щука"_s << u"shhuka"_s;
    // This row and the next show both spellings of "ц": "c" before и, е and ы, "cz" elsewhere,
    // also at the end of a word, as in "konecz".
    QTest::newRow("ts before i e y") << u"Цирк, улице, цыган"_s << u"cirk-ulice-cygan"_s;
    QTest::newRow("ts elsewhere") << u"Царь-конец"_s << u"czar-konecz"_s;
    QTest::newRow("marks dropped") << u"Подъезд, мышь и эхо"_s << u"podezd-mysh-i-exo"_s;
    QTest::newRow("ukrainian") << u"Європа, їжак і ґанок"_s << u"yevropa-yizhak-i-ganok"_s;
    // Two different characters, the ASCII apostrophe and the typographic one. Both vanish without
    // leaving a dash, unlike other punctuation.
    QTest::newRow("apostrophes") << u"М'ясо пам’ять"_s << u"myaso-pamyat"_s;
    // A run of blanks and marks becomes one dash between words and nothing at either end.
    QTest::newRow("digits and punctuation") << u"  Глава 12: «Начало»!!! "_s << u"glava-12-nachalo"_s;
    QTest::newRow("latin diacritics") << u"Café Über"_s << u"cafe-uber"_s;
    QTest::newRow("empty") << QString() << u"post"_s;
    QTest::newRow("nothing to keep") << u"!!! ¿?"_s << u"post"_s;
    // Thirteen words with their dashes take 13 × 5 + 12 = 77 characters. The fourteenth would make
    // 83, past the limit of 80, so the slug goes back to the last dash instead of ending in part
    // of a word.
    QTest::newRow("long cut at dash") << longTitle << QStringList(13, u"slovo"_s).join(u'-');
    // 200 characters with no dash to go back to, so the cut falls at exactly 80, which is 40 times
    // "zh".
    QTest::newRow("long without dash") << QString(100, u'ж') << u"zh"_s.repeated(40);
}

void PublishTest::shouldMakeSlugs()
{
    QFETCH(QString, title);
    QFETCH(QString, slug);
    QCOMPARE(makeSlug(title), slug);
}

// A clash is numbered from 2 and skips numbers already taken, whether the registry gave them out
// or a title claimed them directly. The order of the calls matters: the last "a" gets 4 because
// "a-2" and "a-3" are in use by then.
void PublishTest::shouldNumberClashingSlugsInDocumentOrder()
{
    SlugRegistry slugs;
    QCOMPARE(slugs.claim(u"a"_s), u"a"_s);
    QCOMPARE(slugs.claim(u"a"_s), u"a-2"_s);
    QCOMPARE(slugs.claim(u"a-2"_s), u"a-2-2"_s);
    QCOMPARE(slugs.claim(u"a-3"_s), u"a-3"_s);
    QCOMPARE(slugs.claim(u"a"_s), u"a-4"_s);
}

void PublishTest::shouldSplitTitleFromDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");

    // Two headings and a double blank in the first: the title comes from the first heading with
    // its blanks collapsed, and the second heading stays in the body.
    const QString doc = u"<h1>Первая  глава</h1>\r\n<p>Текст. Ещё.</p>\r\n<h1>Вторая</h1>\r\n"_s;
    QTest::newRow("heading") << doc << u"<h1>"_s << u"</h1>{br}"_s << false << u"Первая глава"_s
                             << u"<p>Текст. Ещё.</p>\r\n<h1>Вторая</h1>\r\n"_s;
    QTest::newRow("heading kept") << doc << u"<h1>"_s << u"</h1>{br}"_s << true << u"Первая глава"_s << doc;
    QTest::newRow("tags and line break in heading")
        << u"<h1><b>Жирный</b>\r\n  заголовок</h1>\r\n<p>A.</p>"_s << u"<h1>"_s << u"</h1>{br}"_s << false
        << u"Жирный заголовок"_s << u"<p>A.</p>"_s;
    // The {br} in the markup matches the line ends around the heading, and they are removed along
    // with it, so the text before and after is joined directly.
    QTest::newRow("line break markup") << u"Вступление\r\n== Тема ==\r\nТекст"_s << u"{br}== "_s << u" =={br}"_s
                                       << false << u"Тема"_s << u"ВступлениеТекст"_s;
    // Without its closing markup the heading ends at the line end, which itself stays in the body.
    QTest::newRow("close missing") << u"<h1>Заголовок\r\n<p>Текст.</p>"_s << u"<h1>"_s << u"</h1>"_s << false
                                   << u"Заголовок"_s << u"\r\n<p>Текст.</p>"_s;
    // With no heading to use, the title is a copy of the first sentence, so the body stays whole,
    // double blank included.
    QTest::newRow("no heading markup") << u"<p>Первое  предложение. Второе.</p>"_s << QString() << QString() << false
                                       << u"Первое предложение."_s << u"<p>Первое  предложение. Второе.</p>"_s;
    QTest::newRow("heading not found") << u"<p>Вопрос?\r\nОтвет.</p>"_s << u"<h1>"_s << u"</h1>"_s << false
                                       << u"Вопрос?"_s << u"<p>Вопрос?\r\nОтвет.</p>"_s;
    // A heading that holds just tags and blanks counts as none: the title falls back to the first
    // sentence and the blank heading is left in the body.
    QTest::newRow("blank heading") << u"<h1> <br> </h1><p>Текст здесь! Ещё.</p>"_s << u"<h1>"_s << u"</h1>"_s << false
                                   << u"Текст здесь!"_s << u"<h1> <br> </h1><p>Текст здесь! Ещё.</p>"_s;
    // The dot in "2.0" has no blank after it and so does not end the sentence.
    QTest::newRow("mark inside a word") << u"Версия 2.0 вышла! Потом"_s << QString() << QString() << false
                                        << u"Версия 2.0 вышла!"_s << u"Версия 2.0 вышла! Потом"_s;
    // Eleven words take 11 × 5 + 10 = 65 characters and twelve would take 71, over the title's
    // limit of 70.
    const QString words = QStringList(20, u"слово"_s).join(u' ');
    QTest::newRow("long sentence cut at word")
        << words << QString() << QString() << false << QStringList(11, u"слово"_s).join(u' ') << words;
    // The word ends exactly at the limit. The blank right after it shows that the word is
    // complete, so all 70 letters are kept.
    const QString blankAt70 = QString(70, u'д') + u" конец"_s;
    QTest::newRow("blank at 70") << blankAt70 << QString() << QString() << false << QString(70, u'д') << blankAt70;
    QTest::newRow("no blank") << QString(90, u'ж') << QString() << QString() << false << QString(70, u'ж')
                              << QString(90, u'ж');
}

void PublishTest::shouldSplitTitleFromDocument()
{
    QFETCH(QString, text);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(bool, keep);
    QFETCH(QString, title);
    QFETCH(QString, body);

    const TitledText split = splitTitle(text, open, close, keep);
    QCOMPARE(split.title, title);
    QCOMPARE(split.body, body);
}

void PublishTest::shouldParseDateStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("utc"); // empty: refused

    QTest::newRow("date") << u"2026-12-15"_s << u"2026-12-15T00:00:00Z"_s;
    QTest::newRow("minutes") << u"2026-12-15T08:00"_s << u"2026-12-15T08:00:00Z"_s;
    QTest::newRow("seconds") << u"2026-12-15T08:00:30"_s << u"2026-12-15T08:00:30Z"_s;
    QTest::newRow("Z") << u"2026-12-15T08:00:30Z"_s << u"2026-12-15T08:00:30Z"_s;
    QTest::newRow("east offset") << u"2026-12-15T08:00+03:00"_s << u"2026-12-15T05:00:00Z"_s;
    QTest::newRow("west offset") << u"2026-12-15T01:00-02:30"_s << u"2026-12-15T03:30:00Z"_s;
    // Going back three hours to UTC crosses midnight and the new year, so the whole date changes
    // and not just the hour.
    QTest::newRow("offset without colon") << u"2026-01-01T01:00+0300"_s << u"2025-12-31T22:00:00Z"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("no such day") << u"2026-02-30"_s << QString();
    QTest::newRow("hour 24") << u"2026-12-15T24:00"_s << QString();
    QTest::newRow("blank for T") << u"2026-12-15 08:00"_s << QString();
    QTest::newRow("other order") << u"15.12.2026"_s << QString();
    QTest::newRow("zone on a date") << u"2026-12-15Z"_s << QString();
    QTest::newRow("offset too large") << u"2026-12-15T08:00+24:00"_s << QString();
    QTest::newRow("short fields") << u"2026-1-5"_s << QString();
    QTest::newRow("trailing text") << u"2026-12-15T08:00 "_s << QString();
}

void PublishTest::shouldParseDateStart()
{
    QFETCH(QString, text);
    QFETCH(QString, utc);
    const std::optional<QDateTime> date = parseDateStart(text);
    // Acceptance is compared first. A date wrongly refused or accepted fails here, before the
    // value is looked at.
    QCOMPARE(date.has_value(), !utc.isEmpty());
    if (date)
        QCOMPARE(rfc3339(*date), utc);
}

void PublishTest::shouldParseDateStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seconds"); // 0: refused

    QTest::newRow("days") << u"1d"_s << qint64(86'400);
    QTest::newRow("hours") << u"12h"_s << qint64(43'200);
    QTest::newRow("minutes") << u"90m"_s << qint64(5'400);
    QTest::newRow("seconds") << u"45s"_s << qint64(45);
    QTest::newRow("day and a half") << u"1d12h"_s << qint64(129'600);
    QTest::newRow("three units") << u"1h30m15s"_s << qint64(5'415);
    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("zero") << u"0d"_s << qint64(0);
    // Refused although the total would be a whole day: each count has to be positive, not just the
    // sum.
    QTest::newRow("a zero count") << u"1d0h"_s << qint64(0);
    QTest::newRow("no count") << u"d"_s << qint64(0);
    QTest::newRow("no unit") << u"10"_s << qint64(0);
    QTest::newRow("units out of order") << u"1h1d"_s << qint64(0);
    QTest::newRow("unit twice") << u"1d1d"_s << qint64(0);
    QTest::newRow("negative") << u"-1d"_s << qint64(0);
    QTest::newRow("fraction") << u"1.5h"_s << qint64(0);
    QTest::newRow("unknown unit") << u"1w"_s << qint64(0);
    // The count itself fits in 64 bits; it is the multiplication by 86'400 that overflows and must
    // be noticed.
    QTest::newRow("overflow") << u"999999999999999999d"_s << qint64(0);
}

void PublishTest::shouldParseDateStep()
{
    QFETCH(QString, text);
    QFETCH(qint64, seconds);
    const std::optional<qint64> step = parseDateStep(text);
    QCOMPARE(step.value_or(0), seconds);
}

void PublishTest::shouldBuildRecordsOfBatch()
{
    RecordOptions options;
    options.headingOpen = u"<h1>"_s;
    options.headingClose = u"</h1>{br}"_s;
    options.dateStart = Start;
    // 36 hours, so that steps don't fall on whole days: two of them put the third document three
    // days after Start, on 18 December at 08:00.
    options.dateStepSeconds = 36 * 3600;
    options.status = u"future"_s;
    // One builder serves all three documents, because it remembers the slugs it gave out. With a
    // new builder for each, all three would be "novost".
    RecordBuilder builder(options);

    const QString doc = u"<h1>Новость</h1>\r\n<p>Текст.</p>\r\n"_s;
    const Record first = builder.build(0, 7, doc, { u"t"_s }, { u"c"_s });
    const Record second = builder.build(1, 8, doc);
    // A different title with the same slug: the exclamation mark is dropped, so it clashes with
    // the first two and gets number 3.
    const Record third = builder.build(2, 9, u"<h1>Новость!</h1>\r\n"_s);
    QCOMPARE(first.slug, u"novost"_s);
    QCOMPARE(second.slug, u"novost-2"_s);
    QCOMPARE(third.slug, u"novost-3"_s);
    QCOMPARE(first.body, u"<p>Текст.</p>\r\n"_s);
    QCOMPARE(third.title, u"Новость!"_s);
    QCOMPARE(second.seed, 8U);
    QCOMPARE(first.status, u"future"_s);
    QCOMPARE(first.tags, QStringList { u"t"_s });
    QCOMPARE(first.categories, QStringList { u"c"_s });
    QCOMPARE(rfc3339(first.date), u"2026-12-15T08:00:00Z"_s);
    QCOMPARE(rfc3339(third.date), u"2026-12-18T08:00:00Z"_s);

    // The last document must still have a four-digit year.
    QVERIFY(datesFit(Start, 86'400, 1'000));
    // 8'000 steps of 365 days are almost 7'995 years, which ends after the year 9999.
    QVERIFY(!datesFit(Start, 86'400 * 365, 8'000));
    // The product of step and index does not fit in 64 bits; the result has to be an invalid date
    // and not one wrapped round to some other year.
    QVERIFY(!dateAt(Start, 86'400, std::numeric_limits<qint64>::max()).isValid());

    // Case is ignored on input, and the lower-case form is what comes back.
    QCOMPARE(parseStatus(u"Publish"_s), std::optional<QString>(u"publish"_s));
    QVERIFY(!parseStatus(u"private"_s));
}

void PublishTest::shouldSplitTerms_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("terms");

    // Blanks around a term are trimmed and the empty terms between or after separators are
    // dropped, so neighbouring separators do no harm.
    QTest::newRow("both separators") << u" мир; война ,,труд ;"_s << QStringList { u"мир"_s, u"война"_s, u"труд"_s };
    QTest::newRow("inner blank kept") << u"новый год"_s << QStringList { u"новый год"_s };
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("separators only") << u" ; , "_s << QStringList();
}

void PublishTest::shouldSplitTerms()
{
    QFETCH(QString, cell);
    QFETCH(QStringList, terms);
    QCOMPARE(splitTerms(cell), terms);
}

void PublishTest::shouldNameFormatsAndFiles()
{
    const QStringList names = formatNames();
    QCOMPARE(names, (QStringList { u"text"_s, u"html"_s, u"hugo"_s, u"jsonl"_s, u"wordpress-csv"_s, u"wxr"_s }));
    // Goes from name to format and back, in capitals on the way in: reading a name ignores case,
    // writing it gives the listed form.
    for (const QString &name : names)
        QCOMPARE(formatName(formatFromName(name.toUpper()).value()), name);
    QVERIFY(!formatFromName(u"csv"_s));

    Record r;
    r.slug = u"novost-2"_s;
    // Text keeps the file name it is given, while the two page formats are named after the slug
    // and ignore it.
    QCOMPARE(recordFileName(Format::Text, r, u"0001.txt"_s), u"0001.txt"_s);
    QCOMPARE(recordFileName(Format::Html, r, u"0001.txt"_s), u"novost-2.html"_s);
    QCOMPARE(recordFileName(Format::Hugo, r, u"0001.txt"_s), u"novost-2.html"_s);
    QCOMPARE(batchFileName(Format::Jsonl), u"documents.jsonl"_s);
    QCOMPARE(batchFileName(Format::WordpressCsv), u"documents.csv"_s);
    QCOMPARE(batchFileName(Format::Wxr, 2), u"documents-2.xml"_s);
}

void PublishTest::shouldWriteJsonLines()
{
    const QList<Record> all = records();
    QByteArray file;
    for (const Record &r : all)
        file += jsonlLine(r);
    QVERIFY(file.endsWith('\n'));
    // The last line end is cut off first, or split() would add an empty line. The count compared
    // next also proves that line ends inside a body were escaped, since a raw one would make an
    // extra line.
    const QList<QByteArray> lines = file.chopped(1).split('\n');
    QCOMPARE(lines.size(), all.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(lines[i], &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject object = json.object();
        const Record &r = all[i];
        QCOMPARE(object.value(u"index"_s).toInteger(), r.index);
        QCOMPARE(object.value(u"seed"_s).toInteger(), qint64(r.seed));
        QCOMPARE(object.value(u"title"_s).toString(), r.title);
        QCOMPARE(object.value(u"slug"_s).toString(), r.slug);
        QCOMPARE(object.value(u"date"_s).toString(), rfc3339(r.date));
        QCOMPARE(object.value(u"status"_s).toString(), r.status);
        QCOMPARE(object.value(u"tags"_s).toVariant().toStringList(), r.tags);
        QCOMPARE(object.value(u"categories"_s).toVariant().toStringList(), r.categories);
        QString body = r.body;
        // A lone surrogate has no UTF-8 form, so the writer is expected to drop it. The control
        // character and CR LF stay in the expected text, as JSON can carry them as escapes.
        body.remove(QChar(0xD800));
        QCOMPARE(object.value(u"body"_s).toString(), body);
    }
}

void PublishTest::shouldWriteWordpressCsv()
{
    const QList<Record> all = records();
    const std::optional<QList<QStringList>> rows = readCsv(QString::fromUtf8(wordpressCsv(all)));
    QVERIFY(rows);
    QCOMPARE(rows->size(), all.size() + 1);
    QCOMPARE(rows->front(),
        (QStringList { u"post_title"_s, u"post_name"_s, u"post_content"_s, u"post_date"_s, u"post_status"_s,
            u"post_tag"_s, u"post_category"_s }));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Record &r = all[i];
        QString body = r.body;
        body.remove(QChar(0xD800));
        // Tags are joined with a semicolon, which leaves the comma inside "война, мир" as part of
        // the tag.
        const QStringList expected = { r.title, r.slug, body, r.date.toString(u"yyyy-MM-dd HH:mm:ss"_s), r.status,
            u"мир;война, мир"_s, u"Новости"_s };
        // Row 0 is the header, so record i is found in row i + 1.
        QCOMPARE(rows->at(i + 1), expected);
    }
    QCOMPARE(rows->at(1).at(3), u"2026-12-15 08:00:00"_s);
}

void PublishTest::shouldWriteWellFormedWxr()
{
    const QList<Record> all = records();
    // Two records to a file: the three make one file of two and one of one.
    const QList<QByteArray> files = wxrChunks(all, 2);
    QCOMPARE(files.size(), 2);

    QList<WxrItem> items;
    for (const QByteArray &bytes : files) {
        const WxrFile file = readWxr(bytes);
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QCOMPARE(file.version, u"1.2"_s);
        QCOMPARE(file.channelTitle, u"Lorewind2"_s);
        // Looked for in the bytes, because readWxr does not report which namespaces a file
        // declares.
        QVERIFY(bytes.contains("xmlns:excerpt=") && bytes.contains("xmlns:wfw="));
        // Joined in file order, so that item i can be compared with record i across the split.
        items += file.items;
    }
    QCOMPARE(items.size(), all.size());

    for (qsizetype i = 0; i < items.size(); ++i) {
        const Record &r = all[i];
        const QHash<QString, QString> &e = items[i].elements;
        // Presence is checked separately because value() gives an empty string for an absent name:
        // without this, a file lacking excerpt:encoded would pass the comparison with an empty
        // text below.
        for (const char *name : { "title", "dc:creator", "content:encoded", "excerpt:encoded", "wp:post_id",
                 "wp:post_date", "wp:post_date_gmt", "wp:post_name", "wp:status", "wp:post_type" })
            QVERIFY2(e.contains(QString::fromLatin1(name)), name);
        QCOMPARE(e.value(u"title"_s), r.title);
        QCOMPARE(e.value(u"dc:creator"_s), u"admin"_s);
        QCOMPARE(e.value(u"excerpt:encoded"_s), QString());
        // Ids start at 1 and continue through the files, so the one item of the second file has id
        // 3.
        QCOMPARE(e.value(u"wp:post_id"_s), QString::number(r.index + 1));
        QCOMPARE(e.value(u"wp:post_date"_s), r.date.toString(u"yyyy-MM-dd HH:mm:ss"_s));
        // The record's date is in UTC, so local and GMT time are the same text.
        QCOMPARE(e.value(u"wp:post_date_gmt"_s), e.value(u"wp:post_date"_s));
        QCOMPARE(e.value(u"wp:post_name"_s), r.slug);
        QCOMPARE(e.value(u"wp:status"_s), u"publish"_s);
        QCOMPARE(e.value(u"wp:post_type"_s), u"post"_s);
        // Categories come before tags, each with a slug of its own name. The tag with a comma
        // remains one term, with the slug "vojna-mir".
        QCOMPARE(items[i].terms,
            (QStringList { u"category|novosti|Новости"_s, u"post_tag|mir|мир"_s, u"post_tag|vojna-mir|война, мир"_s }));
    }
    QCOMPARE(items[0].elements.value(u"content:encoded"_s), hostileBodyInXml());
    QCOMPARE(items[1].elements.value(u"content:encoded"_s), u"<p>Два.</p>\n"_s);

    // No records still make one importable file.
    const QList<QByteArray> empty = wxrChunks({}, 2);
    QCOMPARE(empty.size(), 1);
    QVERIFY(readWxr(empty.front()).error.isEmpty());
}

void PublishTest::shouldQuoteHugoFrontMatter()
{
    // The title gathers what would change the meaning of unquoted YAML: a colon with a blank,
    // quotes, a backslash, a control character, " #" and brackets. The body has a line "---" that
    // looks like the end of the front matter.
    Record r = record(0, u"Он сказал: \"да\" \\ нет\x01 — # [x]"_s, u"<p>Текст\r\n---\r\n</p>\r\n"_s);
    r.status = u"draft"_s;
    const QString file = QString::fromUtf8(hugoFile(r));
    QVERIFY(!file.contains(u'\r'));

    const QStringList lines = file.split(u'\n');
    QCOMPARE(lines.front(), u"---"_s);
    // The search starts after the opening line and takes the first match, so the "---" in the body
    // is not mistaken for it. Index 7 means six lines between the two marks, one for each key
    // checked below.
    const qsizetype end = lines.indexOf(u"---"_s, 1);
    QCOMPARE(end, 7);
    QHash<QString, QString> values;
    for (qsizetype i = 1; i < end; ++i) {
        // The first ": " on the line ends the key; the one inside the title comes later and stays
        // in the value.
        const qsizetype colon = lines[i].indexOf(u": "_s);
        QVERIFY2(colon > 0, qPrintable(lines[i]));
        values.insert(lines[i].left(colon), lines[i].mid(colon + 2));
    }
    QCOMPARE(readYamlQuoted(values.value(u"title"_s)), std::optional<QString>(r.title));
    QCOMPARE(readYamlQuoted(values.value(u"date"_s)), std::optional<QString>(u"2026-12-15T08:00:00Z"_s));
    QCOMPARE(readYamlQuoted(values.value(u"slug"_s)), std::optional<QString>(r.slug));
    QCOMPARE(values.value(u"draft"_s), u"true"_s);
    QCOMPARE(values.value(u"tags"_s), u"[\"мир\", \"война, мир\"]"_s);
    QCOMPARE(values.value(u"categories"_s), u"[\"Новости\"]"_s);
    // The body follows the closing mark directly, with its own "---" kept and CR LF turned into
    // LF. Splitting and joining on LF loses nothing, so the comparison is exact.
    QCOMPARE(lines.mid(end + 1).join(u'\n'), u"<p>Текст\n---\n</p>\n"_s);

    // A post dated ahead is not a draft, so the status "future" must not set the flag.
    r.status = u"future"_s;
    QVERIFY(hugoFile(r).contains("\ndraft: false\n"));
}

void PublishTest::shouldWriteHtmlPage()
{
    // The title and the body are treated differently: the title is plain text and must be escaped,
    // the body is already HTML and goes into the page byte for byte.
    const Record r = record(0, u"A <b> & \"c\""_s, u"<p>Тело</p>\r\n"_s);
    const QByteArray page = htmlPage(r);
    QVERIFY(page.startsWith("<!doctype html>\r\n<html lang=\"ru\">"));
    QVERIFY(page.contains("<meta charset=\"utf-8\">"));
    QVERIFY(page.contains("<title>A &lt;b&gt; &amp; &quot;c&quot;</title>"));
    QVERIFY(page.contains("<body>\r\n" + r.body.toUtf8() + "</body>\r\n</html>\r\n"));
}

// Runs the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(PublishTest)
#include "tst_publish.moc"
