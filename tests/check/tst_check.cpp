// The check of a base folder: every kind of problem at its line, the summaries of the bases, the variety,
// and the report's text and JSON forms; and the check's own faster copies of the generator's rules, run
// on the same lines and folders as the generator's.

#include "check/basecheck.h"
#include "check/rawlines.h"
#include "check/reportformat.h"
#include "checkfixture.h"
#include "generator/lineformat.h"
#include "text/filelookup.h"
#include "text/linesplit.h"
#include "text/textfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

QStringList keys(const QList<ExpectedProblem> &problems)
{
    QStringList result;
    for (const ExpectedProblem &p : problems)
        result.append(u"%1:%2 %3 %4"_s.arg(p.file).arg(p.line).arg(p.severity, p.code));
    result.sort();
    return result;
}

QStringList keys(const QList<lw::check::Problem> &problems)
{
    QList<ExpectedProblem> converted;
    for (const lw::check::Problem &p : problems)
        converted.append({ p.file, p.line, lw::check::severityName(p.severity), p.code });
    return keys(converted);
}

lw::check::Report check(
    const QString &folder, bool headingsFilled = true, std::shared_ptr<const lw::DataTable> data = nullptr)
{
    lw::check::Options options;
    options.folder = folder.endsWith(u'/') ? folder : folder + u'/';
    options.headingsFilled = headingsFilled;
    options.data = std::move(data);
    return lw::check::checkBases(options);
}

// "file:line severity code" of each problem, in the report's order.
QStringList problemLines(const lw::check::Report &report)
{
    QStringList found;
    for (const lw::check::Problem &p : report.problems)
        found.append(u"%1:%2 %3 %4"_s.arg(p.file).arg(p.line).arg(lw::check::severityName(p.severity), p.code));
    return found;
}

void writeUtf8(const QString &path, const QString &text)
{
    QVERIFY(testfiles::writeBytes(path, "\xEF\xBB\xBF" + text.toUtf8()));
}

// The text as a base file of the encoding: "windows-1251" (no mark), "utf-8" or "utf-16le" (with their marks).
QByteArray encoded(const QString &text, const QString &encoding)
{
    if (encoding == u"utf-8")
        return "\xEF\xBB\xBF" + text.toUtf8();
    if (encoding == u"utf-16le")
        return "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray bytes;
    lw::encodeWindows1251(text, bytes);
    return bytes;
}

// How each line of a text is read: "line: category", "line: bad tag" or "line: untagged".
QString readingOf(const QString &line, bool tagged, bool categorized, int category)
{
    return line + u": "_s + (categorized ? QString::number(category) : tagged ? u"bad tag"_s : u"untagged"_s);
}

// The lines of a text as the generator reads them: forEachLine, splitTaggedLine and lineCategory.
QStringList generatorReading(const QString &text)
{
    QStringList lines;
    lw::forEachLine(lw::untilNul(text), [&](QStringView line) {
        int category = 0;
        const bool categorized = lw::lineCategory(line, &category);
        lines.append(readingOf(line.toString(), lw::splitTaggedLine(line).tagged, categorized, category));
    });
    return lines;
}

// The same as the check reads them, in place from Windows-1251 bytes or UTF-16.
template <typename Char> QStringList checkReading(const Char *data, qsizetype size)
{
    QStringList lines;
    lw::check::forEachRawLine(data, size, [&](const Char *line, qsizetype length) {
        const qsizetype marker = lw::check::findCategoryMarker(line, length);
        int category = 0;
        const bool categorized
            = marker >= 0 && lw::check::tagCategory(line + marker + 4, length - marker - 4, &category);
        const QString text = sizeof(Char) == 1 ? lw::decodeWindows1251(reinterpret_cast<const char *>(line), length)
                                               : QString(reinterpret_cast<const QChar *>(line), length);
        lines.append(readingOf(text, marker >= 0, categorized, category));
    });
    return lines;
}

// Files made under their exact bytes (QTemporaryDir cannot remove a name that is not UTF-8), removed at the
// end of the scope.
class RawFiles
{
public:
    explicit RawFiles(const QString &folder)
        : m_folder(testfiles::native(folder))
    {
    }
    ~RawFiles()
    {
        for (const QByteArray &name : std::as_const(m_names))
            ::unlink((m_folder + name).constData());
    }
    RawFiles(const RawFiles &) = delete;
    RawFiles &operator=(const RawFiles &) = delete;
    bool create(const QByteArray &name, const QByteArray &bytes)
    {
        m_names.append(name);
        const int fd = ::open((m_folder + name).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        return ::close(fd) == 0 && written;
    }

private:
    QByteArray m_folder;
    QList<QByteArray> m_names;
};

} // namespace

