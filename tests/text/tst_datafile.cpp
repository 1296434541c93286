// Data files: the encoding, the delimiter and the quoting are worked out from the bytes alone, records
// become rows under the first record's column names, and every reason a file cannot be used is reported.

#include "text/datafile.h"

#include "bytefiles.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace lw;
using namespace testfiles;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

namespace {

// The text in UTF-16 with its byte-order mark.
QByteArray utf16(const QString &text, bool bigEndian)
{
    // The mark is written first in the same byte order as the text, since that order is how a
    // reader tells the two apart. The letter "a" (U+0061) then follows as 00 61 in big-endian and
    // 61 00 in little-endian.
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    // The loop walks UTF-16 code units, not characters, so an emoji goes out as its two
    // surrogates, high one first, each in the chosen byte order.
    for (const QChar c : text) {
        const auto hi = char(c.unicode() >> 8);
        const auto lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data is not a test
// itself: it fills the table from which the slot of the same name without _data runs once per row.
class DataFileTest : public QObject
{
    Q_OBJECT

private slots:
    void shouldReadTables_data();
    void shouldReadTables();
    void shouldFindColumnsIgnoringCaseFirstWins();
    void shouldCountDistinctValues();
    void shouldReportProblems_data();
    void shouldReportProblems();
    void shouldReportFileProblems_data();
    void shouldReportFileProblems();
    void shouldDescribeEveryProblem();
    void manyRowsKeepEveryCell();
};

// Each row must stream its values in the order and with the exact types of the columns below,
// because QFETCH looks them up by name and type. Hence the _s literals for QString and a plain
// char for the delimiter.
void DataFileTest::shouldReadTables_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<Rows>("rows"); // a missing cell is written as ""
    QTest::addColumn<QString>("encoding");
    // '\0' stands for a first line with no delimiter in it.
    QTest::addColumn<char>("delimiter");

    QTest::newRow("comma, LF") << QByteArray("name,city\nAnna,Tver\nBoris,Omsk\n")
                               << QStringList { u"name"_s, u"city"_s }
                               << Rows { { u"Anna"_s, u"Tver"_s }, { u"Boris"_s, u"Omsk"_s } } << u"utf-8"_s << ',';
    // The last record ends with the bytes, not with a break, and still counts. The CR belongs to
    // the break, so the second column is "city", not "city" with a CR at its end.
    QTest::newRow("semicolon, CR LF, no final break")
        << QByteArray("name;city\r\nAnna;Tver\r\nBoris;Omsk") << QStringList { u"name"_s, u"city"_s }
        << Rows { { u"Anna"_s, u"Tver"_s }, { u"Boris"_s, u"Omsk"_s } } << u"utf-8"_s << ';';
    QTest::newRow("tab; the others are text")
        << QByteArray("name\tnote\nAnna\tTver, Omsk; X\n") << QStringList { u"name"_s, u"note"_s }
        << Rows { { u"Anna"_s, u"Tver, Omsk; X"_s } } << u"utf-8"_s << '\t';
    QTest::newRow("lone CR ends records") << QByteArray("a,b\r1,2\r3,4") << QStringList { u"a"_s, u"b"_s }
                                          << Rows { { u"1"_s, u"2"_s }, { u"3"_s, u"4"_s } } << u"utf-8"_s << ',';
    // No delimiter in the first line: one column, and a later line's commas stay in its cell.
    QTest::newRow("one column") << QByteArray("phrase\nHello, world; yes\tno\n") << QStringList { u"phrase"_s }
                                << Rows { { u"Hello, world; yes\tno"_s } } << u"utf-8"_s << '\0';
    // The first line holds two commas and one semicolon, so the comma splits it and "c;d" stays
    // one name.
    QTest::newRow("the most frequent wins")
        << QByteArray("a,b,c;d\n1,2,3;4\n") << QStringList { u"a"_s, u"b"_s, u"c;d"_s }
        << Rows { { u"1"_s, u"2"_s, u"3;4"_s } } << u"utf-8"_s << ',';
    QTest::newRow("tie: tab before semicolon") << QByteArray("a\tb;c\n1\t2;3\n") << QStringList { u"a"_s, u"b;c"_s }
                                               << Rows { { u"1"_s, u"2;3"_s } } << u"utf-8"_s << '\t';
    QTest::newRow("tie: semicolon before comma") << QByteArray("a;b,c\n1;2,3\n") << QStringList { u"a"_s, u"b,c"_s }
                                                 << Rows { { u"1"_s, u"2,3"_s } } << u"utf-8"_s << ';';
    // The second line has two commas against one semicolon, but the delimiter was already settled
    // by the single semicolon in the first.
    QTest::newRow("only the first line counts") << QByteArray("a;b\n1,2,3;4\n") << QStringList { u"a"_s, u"b"_s }
                                                << Rows { { u"1,2,3"_s, u"4"_s } } << u"utf-8"_s << ';';
    // Inside quotes a delimiter does not split, a doubled quote gives one quote, and a line break
    // is kept as written, CR LF included. The last record has an empty quoted cell but is kept
    // because "Boris" is not empty.
    QTest::newRow("quoted cells") << QByteArray("\"name, full\",quote\r\n"
                                                "\"Anna, Tver\",\"say \"\"hi\"\"\r\nthen go\"\r\n"
                                                "Boris,\"\"\r\n")
                                  << QStringList { u"name, full"_s, u"quote"_s }
                                  << Rows { { u"Anna, Tver"_s, u"say \"hi\"\r\nthen go"_s }, { u"Boris"_s, u""_s } }
                                  << u"utf-8"_s << ',';
    // A quote opens a quoted cell only at the cell's start. Taken as an opening one here, it would
    // run on to the end of the bytes and be reported as unclosed.
    QTest::newRow("a quote inside a cell is text")
        << QByteArray("item,size\npipe,5\" long\n") << QStringList { u"item"_s, u"size"_s }
        << Rows { { u"pipe"_s, u"5\" long"_s } } << u"utf-8"_s << ',';
    // A record is skipped when all its cells are empty, whether it is a blank line, a bare comma
    // or a pair of empty quotes. Only "1,2" is left.
    QTest::newRow("empty records skipped")
        << QByteArray("a,b\n\n,\n\"\",\"\"\n1,2\n\r\n,\n") << QStringList { u"a"_s, u"b"_s }
        << Rows { { u"1"_s, u"2"_s } } << u"utf-8"_s << ',';
    // The column names set the width: "1" is filled up with two empty cells, and the 7 of the
    // second record is dropped.
    QTest::newRow("short and long records")
        << QByteArray("a,b,c\n1\n4,5,6,7\n") << QStringList { u"a"_s, u"b"_s, u"c"_s }
        << Rows { { u"1"_s, u""_s, u""_s }, { u"4"_s, u"5"_s, u"6"_s } } << u"utf-8"_s << ',';
    // Skipping does not reach the first record. The blank line gives one column with an empty name
    // and no delimiter, so "a,b" below it is a single cell.
    QTest::newRow("an empty first record still names the columns")
        << QByteArray("\na,b\n") << QStringList { u""_s } << Rows { { u"a,b"_s } } << u"utf-8"_s << '\0';

    // Shared by the rows below, so that different bytes must decode to the very same text.
    const QStringList cityColumns { u"город"_s, u"код"_s };
    const Rows cityRows { { u"Москва"_s, u"495"_s } };
    // The mark must be taken off before the names are read, or the first column would start with
    // an invisible U+FEFF and never be found by its name.
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF"
                                                   "город,код\nМосква,495\n")
                                     << cityColumns << cityRows << u"utf-8"_s << ',';
    QTest::newRow("utf-8 without mark") << QByteArray("город;код\nМосква;495\n") << cityColumns << cityRows
                                        << u"utf-8"_s << ';';
    // These bytes are not valid UTF-8: E3 must be followed by a continuation byte and EE is not
    // one. With no mark either, the text is read as windows-1251.
    QTest::newRow("windows-1251") << QByteArray("\xE3\xEE\xF0\xEE\xE4;\xEA\xEE\xE4\n\xCC\xEE\xF1\xEA\xE2\xE0;495\n")
                                  << cityColumns << cityRows << u"windows-1251"_s << ';';
    QTest::newRow("utf-16le with mark") << utf16(u"город\tкод\r\nМосква 😀\t495\r\n"_s, false) << cityColumns
                                        << Rows { { u"Москва 😀"_s, u"495"_s } } << u"utf-16le"_s << '\t';
    QTest::newRow("utf-16be with mark") << utf16(u"город,код\nМосква,495"_s, true) << cityColumns << cityRows
                                        << u"utf-16be"_s << ',';
}

void DataFileTest::shouldReadTables()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, columns);
    QFETCH(Rows, rows);
    QFETCH(QString, encoding);
    QFETCH(char, delimiter);

    const DataRead read = parseDataFile(bytes);
    // Checked before the table is dereferenced, since a failed read has none. The problem's text
    // is printed when a row fails.
    QVERIFY2(read.ok(), qPrintable(dataProblemText(read)));
    QCOMPARE(read.encoding, encoding);
    QCOMPARE(read.delimiter, delimiter);
    const DataTable &table = *read.table;
    QCOMPARE(table.columns(), columns);
    QCOMPARE(table.rowCount(), rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // QStringList::value() gives an empty string past the end of the list, so an expected row
        // may be shorter than the column names.
        for (int c = 0; c < int(columns.size()); ++c)
            QCOMPARE(table.cell(r, c), rows[r].value(c));
        // Cells beyond the column names are not kept.
        QCOMPARE(table.cell(r, int(columns.size())), QString());
    }
}

