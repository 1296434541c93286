// Batches published in the import formats: every file listed whole in the manifest and made again byte for
// byte, the records' dates and terms, hostile text that still gives well-formed files (and a site that Hugo
// builds), values that are refused before anything is written, and a stop that leaves whole files.

#include "batch/manifest.h"
#include "clifixture.h"
#include "manifestcheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Two columns of terms; rows 0, 1, 2 for documents 0, 1, 2, then again from row 0.
const QByteArray Keywords = "город;метки;рубрика\r\nМосква;чай, кофе;Напитки\r\nТверь;\"хлеб; сыр\";Еда\r\n"
                            "Казань;;\r\n";

// The rows of an RFC 4180 file: quoted fields may hold commas, CR LF and doubled quotes.
QList<QStringList> csvRows(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

// Every item of a WXR file, as its title and content; an empty list and error set when the XML is not
// well-formed.
QList<std::pair<QString, QString>> wxrItems(const QByteArray &xml, QString &error)
{
    QList<std::pair<QString, QString>> items;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"item")
            items.append(std::pair<QString, QString>());
        else if (reader.isStartElement() && reader.name() == u"title" && !items.isEmpty())
            items.last().first = reader.readElementText();
        else if (reader.isStartElement() && reader.qualifiedName() == u"content:encoded")
            items.last().second = reader.readElementText();
    }
    if (reader.hasError())
        error = reader.errorString();
    return items;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Every file of a folder but the manifest, byte for byte.
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    for (const QString &name : filesIn(folder))
        if (!name.startsWith(u"manifest"_s))
            contents.insert(name, testfiles::readBytes(folder + u'/' + name));
    return contents;
}

// A template (UTF-8 with its mark) whose heading and lines hold what breaks formats that do not escape: CDATA's end,
// markup characters, quotes, control characters and a line separator.
void writeHostileBases(const PortableCopy &copy)
{
    const QString templ = u"Цена <b>\"A&B\"</b> ]]> 'x' \u0001\u000B\u2028 {noun/1}.cat1\r\n"
                          u"В тексте ]]> и ]]]]> и <script>&amp; \u0007 {noun/1}.cat2\r\n"_s;
    QDir(copy.baseFolder()).removeRecursively();
    QDir().mkpath(copy.baseFolder());
    QVERIFY(testfiles::writeBytes(copy.baseFolder() + u"shablon.txt"_s, "\xEF\xBB\xBF" + templ.toUtf8()));
    QVERIFY(testfiles::writeBytes(copy.baseFolder() + u"noun.txt"_s, "\xEF\xBB\xBFдом\r\nсад & огород\r\n\"луг\"\r\n"));
}

QStringList batchArguments(const QString &format, const QString &out)
{
    return { u"generate"_s, u"--seed"_s, u"11"_s, u"--count"_s, u"5"_s, u"--length"_s, u"1500"_s, u"--out"_s, out,
        u"--export"_s, format, u"--no-history"_s, u"--quiet"_s };
}

} // namespace