class TestCheck : public QObject
{
    Q_OBJECT

private slots:
    void everyKindOfProblemAtItsLine()
    {
        if (geteuid() != 0)
            QSKIP("a FIFO and a folder named .txt are made; run as root like the rest of the suite");
        QTemporaryDir dir;
        const QList<ExpectedProblem> expected = writeProblemFolder(dir.path() + u'/');
        const lw::check::Report report = check(dir.path());
        QCOMPARE(keys(report.problems).join(u'\n'), keys(expected).join(u'\n'));
        QCOMPARE(report.errors(), 7);

        // The messages say what the generator does.
        const auto find = [&](const QString &code, int line) {
            for (const lw::check::Problem &p : report.problems)
                if (p.code == code && p.line == line)
                    return p.message;
            return QString();
        };
        QVERIFY(find(u"missing-category"_s, 3).contains(u"picks from category 2 instead"_s));
        QVERIFY(find(u"cycle"_s, 1).contains(u"loop/1 → loop/1"_s));
        QVERIFY(find(u"duplicate-line"_s, 10).contains(u"line 9"_s));

        // As a compiler writes them, and as JSON with the same problems.
        const QString text = lw::check::formatText(report);
        QVERIFY2(text.contains(u"shablon.txt:2: error: the macro {missing/1} names the base \"missing\""_s),
            qPrintable(text));
        QVERIFY(text.contains(u"7 errors"_s));
        const QJsonObject json = QJsonDocument::fromJson(lw::check::formatJson(report)).object();
        QCOMPARE(json.value(u"problems").toArray().size(), report.problems.size());
        QCOMPARE(json.value(u"errors").toInt(), 7);
        ::unlink(testfiles::native(dir.path() + u'/').append("\xC0\xE1\xE2.txt").constData()); // QDir cannot name it
    }

    void theSampleBasesAreClean()
    {
        const lw::check::Report report = check(QStringLiteral(LW_SAMPLE_BASES));
        QCOMPARE(keys(report.problems), QStringList());
        QCOMPARE(report.bases.size(), 7);
        QVERIFY(!report.variety.isEmpty());
    }

    void summariesOfTheBases()
    {
        QTemporaryDir dir;
        QVERIFY(testfiles::writeBytes(dir.filePath(u"shablon.txt"_s), "a.cat1\nb.cat2\nc.cat2\nfree\n"));
        static const char utf16[] = "\xFF\xFEx\0.\0c\0a\0t\0001\0\r\0\n\0y\0\r\0";
        QVERIFY(testfiles::writeBytes(dir.filePath(u"mixed.txt"_s), QByteArray(utf16, sizeof utf16 - 1)));
        const lw::check::Report report = check(dir.path());
        QCOMPARE(report.bases.size(), 2);
        for (const lw::check::BaseSummary &base : report.bases) {
            if (base.name == u"shablon") {
                QCOMPARE(base.encoding, u"windows-1251"_s);
                QCOMPARE(base.lineBreaks, u"LF"_s);
                QCOMPARE(base.lineCount, 4);
                QCOMPARE(base.categories, (QMap<int, int> { { 1, 1 }, { 2, 2 } }));
                QCOMPARE(base.untaggedLines, 1);
            } else {
                QCOMPARE(base.encoding, u"utf-16le"_s);
                QCOMPARE(base.lineBreaks, u"mixed"_s);
                QCOMPARE(base.lineCount, 2);
            }
        }
    }

    // Past the first few thousand lines the table of seen lines grows; a repeat still names its first line.
    void aRepeatedLineNamesItsFirstOccurrence()
    {
        QTemporaryDir dir;
        QByteArray lines = "{big/1}.cat1\r\n";
        QVERIFY(testfiles::writeBytes(dir.filePath(u"shablon.txt"_s), lines));
        QByteArray big;
        for (int i = 1; i <= 5000; ++i)
            big += "line " + QByteArray::number(i) + ".cat1\r\n";
        big += "line 1.cat1\r\nline 3000.cat1\r\nline 3000.cat2\r\n";
        QVERIFY(testfiles::writeBytes(dir.filePath(u"big.txt"_s), big));
        QStringList found;
        for (const lw::check::Problem &p : check(dir.path()).problems)
            found.append(u"%1:%2 %3"_s.arg(p.file).arg(p.line).arg(p.message.section(u':', 0, 0)));
        QCOMPARE(found,
            (QStringList { u"big.txt:5001 the same line as line 1 of category 1"_s,
                u"big.txt:5002 the same line as line 3000 of category 1"_s,
                u"big.txt:5003 no macro picks from category 2 of this base"_s }));
    }