void DataFileTest::shouldFindColumnsIgnoringCaseFirstWins()
{
    // Two pairs of names differ only in case, one Latin and one Cyrillic, so the folding has to
    // work beyond ASCII.
    const DataRead read = parseDataFile("Name,NAME,Город,ГОРОД\nfirst,second,м,н\n");
    QVERIFY(read.ok());
    const DataTable &table = *read.table;
    QCOMPARE(table.columns(), (QStringList { u"Name"_s, u"NAME"_s, u"Город"_s, u"ГОРОД"_s }));
    QCOMPARE(table.value(0, u"name"), u"first"_s);
    // The first match wins even over an exact one: "NAME" is the second column's own spelling, yet
    // the first column answers.
    QCOMPARE(table.value(0, u"NAME"), u"first"_s);
    QCOMPARE(table.value(0, u"гоРОД"), u"м"_s);
    // Names match as a whole, so neither a shorter nor a longer text finds "Name".
    QCOMPARE(table.columnIndex(u"nam"), -1);
    QCOMPARE(table.columnIndex(u"names"), -1);
    // An unknown column and a row past the end both give an empty string, not an error.
    QCOMPARE(table.value(0, u"missing"), QString());
    QCOMPARE(table.value(1, u"name"), QString());
}

void DataFileTest::shouldCountDistinctValues()
{
    // v: "1", "1", "" written, missing (the empty text again), "2".
    const DataRead read = parseDataFile("k,v\nx,1\nX,1\nx,\nz\n,2\n");
    QVERIFY(read.ok());
    const DataTable &table = *read.table;
    // Records with one empty cell stay, as "x," and ",2" do; only wholly empty ones are skipped.
    QCOMPARE(table.rowCount(), 5);
    // Values are compared with their case, unlike column names, so x and X count as two.
    QCOMPARE(table.distinctValues(0), 4); // x, X, z, ""
    QCOMPARE(table.distinctValues(1), 3); // 1, "", 2
    // A column index out of range on either side counts as no values.
    QCOMPARE(table.distinctValues(-1), 0);
    QCOMPARE(table.distinctValues(2), 0);
}