class TestCliExport : public QObject
{
    Q_OBJECT

private slots:
    // Each format: the files are those the manifest lists, each whole; regeneration verifies them, makes them
    // again byte for byte elsewhere, and finds a file changed afterwards.
    void everyFormatIsListedWholeAndMadeAgain_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("batchFiles"); // besides one page per document
        QTest::newRow("html") << u"html"_s << QStringList();
        QTest::newRow("hugo") << u"hugo"_s << QStringList();
        QTest::newRow("jsonl") << u"jsonl"_s << QStringList { u"documents.jsonl"_s };
        QTest::newRow("wordpress-csv") << u"wordpress-csv"_s << QStringList { u"documents.csv"_s };
        QTest::newRow("wxr") << u"wxr"_s
                             << QStringList { u"documents-1.xml"_s, u"documents-2.xml"_s, u"documents-3.xml"_s };
    }
    void everyFormatIsListedWholeAndMadeAgain()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, batchFiles);
        PortableCopy copy;
        QVERIFY(testfiles::writeBytes(copy.folder() + u"keywords.csv"_s, Keywords));
        const CliRun batch = copy.run(batchArguments(format, u"out"_s)
            + QStringList { u"--wxr-items"_s, u"2"_s, u"--data"_s, u"keywords.csv"_s, u"--tags-column"_s, u"метки"_s,
                u"--category-column"_s, u"рубрика"_s, u"--date-start"_s, u"2026-12-15T08:00+03:00"_s, u"--date-step"_s,
                u"1d12h"_s, u"--status"_s, u"publish"_s });
        QVERIFY2(batch.exitCode == 0, batch.err.constData());
        const QString out = copy.folder() + u"out"_s;
        QCOMPARE(checkAgainstManifest(out), QString());
        const std::optional<lw::Manifest> manifest = readManifest(out + u"/manifest.json"_s);
        QCOMPARE(manifest->documents.size(), 5);
        QCOMPARE(manifest->exported->format, format);
        QCOMPARE(manifest->exported->dateStart, u"2026-12-15T05:00:00Z"_s);
        QCOMPARE(manifest->exported->dateStep, 129600);
        QStringList listed;
        for (const lw::ManifestExportFile &file : manifest->exported->files)
            listed << file.file;
        QCOMPARE(listed, batchFiles);
        if (batchFiles.isEmpty())
            QCOMPARE(filesIn(out).size(), 6); // a page per document and the manifest

        QCOMPARE(copy.run({ u"regenerate"_s, u"out/manifest.json"_s, u"--verify"_s }).exitCode, 0);
        const CliRun again = copy.run({ u"regenerate"_s, u"out/manifest.json"_s, u"--out"_s, u"again"_s });
        QVERIFY2(again.exitCode == 0, again.err.constData());
        QCOMPARE(contentsOf(copy.folder() + u"again"_s), contentsOf(out));

        const QString changed = out + u'/' + manifest->documents.last().file;
        QVERIFY(testfiles::writeBytes(changed, testfiles::readBytes(changed) + "x"));
        const CliRun verify = copy.run({ u"regenerate"_s, u"out/manifest.json"_s, u"--verify"_s });
        QCOMPARE(verify.exitCode, 1);
        QVERIFY2(verify.err.contains(manifest->documents.last().file.toUtf8()), verify.err.constData());
    }

    // The JSON Lines fields, in order, with each document's date and its data row's terms; the CSV columns
    // WordPress importers take, the same values in them.
    void recordsCarryTheirDatesAndTerms()
    {
        PortableCopy copy;
        QVERIFY(testfiles::writeBytes(copy.folder() + u"keywords.csv"_s, Keywords));
        const QStringList options { u"--data"_s, u"keywords.csv"_s, u"--tags-column"_s, u"МЕТКИ"_s,
            u"--category-column"_s, u"рубрика"_s, u"--date-start"_s, u"2026-03-01"_s, u"--date-step"_s, u"90m"_s };
        QCOMPARE(copy.run(batchArguments(u"jsonl"_s, u"j"_s) + options).exitCode, 0);
        QCOMPARE(copy.run(batchArguments(u"wordpress-csv"_s, u"c"_s) + options).exitCode, 0);

        const QList<QByteArray> lines = testfiles::readBytes(copy.folder() + u"j/documents.jsonl"_s).split('\n');
        QCOMPARE(lines.size(), 6); // five lines, each ending in LF
        QVERIFY(lines.last().isEmpty());
        const QList<QStringList> rows
            = csvRows(QString::fromUtf8(testfiles::readBytes(copy.folder() + u"c/documents.csv"_s)));
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0],
            (QStringList { u"post_title"_s, u"post_name"_s, u"post_content"_s, u"post_date"_s, u"post_status"_s,
                u"post_tag"_s, u"post_category"_s }));
        const QStringList tags[] = { { u"чай"_s, u"кофе"_s }, { u"хлеб"_s, u"сыр"_s }, {} };
        const QStringList categories[] = { { u"Напитки"_s }, { u"Еда"_s }, {} };
        const QStringList dates { u"2026-03-01T00:00:00Z"_s, u"2026-03-01T01:30:00Z"_s, u"2026-03-01T03:00:00Z"_s,
            u"2026-03-01T04:30:00Z"_s, u"2026-03-01T06:00:00Z"_s };
        for (int k = 0; k < 5; ++k) {
            const QJsonObject record = QJsonDocument::fromJson(lines[k]).object();
            QCOMPARE(record.keys().size(), 9);
            QVERIFY(lines[k].startsWith("{\"index\":" + QByteArray::number(k) + ",\"seed\":"));
            QCOMPARE(record.value(u"date"_s).toString(), dates[k]);
            QCOMPARE(record.value(u"status"_s).toString(), u"draft"_s);
            QCOMPARE(record.value(u"tags"_s).toVariant().toStringList(), tags[k % 3]);
            QCOMPARE(record.value(u"categories"_s).toVariant().toStringList(), categories[k % 3]);
            QVERIFY(!record.value(u"title"_s).toString().isEmpty());
            const QStringList &row = rows[k + 1];
            QCOMPARE(row.size(), 7);
            QCOMPARE(row[0], record.value(u"title"_s).toString());
            QCOMPARE(row[1], record.value(u"slug"_s).toString());
            QCOMPARE(row[2], record.value(u"body"_s).toString());
            QCOMPARE(row[3], QString(dates[k]).replace(u'T', u' ').remove(u'Z'));
            QCOMPARE(row[5], tags[k % 3].join(u';'));
            QCOMPARE(row[6], categories[k % 3].join(u';'));
        }
    }

    // Titles and bodies holding "]]>", markup characters, quotes and control characters: the XML is still
    // well-formed (each "]]>" kept as text), JSON and CSV read back to the same title, and Hugo builds a page
    // for every document.
    void hostileTextGivesWellFormedFiles()
    {
        PortableCopy copy;
        writeHostileBases(copy);
        for (const QString &format : { u"jsonl"_s, u"wordpress-csv"_s, u"wxr"_s, u"hugo"_s, u"html"_s }) {
            const CliRun run = copy.run(batchArguments(format, format)
                + QStringList { u"--status"_s, u"publish"_s, u"--date-start"_s, u"2020-01-01"_s });
            QVERIFY2(run.exitCode == 0, run.err.constData());
        }
        const QList<QByteArray> lines = testfiles::readBytes(copy.folder() + u"jsonl/documents.jsonl"_s).split('\n');
        const QString title = QJsonDocument::fromJson(lines[0]).object().value(u"title"_s).toString();
        QVERIFY2(title.contains(u"\"A&B\" ]]> 'x'"_s), qPrintable(title));

        const QList<QStringList> rows
            = csvRows(QString::fromUtf8(testfiles::readBytes(copy.folder() + u"wordpress-csv/documents.csv"_s)));
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[1][0], title);

        QString error;
        const auto items = wxrItems(testfiles::readBytes(copy.folder() + u"wxr/documents-1.xml"_s), error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(items.size(), 5);
        QVERIFY(items[0].second.contains(u"В тексте ]]> и ]]]]> и <script>&amp;"_s));
        QVERIFY(!items[0].second.contains(QChar(7))); // not an XML character: left out

        // The pages as content of a Hugo site; Hugo needs its own dependency-free site skeleton only.
        const QString hugo = QStandardPaths::findExecutable(u"hugo"_s);
        QVERIFY2(!hugo.isEmpty(), "hugo is not installed (the README's test command installs it)");
        const QString site = copy.folder() + u"site/"_s;
        QVERIFY(QDir().mkpath(site + u"content/posts"_s));
        QVERIFY(QDir().mkpath(site + u"layouts/_default"_s));
        QVERIFY(testfiles::writeBytes(site + u"hugo.toml"_s,
            "baseURL = \"http://localhost/\"\ntitle = \"t\"\n"
            "disableKinds = [\"taxonomy\", \"term\", \"RSS\", \"sitemap\", \"robotsTXT\", \"404\"]\n"));
        QVERIFY(testfiles::writeBytes(
            site + u"layouts/_default/single.html"_s, "<!doctype html><title>{{ .Title }}</title>{{ .Content }}\n"));
        QVERIFY(
            testfiles::writeBytes(site + u"layouts/_default/list.html"_s, "{{ range .Pages }}{{ .Title }}{{ end }}\n"));
        const std::optional<lw::Manifest> manifest = readManifest(copy.folder() + u"hugo/manifest.json"_s);
        for (const lw::ManifestDocument &document : manifest->documents)
            QVERIFY(
                QFile::copy(copy.folder() + u"hugo/"_s + document.file, site + u"content/posts/"_s + document.file));
        QProcess build;
        build.start(hugo, { u"--source"_s, site, u"--quiet"_s });
        QVERIFY(build.waitForFinished(60'000));
        QVERIFY2(build.exitCode() == 0, build.readAllStandardError().constData());
        for (const lw::ManifestDocument &document : manifest->documents) {
            const QByteArray page = testfiles::readBytes(site + u"public/posts/"_s + document.slug + u"/index.html"_s);
            // The title without its tags, escaped once by Hugo.
            QVERIFY2(page.contains("<title>Цена &#34;A&amp;B&#34; ]]&gt; &#39;x&#39;"), page.left(300).constData());
        }
    }

    // Every value that cannot be used is refused with the valid ones named, exit 2 and nothing written.
    void badValuesAreRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("format") << QStringList { u"--export"_s, u"pdf"_s }
                                << u"the formats are text, html, hugo, jsonl, wordpress-csv, wxr"_s;
        QTest::newRow("date start") << QStringList { u"--export"_s, u"wxr"_s, u"--date-start"_s, u"15.12.2026"_s }
                                    << u"give a date such as 2026-12-15"_s;
        QTest::newRow("no such day") << QStringList { u"--export"_s, u"html"_s, u"--date-start"_s, u"2026-02-30"_s }
                                     << u"give a date such as"_s;
        QTest::newRow("date step") << QStringList { u"--export"_s, u"jsonl"_s, u"--date-step"_s, u"1w"_s }
                                   << u"such as 1d, 6h, 30m or 1h30m"_s;
        QTest::newRow("zero step") << QStringList { u"--export"_s, u"jsonl"_s, u"--date-step"_s, u"0m"_s }
                                   << u"such as 1d, 6h, 30m or 1h30m"_s;
        QTest::newRow("status") << QStringList { u"--export"_s, u"wxr"_s, u"--status"_s, u"private"_s }
                                << u"the statuses are draft, publish, future"_s;
        QTest::newRow("wxr items") << QStringList { u"--export"_s, u"wxr"_s, u"--wxr-items"_s, u"0"_s }
                                   << u"from 1 to 1000000"_s;
        QTest::newRow("column without data") << QStringList { u"--export"_s, u"wxr"_s, u"--tags-column"_s, u"метки"_s }
                                             << u"needs a data file (--data FILE)"_s;
        QTest::newRow("column not in data")
            << QStringList { u"--export"_s, u"wxr"_s, u"--data"_s, u"keywords.csv"_s, u"--category-column"_s, u"тег"_s }
            << u"no column \"тег\"; its columns: город, метки, рубрика"_s;
        QTest::newRow("dates past 9999") << QStringList { u"--export"_s, u"jsonl"_s, u"--date-start"_s, u"9999-12-30"_s,
            u"--date-step"_s, u"1d"_s } << u"beyond the year 9999"_s;
        QTest::newRow("record option for text") << QStringList { u"--status"_s, u"publish"_s }
                                                << u"--status needs --export with a format other than text"_s;
        QTest::newRow("encoding") << QStringList { u"--export"_s, u"html"_s, u"--encoding"_s, u"windows-1251"_s }
                                  << u"UTF-8 only"_s;
        QTest::newRow("name") << QStringList { u"--export"_s, u"html"_s, u"--name"_s, u"a-{index}.html"_s }
                              << u"--name names text files only"_s;
        QTest::newRow("share") << QStringList { u"--export"_s, u"jsonl"_s, u"--shard"_s, u"1/2"_s }
                               << u"cannot be split into shares"_s;
    }
    void badValuesAreRefusedAndNothingIsWritten()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        PortableCopy copy;
        QVERIFY(testfiles::writeBytes(copy.folder() + u"keywords.csv"_s, Keywords));
        const CliRun run = copy.run(
            QStringList { u"generate"_s, u"--count"_s, u"3"_s, u"--out"_s, u"o"_s, u"--no-history"_s } + arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(!QFileInfo::exists(copy.folder() + u"o"_s));
    }

    // A folder holding pages of another batch is not written over; the same batch again needs no option.
    void aFolderOfOtherPagesIsRefused()
    {
        PortableCopy copy;
        QVERIFY(QDir().mkpath(copy.folder() + u"o"_s));
        QVERIFY(testfiles::writeBytes(copy.folder() + u"o/about-us.html"_s, "mine"));
        const CliRun refused = copy.run(batchArguments(u"html"_s, u"o"_s));
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains("about-us.html"), refused.err.constData());
        QCOMPARE(testfiles::readBytes(copy.folder() + u"o/about-us.html"_s), QByteArray("mine"));

        QCOMPARE(copy.run(batchArguments(u"jsonl"_s, u"j"_s)).exitCode, 0);
        QCOMPARE(copy.run(batchArguments(u"jsonl"_s, u"j"_s)).exitCode, 0);
        QCOMPARE(copy.run(batchArguments(u"wxr"_s, u"j"_s)).exitCode, 2); // another batch's manifest
    }

    // Ctrl+C during a batch written into one file: the file appears whole, with the records of the documents
    // before the first one missing, exactly those the manifest lists.
    void aStoppedBatchLeavesAWholeFileOfWhatItListed()
    {
        PortableCopy copy;
        RunningBatch batch(copy,
            { u"generate"_s, u"--seed"_s, u"3"_s, u"--count"_s, u"100000"_s, u"--length"_s, u"3000"_s, u"--out"_s,
                u"big"_s, u"--export"_s, u"jsonl"_s, u"--jobs"_s, u"2"_s, u"--no-history"_s, u"--quiet"_s });
        QTRY_VERIFY_WITH_TIMEOUT(
            lw::documentsFromJournal(testfiles::readBytes(copy.folder() + u"big/manifest.journal"_s)).size() >= 20,
            60'000);
        batch.signal(SIGINT);
        QCOMPARE(batch.waitForExit(10'000), 130);
        QCOMPARE(checkAgainstManifest(copy.folder() + u"big"_s), QString());
        const std::optional<lw::Manifest> manifest = readManifest(copy.folder() + u"big/manifest.json"_s);
        QCOMPARE(manifest->state, u"stopped"_s);
        for (qsizetype i = 0; i < manifest->documents.size(); ++i)
            QCOMPARE(manifest->documents[i].index, i);
        const QByteArray file = testfiles::readBytes(copy.folder() + u"big/documents.jsonl"_s);
        QCOMPARE(file.count('\n'), manifest->documents.size());

        const CliRun verify = copy.run({ u"regenerate"_s, u"big/manifest.json"_s, u"--verify"_s });
        QCOMPARE(verify.exitCode, 1); // incomplete, but every record and the file compare
        QVERIFY2(!verify.err.contains("differ"), verify.err.constData());
        QVERIFY2(verify.err.contains("incomplete"), verify.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cliexport.moc"