    // A file name may hold a line break; a record of the text form must stay one line, and JSON keeps the name.
    void aLineBreakInAFileNameStaysInsideItsRecord()
    {
        QTemporaryDir dir;
        QVERIFY(testfiles::writeBytes(dir.filePath(u"shablon.txt"_s), "a.cat1\r\n"));
        QVERIFY(testfiles::writeBytes(dir.filePath(u"evil\r\nname.txt"_s), "x.cat1\r\n"));
        QVERIFY(testfiles::writeBytes(dir.filePath(u"EVIL\r\nname.txt"_s), "y.cat1\r\n"));
        const lw::check::Report report = check(dir.path());

        QStringList records = lw::check::formatText(report).split(u'\n');
        records = records.first(records.indexOf(QRegularExpression(u"\\d+ bases, .*"_s)));
        records.sort();
        QCOMPARE(records,
            (QStringList { u"EVIL^M^Jname.txt: warning: its name differs from evil^M^Jname.txt only in letter case: "
                           u"a macro {evil^M^Jname/…} always reaches evil^M^Jname.txt, never this file"_s,
                u"evil^M^Jname.txt: warning: no macro names this base: none of its lines is ever picked"_s }));

        QStringList files;
        for (const QJsonValue &problem :
            QJsonDocument::fromJson(lw::check::formatJson(report)).object().value(u"problems").toArray())
            files.append(problem.toObject().value(u"file").toString());
        files.sort();
        QCOMPARE(files, (QStringList { u"EVIL\r\nname.txt"_s, u"evil\r\nname.txt"_s }));
    }