void DataFileTest::shouldReportProblems_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<DataProblem>("problem");
    // The line where the unclosed quote opened, counted from 1; 0 for problems that have no line.
    QTest::addColumn<int>("line");

    // The open cell swallows the rest of the bytes, so the line reported is where it began, 2, and
    // not where the input ended.
    QTest::newRow("unclosed quote") << QByteArray("a,b\n1,\"open\n2,3\n") << DataProblem::UnclosedQuote << 2;
    // The first quoted cell spans lines 2 and 3 (CR LF is one break); the unclosed one starts on line 4.
    QTest::newRow("unclosed after a multi-line cell")
        << QByteArray("a,b\r\n1,\"x\r\ny\"\r\n2,\"z\r\n3,4\r\n") << DataProblem::UnclosedQuote << 4;
    QTest::newRow("unclosed in the column names") << QByteArray("\"a,b\n1,2\n") << DataProblem::UnclosedQuote << 1;
    // A mark settles the encoding, so bad bytes after it are an error and not a reason to try
    // windows-1251. C3 needs a continuation byte and 28 is not one. The literal is split because
    // "a" would otherwise be read as one more hex digit of the escape.
    QTest::newRow("utf-8 mark, invalid sequence") << QByteArray("\xEF\xBB\xBF"
                                                                "a,b\n1,\xC3\x28\n")
                                                  << DataProblem::NotDecodable << 0;
    QTest::newRow("utf-8 mark, sequence cut at the end") << QByteArray("\xEF\xBB\xBF"
                                                                       "a,b\n1,\xD0")
                                                         << DataProblem::NotDecodable << 0;
    // Nine bytes: the mark, three whole units and half of a fourth.
    QTest::newRow("utf-16 of odd length") << QByteArray::fromHex("fffe61000a003100"
                                                                 "0a")
                                          << DataProblem::NotDecodable << 0;
    // The unit D800 is followed by a line feed instead of a low surrogate.
    QTest::newRow("utf-16le unpaired high surrogate") << QByteArray::fromHex("fffe"
                                                                             "6100"
                                                                             "0a00"
                                                                             "00d8"
                                                                             "0a00")
                                                      << DataProblem::NotDecodable << 0;
    QTest::newRow("utf-16be unpaired low surrogate") << QByteArray::fromHex("feff"
                                                                            "0061"
                                                                            "000a"
                                                                            "dc00"
                                                                            "000a")
                                                     << DataProblem::NotDecodable << 0;
    QTest::newRow("column names only") << QByteArray("a,b\n") << DataProblem::NoRows << 0;
    // Skipped records do not count as rows, so this file is as empty as one with column names
    // only.
    QTest::newRow("column names and empty records") << QByteArray("a,b\r\n\r\n,\r\n") << DataProblem::NoRows << 0;
    QTest::newRow("empty file") << QByteArray() << DataProblem::NoRows << 0;
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << DataProblem::NoRows << 0;
}