    // Macros are read in the text before the tag only, as the generator expands it.
    void aLinesMacrosAreThoseTheGeneratorExpands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("problems"); // of the line, by severity and code
        QTest::newRow("macro in the tag") << u"b.cat{y}"_s << QStringList { u"error bad-tag"_s };
        QTest::newRow("closing brace in the tag")
            << u"a{b.cat1}"_s << QStringList { u"error bad-tag"_s, u"warning unclosed-brace"_s };
        QTest::newRow("macro naming no base before the tag")
            << u"{br} a.cat1{x}"_s << QStringList { u"error bad-tag"_s, u"warning no-base-name"_s };
        QTest::newRow("macro naming a missing base") << u"{nobase/1}.cat1"_s << QStringList { u"error missing-base"_s };
        // Choices, variables and columns name no base; the macros they hold are macros all the same.
        QTest::newRow("choice") << u"{купить|заказать} {|очень }.cat1"_s << QStringList();
        QTest::newRow("variable set and read, any case") << u"{$Цена={a|b}} {$ЦЕНА}.cat1"_s << QStringList();
        QTest::newRow("column without data") << u"{@город}.cat1"_s << QStringList();
        QTest::newRow("missing base inside a choice")
            << u"{a|{b|{nobase/1}}}.cat1"_s << QStringList { u"error missing-base"_s };
        QTest::newRow("missing base inside a value")
            << u"{$v={nobase/1}}{$v}.cat1"_s << QStringList { u"error missing-base"_s };
        QTest::newRow("dollar and at bases are macros")
            << u"{$money/1} {@home/2}.cat1"_s << QStringList { u"error missing-base"_s, u"error missing-base"_s };
        QTest::newRow("no base named inside a choice")
            << u"{a|{br}}.cat1"_s << QStringList { u"warning no-base-name"_s };
        QTest::newRow("unclosed choice") << u"{a|b.cat1"_s << QStringList { u"error unbalanced-choice"_s };
        QTest::newRow("unbalanced choice read as a macro")
            << u"{{br}|b.cat1"_s << QStringList { u"error unbalanced-choice"_s, u"warning no-base-name"_s };
        QTest::newRow("bar of a closed group inside an open one")
            << u"{ {a|b} .cat1"_s << QStringList { u"warning no-base-name"_s };
        QTest::newRow("variable read, never set")
            << u"[{$nothing}]{$other=x}.cat1"_s << QStringList { u"warning unset-variable"_s };
    }
    void aLinesMacrosAreThoseTheGeneratorExpands()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, problems);
        QTemporaryDir dir;
        writeUtf8(dir.filePath(u"shablon.txt"_s), line + u"\r\n"_s);
        QStringList found;
        for (const lw::check::Problem &p : check(dir.path()).problems)
            if (p.line == 1)
                found.append(lw::check::severityName(p.severity) + u' ' + p.code);
        found.sort();
        QCOMPARE(found, problems);
    }

    // The check reads lines and tags in place by copies of the generator's rules: both read every line alike.
    void theChecksLineReadingIsTheGenerators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty tag") << u"a.cat"_s;
        QTest::newRow("category 0") << u".cat0"_s;
        QTest::newRow("letters after digits") << u"a.cat12x"_s;
        QTest::newRow("capital marker") << u"a.CAT3"_s;
        QTest::newRow("second marker") << u"a.cat1.cat2"_s;
        QTest::newRow("leading zero, minus zero, blanks") << u"a.cat01\r\na.cat-0\r\na.cat 1\r\na.cat1 \r\na.cat+1"_s;
        QTest::newRow("32-bit bounds") << u"a.cat-2147483648\na.cat2147483647\na.cat2147483648\na.cat-2147483649"_s;
        QTest::newRow("eleven digits") << u"a.cat00000000001\na.cat10000000000"_s;
        QTest::newRow("CR LF, CR and LF ends") << u"a.cat1\r\nb.cat2\rc.cat3\nd.cat4"_s;
        QTest::newRow("LF CR is two ends") << u"a.cat1\n\rb.cat2"_s;
        QTest::newRow("empty lines, final break") << u"\r\n\r\r\n\n.cat7\r\n"_s;
        QTest::newRow("CR at the very end") << u"a.cat1\r"_s;
        QTest::newRow("NUL ends the text") << u"a.cat1\r\nb.cat2\0c.cat3\r\n"_s;
        QTest::newRow("NUL between CR and LF") << u"a.cat1\r\0\nb.cat2"_s;
        QTest::newRow("Cyrillic text") << u"дом {сад/2}.cat5\r\nёж.cat-1"_s;
        QTest::newRow("no text") << QString();
    }
    void theChecksLineReadingIsTheGenerators()
    {
        QFETCH(QString, text);
        const QStringList expected = generatorReading(text);
        QCOMPARE(checkReading(reinterpret_cast<const char16_t *>(text.utf16()), text.size()), expected);
        QByteArray bytes;
        QVERIFY(lw::encodeWindows1251(text, bytes));
        QCOMPARE(checkReading(bytes.constData(), bytes.size()), expected);
    }

    // The check reaches a base by its name from its own listing; the generator through FolderLookup.
    void theCheckReachesTheFileTheLookupFinds_data()
    {
        QTest::addColumn<QList<QByteArray>>("files");
        QTest::addColumn<QString>("asked"); // as the generator asks: lower-cased name + ".txt"
        QTest::addColumn<QByteArray>("exact"); // the file of exactly that name, when there is one
        QTest::newRow("exact name among capitals")
            << QList<QByteArray> { "DUP.txt", "Dup.txt", "dup.txt", "dUp.TXT" } << u"dup.txt"_s << "dup.txt"_ba;
        QTest::newRow("no exact name: the first in directory order")
            << QList<QByteArray> { "DUP.txt", "Dup.txt", "dUp.TXT" } << u"dup.txt"_s << QByteArray();
        QTest::newRow("Windows-1251 bytes and UTF-8 capitals")
            << QList<QByteArray> { "\xC0\xE1\xE2.txt", "АБВ.txt" } << u"абв.txt"_s << QByteArray();
        QTest::newRow("exact UTF-8 name and Windows-1251 bytes")
            << QList<QByteArray> { "\xC0\xE1\xE2.txt", "абв.txt", "Абв.TXT" } << u"абв.txt"_s << "абв.txt"_ba;
    }
    void theCheckReachesTheFileTheLookupFinds()
    {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QString, asked);
        QFETCH(QByteArray, exact);
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        RawFiles raw(folder);
        for (const QByteArray &name : files)
            QVERIFY(raw.create(name, "x.cat1\r\n"));

        // The check names each file it does not reach by a case-duplicate warning.
        QList<QByteArray> reached = files;
        for (const lw::check::Problem &p : check(folder).problems)
            if (p.code == u"case-duplicate")
                reached.removeOne(p.nativeFile);
        QCOMPARE(reached.size(), 1);
        QCOMPARE(lw::FolderLookup(folder).find(asked), testfiles::native(folder) + reached.first());
        if (!exact.isEmpty())
            QCOMPARE(reached.first(), exact);
    }

    // A macro is read in place from the file's own code units and its parts entered once for the thread: in
    // every encoding, on a line of macros alone as on a line with a choice, it means what the generator makes of
    // it. The template's one line, its problems in the report's order (those found reading the line first);
    // город.txt has category 1 only.
    void aMacroMeansTheSameInEveryEncoding_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("problems");
        const QString fallback = u"warning missing-category: the macro %1 asks for category %2, which город.txt has no "
                                 u"line of: the generator picks from category 1 instead, and the template's next line "
                                 u"then follows category 1"_s;
        const QString missing = u"error missing-base: the macro %1 names the base \"%2\", which has no file %2.txt: it "
                                u"is replaced by nothing"_s;
        const QString noName = u"warning no-base-name: the macro %1 names no base (it has no \"/\" or nothing before "
                               u"it): it is replaced by nothing"_s;
        const QString unclosed = u"warning unclosed-brace: a \"{\" at column %1 has no \"}\" after it: it and the rest "
                                 u"of the line appear in the text as they are"_s;
        QTest::newRow("name in another letter case") << u"{Город/1} дом {ГОРОД/1}"_s << QStringList();
        QTest::newRow("missing category, macro at the end")
            << u"дом {ГОРОД/2}"_s << QStringList { fallback.arg(u"{ГОРОД/2}"_s).arg(2) };
        QTest::newRow("the same on a line with a choice")
            << u"{купить|заказать} {ГОРОД/2}"_s << QStringList { fallback.arg(u"{ГОРОД/2}"_s).arg(2) };
        QTest::newRow("unknown base at the start, named lower-cased")
            << u"{НЕТ/1} дом"_s << QStringList { missing.arg(u"{НЕТ/1}"_s, u"нет"_s) };
        QTest::newRow("unknown base inside a choice")
            << u"{a|{Нет/1}}"_s << QStringList { missing.arg(u"{Нет/1}"_s, u"нет"_s) };
        QTest::newRow("unknown base beside a column")
            << u"{@город} {нет/1}"_s << QStringList { missing.arg(u"{нет/1}"_s, u"нет"_s) };
        QTest::newRow("category after the last slash")
            << u"{город/все/1} {город/1/3}"_s << QStringList { fallback.arg(u"{город/1/3}"_s).arg(3) };
        QTest::newRow("category as the generator reads numbers")
            << u"{город/ 3}{город/$2}{город/abc}"_s
            << QStringList { fallback.arg(u"{город/ 3}"_s).arg(3), fallback.arg(u"{город/$2}"_s).arg(2) };
        QTest::newRow("no base name") << u"{город} {/1}"_s
                                      << QStringList { noName.arg(u"{город}"_s), noName.arg(u"{/1}"_s) };
        QTest::newRow("brace inside the name")
            << u"{a{город/1}"_s << QStringList { missing.arg(u"{a{город/1}"_s, u"a{город"_s) };
        QTest::newRow("unclosed at the start") << u"{город/1"_s << QStringList { unclosed.arg(1) };
        QTest::newRow("unclosed after a macro")
            << u"x {нет/1} {"_s << QStringList { unclosed.arg(11), missing.arg(u"{нет/1}"_s, u"нет"_s) };
        // Past 16 bytes a name is compared whole: these two differ in the middle only.
        QTest::newRow("long names") << u"{аааааааа-1-бббббббб/1} {АААААААА-2-ББББББББ/1}"_s
                                    << QStringList { missing.arg(
                                           u"{АААААААА-2-ББББББББ/1}"_s, u"аааааааа-2-бббббббб"_s) };
    }
    void aMacroMeansTheSameInEveryEncoding()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, problems);
        for (const QString &encoding : { u"windows-1251"_s, u"utf-8"_s, u"utf-16le"_s }) {
            QTemporaryDir dir;
            QVERIFY(testfiles::writeBytes(dir.filePath(u"shablon.txt"_s), encoded(line + u".cat1\r\n"_s, encoding)));
            QVERIFY(testfiles::writeBytes(dir.filePath(u"город.txt"_s), encoded(u"дом.cat1\r\n"_s, u"utf-8"_s)));
            QVERIFY(testfiles::writeBytes(dir.filePath(u"аааааааа-1-бббббббб.txt"_s), "x.cat1\r\n"));
            QStringList found;
            for (const lw::check::Problem &p : check(dir.path()).problems)
                if (p.file == u"shablon.txt" && p.line == 1)
                    found.append(lw::check::severityName(p.severity) + u' ' + p.code + u": "_s + p.message);
            QVERIFY2(found == problems, qPrintable(encoding + u":\n"_s + found.join(u'\n')));
        }
    }

    // Hundreds of names and of category texts, macros in categories past 63 and below 0: each macro still picks
    // from its own base and category.
    void manyWrittenFormsKeepTheirMeaning()
    {
        QTemporaryDir dir;
        QString nouns;
        QString templ;
        quint64 firstCategory = 0;
        for (int n = 1; n <= 300; ++n) {
            for (int k = 0; k <= n % 7; ++k)
                nouns += u"w%1-%2.cat%1\r\n"_s.arg(n).arg(k);
            templ += u"{noun/%1}.cat1\r\n"_s.arg(n);
            firstCategory += quint64(n % 7 + 1);
        }
        templ += u"{big/1000} {big/-7}.cat2\r\n"_s;
        QStringList expected;
        for (int n = 1; n <= 200; ++n) {
            templ += u"{нет%1/1}.cat3\r\n"_s.arg(n);
            expected.append(u"%1 нет%2"_s.arg(301 + n).arg(n));
        }
        QVERIFY(testfiles::writeBytes(dir.filePath(u"noun.txt"_s), encoded(nouns, u"utf-16le"_s)));
        QVERIFY(testfiles::writeBytes(dir.filePath(u"shablon.txt"_s), encoded(templ, u"windows-1251"_s)));
        QVERIFY(testfiles::writeBytes(dir.filePath(u"big.txt"_s), "{noun/5}.cat1000\r\n{noun/6} {noun/7}.cat-7\r\n"));
        const lw::check::Report report = check(dir.path());
        QStringList found;
        for (const lw::check::Problem &p : report.problems)
            found.append(u"%1 %2"_s.arg(p.line).arg(p.message.section(u'"', 1, 1)));
        QCOMPARE(found, expected);
        QCOMPARE(report.variety.size(), 3);
        QCOMPARE(report.variety[0].text(), QString::number(firstCategory));
        QCOMPARE(report.variety[1].text(), u"42"_s); // 6 × 7 × 1
        QCOMPARE(report.variety[2].text(), u"200"_s);
    }

    // A cycle is reported from its smallest category, categories ordered as unsigned numbers (5 before 70 before
    // -1), by the shortest way back, at the line of the macro that starts that way.
    void aCycleTakesTheShortestWayFromItsSmallestCategory()
    {
        QTemporaryDir dir;
        writeUtf8(dir.filePath(u"shablon.txt"_s), u"{loop/1}.cat1\r\n"_s);
        writeUtf8(dir.filePath(u"loop.txt"_s),
            u"{loop/-1}.cat5\r\n{loop/70}.cat-1\r\n{loop/5}.cat70\r\n{loop/5}.cat1\r\n{loop/70}.cat5\r\n"_s);
        QStringList found;
        for (const lw::check::Problem &p : check(dir.path()).problems)
            if (p.code == u"cycle")
                found.append(u"%1:%2 %3"_s.arg(p.file).arg(p.line).arg(p.message));
        QCOMPARE(found,
            (QStringList { u"loop.txt:5 macros lead back into themselves: loop/5 → loop/70 → loop/5; the expansion "
                           u"stops at its bound there"_s }));
    }

    // A check stopped after its first file reports what it read: a file it never read is named by no problem
    // (whichever file the folder lists first; the folder as a whole lacks a template unless it was that one).
    void aStoppedCheckNamesNoFileItDidNotRead()
    {
        QTemporaryDir dir;
        writeUtf8(dir.filePath(u"shablon.txt"_s), u"{a/1} {b/1}.cat1\r\n"_s);
        for (const QString &name : { u"a.txt"_s, u"b.txt"_s, u"c.txt"_s })
            writeUtf8(dir.filePath(name), u"x.cat1\r\n"_s);
        lw::check::Options options;
        options.folder = dir.path() + u'/';
        options.threads = 1;
        int asked = 0;
        const lw::check::Report report = lw::check::checkBases(options, {}, [&] { return ++asked > 1; });
        QVERIFY(!report.complete);
        QStringList read;
        for (const lw::check::BaseSummary &base : report.bases)
            if (!base.file.isEmpty())
                read.append(base.file);
        QCOMPARE(read.size(), 1);
        for (const lw::check::Problem &p : report.problems)
            QVERIFY2(read.contains(p.file), qPrintable(p.message));
    }

    // Stopped at any moment, on one thread or several, a check of a folder with every kind of problem reports
    // only problems the whole check finds too: a base it never read is not called missing, nor one it did read
    // unused.
    void aCheckStoppedAtAnyMomentSaysNothingTheWholeCheckDoesNot()
    {
        QTemporaryDir dir;
        writeProblemFolder(dir.path() + u'/');
        lw::check::Options options;
        options.folder = dir.path() + u'/';
        const auto where
            = [](const lw::check::Problem &p) { return u"%1:%2 %3"_s.arg(p.file).arg(p.line).arg(p.code); };
        const lw::check::Report whole = lw::check::checkBases(options);
        QVERIFY(whole.complete);
        QSet<QString> found;
        for (const lw::check::Problem &p : whole.problems)
            found.insert(where(p));
        for (int threads : { 1, 3 }) {
            options.threads = threads;
            for (int after = 0; after <= int(whole.bases.size()) + 2; ++after) {
                std::atomic<int> asked { 0 };
                const lw::check::Report part = lw::check::checkBases(options, {}, [&] { return ++asked > after; });
                QCOMPARE(part.bases.size(), whole.bases.size());
                for (const lw::check::Problem &p : part.problems)
                    QVERIFY2(found.contains(where(p)), qPrintable(where(p) + u' ' + p.message));
                if (part.complete)
                    QCOMPARE(part.problems.size(), whole.problems.size());
            }
        }
    }

    // The message says where the choice is and what the generator makes of it.
    void anUnbalancedChoiceIsReportedAtItsBrace()
    {
        QTemporaryDir dir;
        writeUtf8(dir.filePath(u"shablon.txt"_s), u"x {a|b.cat1\r\n{p/1}.cat1\r\ny {{p/1}|q.cat1\r\n"_s);
        writeUtf8(dir.filePath(u"p.txt"_s), u"p.cat1\r\n"_s);
        QStringList found;
        for (const lw::check::Problem &p : check(dir.path()).problems)
            if (p.code == u"unbalanced-choice")
                found.append(u"%1: %2"_s.arg(p.line).arg(p.message));
        QCOMPARE(found,
            (QStringList { u"1: the choice at column 3 has no \"}\" that closes it: it and the rest of the line appear "
                           u"in the text as they are"_s,
                u"3: the choice at column 3 has no \"}\" that closes it, so it is no choice: the generator reads "
                u"{{p/1} as a macro"_s }));
    }

    // A variable is unset only when no line of any base sets it; each line that reads it is named.
    void aVariableSetNowhereIsReportedWhereItIsRead()
    {
        QTemporaryDir dir;
        writeUtf8(dir.filePath(u"shablon.txt"_s),
            u"{$Дом} {nouns/1}.cat1\r\n{$b} и {$B}.cat2\r\n{$c}.cat2\r\n{$never}.cat01\r\n"_s);
        writeUtf8(dir.filePath(u"nouns.txt"_s), u"{$дом=сад}.cat1\r\n{$b}.cat1\r\n"_s);
        // Sets only in lines that are never picked: the tag names no category.
        writeUtf8(dir.filePath(u"other.txt"_s), u"{$c=x}.cat01\r\n"_s);
        QStringList found;
        for (const lw::check::Problem &p : check(dir.path()).problems)
            if (p.code == u"unset-variable")
                found.append(u"%1:%2 %3"_s.arg(p.file).arg(p.line).arg(p.message));
        found.sort();
        QCOMPARE(found,
            (QStringList {
                u"nouns.txt:2 the variable {$b} is read, but no line of the folder sets it ({$b=…}): it is replaced "
                u"by nothing"_s,
                u"shablon.txt:2 the variable {$B} is read, but no line of the folder sets it ({$B=…}): it is replaced "
                u"by nothing"_s,
                u"shablon.txt:2 the variable {$b} is read, but no line of the folder sets it ({$b=…}): it is replaced "
                u"by nothing"_s,
                u"shablon.txt:3 the variable {$c} is read, but no line of the folder sets it ({$c=…}): it is replaced "
                u"by nothing"_s }));
    }

    // A choice counts the sum of its alternatives, a variable's value what it holds, a read 1, a column its
    // different values in the data (1 without data); a column the data lacks is an error only with data.
    void varietyCountsChoicesVariablesAndColumns_data()
    {
        QTest::addColumn<bool>("withData");
        QTest::addColumn<QStringList>("variety"); // categories 1, 2, 3, 4, then the openings
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("without data") << false
                                      << QStringList { u"6"_s, u"14"_s, u"2"_s, u"576460752303423488"_s, u"84"_s }
                                      << QStringList();
        QTest::newRow("with data") << true << QStringList { u"6"_s, u"14"_s, u"9"_s, u"576460752303423488"_s, u"84"_s }
                                   << QStringList { u"shablon.txt:5 error missing-column"_s };
    }
    void varietyCountsChoicesVariablesAndColumns()
    {
        QFETCH(bool, withData);
        QFETCH(QStringList, variety);
        QFETCH(QStringList, problems);
        QTemporaryDir dir;
        writeUtf8(dir.filePath(u"shablon.txt"_s),
            u"{купить|заказать} {$c={nouns/1}} {$c}.cat1\r\n" // 2 × 3 × 1
            u"{a|{nouns/1}|{b|c}{nouns/1}}.cat2\r\n" // 1 + 3 + 2 × 3
            u"{p|{$v={q|r|s}}} {$v}.cat2\r\n" // 1 + 3
            u"{@город} {@Товар}.cat3\r\n" // 3 × 2 with data
            u"{@город} {@нет}.cat3\r\n"_s // 3 × 1 with data
                + u"{x|y}"_s.repeated(59) + u".cat4\r\n"_s); // 2^59
        writeUtf8(dir.filePath(u"nouns.txt"_s), u"дом.cat1\r\nкот.cat1\r\nсад.cat1\r\n"_s);
        std::shared_ptr<lw::DataTable> data;
        if (withData) {
            data = std::make_shared<lw::DataTable>();
            data->setColumns({ u"Город"_s, u"товар"_s });
            data->addRow({ u"Москва"_s, u"чай"_s });
            data->addRow({ u"Тверь"_s, u"чай"_s });
            data->addRow({ u"Омск"_s, u"кофе"_s });
            data->addRow({ u"Москва"_s, u"кофе"_s });
        }
        const lw::check::Report report = check(dir.path(), true, data);
        QStringList counts;
        for (const lw::check::Variety &v : report.variety)
            counts.append(v.text());
        counts.append(report.openings.text());
        QCOMPARE(counts, variety);
        QCOMPARE(problemLines(report), problems);
    }

    // Past 10^18 the count is no longer exact, through choices as through macros: 2^70 and 2^70 + 1 go beyond
    // 64 bits too.
    void varietyOfChoicesSaturates()
    {
        QTemporaryDir dir;
        writeUtf8(dir.filePath(u"shablon.txt"_s),
            u"{x|y}"_s.repeated(70) + u".cat1\r\n{"_s + u"{x|y}"_s.repeated(70) + u"|b}.cat2\r\n"_s);
        const lw::check::Report report = check(dir.path());
        QCOMPARE(report.variety.size(), 2);
        QCOMPARE(report.variety[0].text(), u"more than 10^18"_s);
        QCOMPARE(report.variety[1].text(), u"more than 10^18"_s);
        QCOMPARE(report.openings.text(), u"more than 10^18"_s);
    }

    void varietyCountsTheWaysThroughNestedMacros()
    {
        QTemporaryDir dir;
        writeUtf8(
            dir.filePath(u"shablon.txt"_s), u"{a/1} {b/1}.cat1\r\nx.cat2\r\ny {a/2}.cat2\r\nz {loop/1}.cat3\r\n"_s);
        writeUtf8(dir.filePath(u"a.txt"_s), u"1.cat1\r\n2.cat1\r\n3.cat1\r\n"_s); // a/2 falls back to 1: 3 lines
        writeUtf8(dir.filePath(u"b.txt"_s), u"p.cat1\r\nq {a/1}.cat1\r\n"_s); // 1 + 3
        writeUtf8(dir.filePath(u"loop.txt"_s), u"{loop/1}.cat1\r\n"_s);
        const lw::check::Report report = check(dir.path());
        QCOMPARE(report.variety.size(), 3);
        QCOMPARE(report.variety[0].text(), u"12"_s); // 3 × (1 + 3)
        QCOMPARE(report.variety[1].text(), u"4"_s); // 1 + 3
        QCOMPARE(report.variety[2].text(), u"more than 10^18"_s); // endless
        QCOMPARE(report.openings.text(), u"48"_s);
    }
};

QTEST_MAIN(TestCheck)
#include "tst_check.moc"