void DataFileTest::shouldReportProblems()
{
    QFETCH(QByteArray, bytes);
    QFETCH(DataProblem, problem);
    QFETCH(int, line);

    const DataRead read = parseDataFile(bytes);
    QCOMPARE(read.problem, problem);
    QCOMPARE(read.line, line);
    // A failed read hands over no table at all, not even the rows before the problem.
    QVERIFY(!read.table);
}

void DataFileTest::shouldReportFileProblems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<DataProblem>("problem");

    QTest::newRow("regular file") << u"file"_s << DataProblem::None;
    QTest::newRow("missing") << u"missing"_s << DataProblem::Missing;
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so this row
    // finishes only if the reader does not wait.
    QTest::newRow("fifo") << u"fifo"_s << DataProblem::NotRegular;
    QTest::newRow("folder") << u"folder"_s << DataProblem::NotRegular;
}

void DataFileTest::shouldReportFileProblems()
{
    QFETCH(QString, kind);
    QFETCH(DataProblem, problem);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"data.csv"_s);
    // "missing" has no branch: nothing is made, and the path stays free in a folder that is new
    // for each row.
    if (kind == u"file")
        QVERIFY(writeBytes(path, "a;b\n1;2\n"));
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(native(path).constData(), 0600), 0);
    else if (kind == u"folder")
        QVERIFY(QDir(dir.path()).mkdir(u"data.csv"_s));

    const DataRead read = readDataFile(native(path));
    QCOMPARE(read.problem, problem);
    // Only a successful read has a table to look into. The file's column is "b", so this also goes
    // through the lookup that ignores case.
    if (problem == DataProblem::None)
        QCOMPARE(read.table->value(0, u"B"), u"2"_s);
}

void DataFileTest::shouldDescribeEveryProblem()
{
    // A new problem has to be added here by hand to be covered. None is left out, as it is not a
    // problem.
    const QList<DataProblem> problems { DataProblem::Missing, DataProblem::NotRegular, DataProblem::TooLarge,
        DataProblem::Unreadable, DataProblem::NotDecodable, DataProblem::UnclosedQuote, DataProblem::NoRows };
    QSet<QString> english;
    for (const DataProblem problem : problems) {
        DataRead read;
        read.problem = problem;
        english.insert(dataProblemText(read));
    }
    // Two problems sharing a text would make the set smaller than the list. A single empty text
    // would not, so it is checked separately.
    QCOMPARE(english.size(), problems.size());
    QVERIFY(!english.contains(QString()));

    DataRead read;
    read.problem = DataProblem::UnclosedQuote;
    read.line = 37;
    QCOMPARE(dataProblemText(read), u"a quote opened on line 37 never closes"_s);
    // The line is still 37 here, but this text must not mention it.
    read.problem = DataProblem::TooLarge;
    QCOMPARE(dataProblemText(read), u"larger than 512 MiB"_s);
}

void DataFileTest::manyRowsKeepEveryCell()
{
    constexpr int RowCount = 100000;
    QByteArray bytes = "id;name;note\n";
    // Each note holds doubled quotes and a semicolon inside its quotes, so a wrong split or a lost
    // quote would show in the last row.
    for (int i = 0; i < RowCount; ++i)
        bytes += QByteArray::number(i) + ";name " + QByteArray::number(i) + ";\"a \"\"quoted\"\"; note\"\n";

    const DataRead read = parseDataFile(bytes);
    QVERIFY(read.ok());
    QCOMPARE(read.table->rowCount(), RowCount);
    QCOMPARE(read.table->value(RowCount - 1, u"name"), u"name 99999"_s);
    QCOMPARE(read.table->value(RowCount - 1, u"note"), u"a \"quoted\"; note"_s);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(DataFileTest)
#include "tst_datafile.moc"
