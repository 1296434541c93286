// Shared text helpers: conversions, case mapping, the random generator, text lists, text files and
// the content rules of multi-line boxes.

#include "text/casemap.h"
#include "text/conversion.h"
#include "text/filelookup.h"
#include "text/memocontent.h"
#include "text/random.h"
#include "text/textfile.h"
#include "text/textlist.h"

#include "bytefiles.h"
#include "smalldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace lw;
using namespace testfiles;
using namespace Qt::StringLiterals;

// Checks the text helpers against fixed expectations, mostly literal values and raw bytes, so that
// an error shared by a reader and its writer cannot cancel itself out. Qt Test runs the private
// slots one by one; a slot with a data partner runs once per row of its table. Tests that touch
// the disk each work in their own temporary folder, so they depend neither on one another nor on
// their order. The state that outlives a call is the static seed of the random generator, which
// its test sets before drawing.
class TextTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the table by name, the test's name plus "_data", so the two must be renamed
    // together.
    void shouldConvertTextToInt_data();
    void shouldConvertTextToInt();
    void shouldWriteNumbersAsPlainDecimal();
    void shouldMapCaseOneToOne_data();
    void shouldMapCaseOneToOne();
    void shouldDrawTheFixedRandomSequence();
    void shouldSplitListText_data();
    void shouldSplitListText();
    void shouldFailListIndexOutOfBounds();
    void shouldKeepListWhenFileCannotBeRead();
    void shouldDecodeEveryEncoding_data();
    void shouldDecodeEveryEncoding();
    void shouldDecodeLongTextsPieceByPiece_data();
    void shouldDecodeLongTextsPieceByPiece();
    void shouldRoundTripEveryWindows1251Byte();
    void shouldWriteSingleByteWhenTextFits();
    void shouldWriteUtf8WithMarkWhenTextDoesNotFit();
    void shouldRefuseReadOnlyFileEvenAsRoot();
    void shouldKeepOldFileAndPermissions();
    void shouldFailWithoutFolder();
    void shouldKeepOldFileWhenDiskIsFull();
    void shouldApplyMemoContentRules();
    void shouldFindFilesWithoutRegardToCase();
};

void TextTest::shouldConvertTextToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // Rows that expect a failure carry 0 here as a filler; the test compares the value only where
    // ok is true.
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << u"10000"_s << true << 10000;
    QTest::newRow("leading blanks") << u"   42"_s << true << 42;
    // Blanks are skipped at the front, but a tab is not a blank here. Behind the number even a
    // blank makes the text invalid.
    QTest::newRow("leading tab") << u"\t42"_s << false << 0;
    QTest::newRow("trailing blank") << u"42 "_s << false << 0;
    QTest::newRow("plus") << u"+7"_s << true << 7;
    QTest::newRow("minus") << u"-5"_s << true << -5;
    QTest::newRow("two signs") << u"--5"_s << false << 0;
    QTest::newRow("blank after sign") << u"- 5"_s << false << 0;
    QTest::newRow("lone sign") << u"-"_s << false << 0;
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("blanks only") << u"   "_s << false << 0;
    QTest::newRow("leading zeros") << u"007"_s << true << 7;
    QTest::newRow("max") << u"2147483647"_s << true << 2147483647;
    // The minus applies to 2147483648, which does not fit an int. The cast turns the result back
    // into an int, the type the column demands of each row.
    QTest::newRow("min") << u"-2147483648"_s << true << int(-2147483648LL);
    QTest::newRow("overflow") << u"2147483648"_s << false << 0;
    QTest::newRow("underflow") << u"-2147483649"_s << false << 0;
    QTest::newRow("huge") << u"99999999999999999999"_s << false << 0;
    QTest::newRow("decimal point") << u"1.5"_s << false << 0;
    QTest::newRow("letters") << u"12a"_s << false << 0;
    // U+0661 counts as a decimal digit in Unicode, yet it is refused.
    QTest::newRow("arabic digits") << u"\u0661"_s << false << 0;
    QTest::newRow("$ hex") << u"$ff"_s << true << 255;
    QTest::newRow("x hex") << u"xFF"_s << true << 255;
    QTest::newRow("X hex") << u"X1a"_s << true << 26;
    QTest::newRow("0x hex") << u"0x10"_s << true << 16;
    QTest::newRow("0X hex") << u"0X10"_s << true << 16;
    // The sign is applied after the hexadecimal digits are read: $10 is 16, so the result is -16.
    QTest::newRow("signed hex") << u"-$10"_s << true << -16;
    QTest::newRow("hex blanks") << u"  $A"_s << true << 10;
    // Hexadecimal digits fill the 32 bits of the int, so a set top bit makes the number negative
    // instead of overflowing as 2147483648 does in decimal. $100000000 needs a 33rd bit and is
    // refused.
    QTest::newRow("hex wraps") << u"$80000000"_s << true << int(-2147483648LL);
    QTest::newRow("hex all ones") << u"$FFFFFFFF"_s << true << -1;
    QTest::newRow("hex 9 digits") << u"$100000000"_s << false << 0;
    QTest::newRow("hex no digits") << u"$"_s << false << 0;
    QTest::newRow("0x no digits") << u"0x"_s << false << 0;
    QTest::newRow("hex bad digit") << u"$fg"_s << false << 0;
    QTest::newRow("hex trailing blank") << u"$f "_s << false << 0;
}

void TextTest::shouldConvertTextToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<int> result = textToInt(text);
    // A mismatch leaves the function here, so the optional is dereferenced below only when it
    // holds a value.
    QCOMPARE(result.has_value(), ok);
    if (ok)
        QCOMPARE(*result, value);
}

void TextTest::shouldWriteNumbersAsPlainDecimal()
{
    QCOMPARE(intToText(0), u"0"_s);
    QCOMPARE(intToText(777777777), u"777777777"_s);
    QCOMPARE(intToText(-5), u"-5"_s);
    QCOMPARE(intToText(int(-2147483648LL)), u"-2147483648"_s);
}

void TextTest::shouldMapCaseOneToOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::newRow("latin") << u"aZ9_"_s << u"AZ9_"_s << u"az9_"_s;
    QTest::newRow("cyrillic") << u"ёЁжЖ"_s << u"ЁЁЖЖ"_s << u"ёёжж"_s;
    QTest::newRow("ukrainian") << u"іїєґ"_s << u"ІЇЄҐ"_s << u"іїєґ"_s;
    // Full case mapping would turn ß into "SS"; the simple mapping keeps the length.
    QTest::newRow("sharp s") << u"ß"_s << u"ß"_s << u"ß"_s;
    // The full upper case of this ligature would be the two letters "FI"; as with ß, the character
    // stays as it is.
    QTest::newRow("ligature") << u"ﬁ"_s << u"ﬁ"_s << u"ﬁ"_s;
}

void TextTest::shouldMapCaseOneToOne()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    // Upper case is mapped character by character and lower case on the whole string, so the two
    // helpers are each covered in the form they offer.
    QString upperByChar = text;
    for (QChar &c : upperByChar)
        c = upperChar(c);
    QCOMPARE(upperByChar, upper);
    QCOMPARE(lowerCase(text), lower);
}

void TextTest::shouldDrawTheFixedRandomSequence()
{
    // Expected values computed by hand from seed 0: seeds 1, 134775814, 3698175007, 870078620.
    Random::setSeed(0);
    QCOMPARE(Random::next(10), 0u);
    QCOMPARE(Random::seed(), 1u);
    // A draw first advances the seed, then gives seed × n / 2^32 rounded down: 134775814 × 100 /
    // 4294967296 = 3.1, hence 3. With the seed from before the call, 1, it would be 0.
    QCOMPARE(Random::next(100), 3u);
    QCOMPARE(Random::seed(), 134775814u);
    // 3698175007 × 1000 / 2^32 = 861.05, and for the next draw 870078620 × 1000 / 2^32 = 202.6.
    // The product needs more than 32 bits before it is divided.
    QCOMPARE(Random::next(1000), 861u);
    QCOMPARE(Random::next(1000), 202u);
    QCOMPARE(Random::seed(), 870078620u);
    // Random(0) yields 0 and still advances the generator.
    Random::setSeed(0);
    QCOMPARE(Random::next(0), 0u);
    QCOMPARE(Random::seed(), 1u);
    // The largest seed times n stays below n.
    Random::setSeed(0x3A3A3A3Bu);
    for (int i = 0; i < 1000; ++i)
        QVERIFY(Random::next(7) < 7u);
}

// The joined column is what the list gives back: each line followed by CR LF, the last one too,
// whatever breaks the text came with.
void TextTest::shouldSplitListText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("joined");
    QTest::newRow("empty") << QString() << QStringList() << QString();
    QTest::newRow("one without break") << u"a"_s << QStringList { u"a"_s } << u"a\r\n"_s;
    // The same list as for "a" alone, so whether the text ended in a break is not remembered.
    QTest::newRow("final break adds no line") << u"a\r\n"_s << QStringList { u"a"_s } << u"a\r\n"_s;
    QTest::newRow("mixed breaks") << u"a\rb\nc\r\nd"_s << QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s }
                                  << u"a\r\nb\r\nc\r\nd\r\n"_s;
    // Only CR followed by LF is a single break. Here LF ends "a", and the CR after it ends an
    // empty line of its own.
    QTest::newRow("LF CR is two breaks") << u"a\n\rb"_s << QStringList { u"a"_s, u""_s, u"b"_s } << u"a\r\n\r\nb\r\n"_s;
    QTest::newRow("empty lines kept") << u"\r\n\r\nx"_s << QStringList { u""_s, u""_s, u"x"_s } << u"\r\n\r\nx\r\n"_s;
    // The literal keeps its full length, NUL included, so the cut comes from setText: "c" and the
    // line after it are dropped, while "b" still counts as a line.
    QTest::newRow("NUL ends the text") << u"a\r\nb\u0000c\r\nd"_s << QStringList { u"a"_s, u"b"_s } << u"a\r\nb\r\n"_s;
}

void TextTest::shouldSplitListText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QString, joined);
    TextList list;
    // A line from before shows that setText replaces the content instead of appending to it.
    list.add(u"old"_s);
    list.setText(text);
    QCOMPARE(list.lines(), lines);
    QCOMPARE(list.text(), joined);
}

void TextTest::shouldFailListIndexOutOfBounds()
{
    TextList list;
    list.add(u"x"_s);
    QCOMPARE(list.get(0), u"x"_s);
    // Caught by hand because the message matters too: it must name the index asked for.
    try {
        list.get(1);
        QFAIL("no failure");
    } catch (const ListIndexError &e) {
        QCOMPARE(QString::fromLatin1(e.what()), u"List index out of bounds (1)"_s);
    }
    QVERIFY_THROWS_EXCEPTION(ListIndexError, list.get(-1));
}

void TextTest::shouldKeepListWhenFileCannotBeRead()
{
    QTemporaryDir dir;
    TextList list;
    list.add(u"kept"_s);
    QVERIFY(!list.loadFromFile(dir.filePath(u"missing.txt"_s)));
    // Opening a directory is a different failure from a missing file, and it too must leave the
    // lines untouched.
    QVERIFY(!list.loadFromFile(dir.path())); // a directory
    QCOMPARE(list.lines(), QStringList { u"kept"_s });

    const QString path = dir.filePath(u"l.txt"_s);
    QVERIFY(writeBytes(path, "one\r\ntwo"));
    QVERIFY(list.loadFromFile(path));
    // The extra parentheses keep the macro from taking the comma inside the braces as the end of
    // its argument.
    QCOMPARE(list.lines(), (QStringList { u"one"_s, u"two"_s }));
    QVERIFY(writeTextFile(path, list.text()));
    // The file had no break after "two"; saving the list's text adds one, so loading and saving
    // does not always give back the same bytes.
    QCOMPARE(readBytes(path), QByteArray("one\r\ntwo\r\n"));
}

void TextTest::shouldDecodeEveryEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("1251 cyrillic") << QByteArray("\xC4\xEE\xEC \xB8\xA8") << u"Дом ёЁ"_s;
    // Windows-1251 assigns no character to 0x98. It becomes U+0098 rather than a replacement
    // character, so that it can be written back as the same byte.
    QTest::newRow("1251 0x98") << QByteArray("a\x98z") << u"a\u0098z"_s;
    // These two bytes are "Д" in UTF-8, but without a mark they are read as two Windows-1251
    // characters, D0 and 94. The encoding is not guessed from the content.
    QTest::newRow("utf8 without mark is 1251") << QByteArray("\xD0\x94") << u"\u0420\u201D"_s;
    QTest::newRow("utf8 mark") << QByteArray("\xEF\xBB\xBF\xD0\x94\xD0\xBE\xD0\xBC") << u"Дом"_s;
    QTest::newRow("utf8 mark only") << QByteArray("\xEF\xBB\xBF") << QString();
    QTest::newRow("utf8 second mark is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << u"\uFEFFx"_s;
    // One bad byte empties the whole result; the readable "ab" is not kept. The literal is split
    // because a hex escape swallows every hex digit after it, and "a", "b", "c" and "d" are such
    // digits.
    QTest::newRow("utf8 invalid") << QByteArray("\xEF\xBB\xBF"
                                                "ab\xFF"
                                                "cd")
                                  << QString();
    QTest::newRow("utf8 truncated") << QByteArray("\xEF\xBB\xBF"
                                                  "ab\xD0")
                                    << QString();
    // C0 AF spells "/" in two bytes where one is enough. UTF-8 forbids such forms, so the text is
    // invalid.
    QTest::newRow("utf8 overlong") << QByteArray("\xEF\xBB\xBF\xC0\xAF") << QString();
    QTest::newRow("utf8 astral") << QByteArray("\xEF\xBB\xBF\xF0\x9F\x98\x80") << u"\U0001F600"_s;
    // The length is given because the bytes hold a NUL, at which the constructor would otherwise
    // stop: 2 bytes of mark and 2 for each of the two characters make 6.
    QTest::newRow("utf16le") << QByteArray("\xFF\xFE\x14\x04"
                                           "a\x00",
        6) << u"Дa"_s;
    QTest::newRow("utf16be") << QByteArray("\xFE\xFF\x04\x14\x00"
                                           "a",
        6) << u"Дa"_s;
    QTest::newRow("utf16le odd byte dropped") << QByteArray("\xFF\xFE"
                                                            "a\x00"
                                                            "b",
        5) << u"a"_s;
    // Decoding passes NUL through; it is the list that ends a text there.
    QTest::newRow("NUL kept by decoding") << QByteArray("a\x00"
                                                        "b",
        3) << u"a\u0000b"_s;
}

void TextTest::shouldDecodeEveryEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeText(bytes), text);
}

void TextTest::shouldRoundTripEveryWindows1251Byte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeText(all.mid(1)); // no leading byte that could look like a mark
    // One character per byte, 0x98 included. Together with the comparison below this shows that no
    // two bytes share a character and that the text is not written as UTF-8.
    QCOMPARE(text.size(), 255);
    QCOMPARE(encodeText(text), all.mid(1));
}

void TextTest::shouldDecodeLongTextsPieceByPiece_data()
{
    // Longer than a piece of the decoder, with characters of two, three and four bytes across every boundary.
    QString text;
    // Each repeat is 5 UTF-16 units (the emoji takes two) and 2 + 3 + 4 + 1 = 10 bytes of UTF-8,
    // so the UTF-8 rows come to about 12 MiB.
    while (text.size() < 6 * 1024 * 1024)
        text += u"ж€😀a"_s;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << text;
    QByteArray invalidLate = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // The text ends in F0 9F 98 80 61, so this overwrites the 98 inside the last emoji. FF occurs
    // nowhere in valid UTF-8, and everything decoded before it must be dropped.
    invalidLate[invalidLate.size() - 3] = '\xFF';
    QTest::newRow("UTF-8, one invalid byte near the end") << invalidLate << QString();
    QByteArray truncated = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    truncated.chop(2); // the last "a" and the last byte of the emoji before it
    QTest::newRow("UTF-8, cut in a character") << truncated << QString();
    QByteArray utf16("\xFF\xFE");
    // The units are copied in the machine's byte order, which on a little-endian one is the order
    // FF FE announces. The size is passed in bytes because the unit of "a" contains a zero byte.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16") << utf16 << text;
    // E6 is "ж", U+0436, in Windows-1251: one byte gives one character, so both sizes are equal.
    const QByteArray single(9 * 1024 * 1024, '\xE6');
    QTest::newRow("Windows-1251") << single << QString(single.size(), QChar(0x0436));
}

void TextTest::shouldDecodeLongTextsPieceByPiece()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QVERIFY(decodeText(bytes) == text);
    // A callback that never stops must not change the result. For the invalid rows that means an
    // empty text, not an empty optional, which is how a stop is told apart from bad input.
    QVERIFY(decodeText(bytes, [] { return false; }) == text);
    // Asked between pieces: a stop ends the decoding.
    int asked = 0;
    // The callback says yes at its first call. A count of exactly 1 shows both that each row is
    // long enough to be asked about and that nothing is asked after the stop.
    const std::optional<QString> stopped = decodeText(bytes, [&asked] { return ++asked == 1; });
    QCOMPARE(asked, 1);
    QVERIFY(!stopped.has_value());
}

void TextTest::shouldWriteSingleByteWhenTextFits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b.txt"_s);
    // "№" and the angle quotes are outside ASCII but have a place in Windows-1251, so the file
    // gets one byte per character and no mark.
    const QString text = u"Ёлка.cat1\r\n№5 «тест»\r\n"_s;
    QVERIFY(writeTextFile(path, text));
    QCOMPARE(readBytes(path),
        QByteArray("\xA8\xEB\xEA\xE0.cat1\r\n\xB9"
                   "5 \xAB\xF2\xE5\xF1\xF2\xBB\r\n"));
    QCOMPARE(readTextFile(path).value(), text);
}

void TextTest::shouldWriteUtf8WithMarkWhenTextDoesNotFit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"b.txt"_s);
    const QString text = u"дом 中文 \U0001F600"_s;
    QVERIFY(writeTextFile(path, text));
    // One character outside Windows-1251 switches the whole file to UTF-8. The mark is essential:
    // without it the reader would take the bytes for Windows-1251.
    QVERIFY(readBytes(path).startsWith("\xEF\xBB\xBF"));
    QCOMPARE(readTextFile(path).value(), text);
}

void TextTest::shouldRefuseReadOnlyFileEvenAsRoot()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ro.txt"_s);
    QVERIFY(writeBytes(path, "old"));
    // Root may open a file for writing whatever its permission bits say, so the refusal has to
    // come from looking at the bits, not from a failed open.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const WriteResult written = writeTextFile(path, u"new"_s);
    QVERIFY(!written);
    QCOMPARE(written.error, u"the file is read-only"_s);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readBytes(path), QByteArray("old"));
}

void TextTest::shouldKeepOldFileAndPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.txt"_s);
    QVERIFY(writeBytes(path, "old"));
    // Mode 0604, readable by others but not by the group, is not what a new file usually gets, so
    // finding it afterwards means it was carried over from the old file.
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(path, perms));
    QVERIFY(writeTextFile(path, u"new"_s));
    QCOMPARE(readBytes(path), QByteArray("new"));
    // Owner, group and other bits; Qt's "user" bits describe the current user's access.
    QCOMPARE(QFile::permissions(path) & 0x7077, perms & 0x7077);

    // A directory standing where the file should be is not replaced.
    QVERIFY(QDir(dir.path()).mkdir(u"d.txt"_s));
    // The write must fail and leave the directory in place.
    QVERIFY(!writeTextFile(dir.filePath(u"d.txt"_s), u"x"_s));
    QVERIFY(QFileInfo(dir.filePath(u"d.txt"_s)).isDir());
}

void TextTest::shouldFailWithoutFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"missing/f.txt"_s);
    QVERIFY(!writeTextFile(path, u"x"_s));
    // A failed write must not create the missing folder on the way.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"missing"_s)));
    // A file that cannot be read gives an empty optional, distinct from the empty text of an empty
    // file.
    QVERIFY(!readTextFile(path).has_value());
}

void TextTest::shouldKeepOldFileWhenDiskIsFull()
{
    // A small tmpfs fills up half-way through the write; mounting needs root.
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath(u"full"_s);
    QVERIFY(QDir(dir.path()).mkdir(u"full"_s));
    // Declared after the temporary folder and so destroyed before it, while the folder that holds
    // the mount point still exists.
    SmallDisk disk(mountPoint, u"64k"_s);
    if (!disk.mounted())
        QSKIP("cannot mount a small tmpfs here (needs root)");

    const QString path = mountPoint + u"/base.txt"_s;
    const QByteArray old(40 * 1024, 'o');
    QVERIFY(writeBytes(path, old));
    // The new 50 KiB would fit on the 64 KiB disk alone, but not beside the old 40 KiB. The write
    // therefore fails only as long as the old content is still kept, which is the point of the
    // test.
    const WriteResult written = writeTextFile(path, QString(50 * 1024, u'n'));
    QVERIFY(!written);
    // The error must end with the system's own text for a full disk, so the cause is not lost on
    // its way to the caller.
    QVERIFY2(written.error.endsWith(qt_error_string(ENOSPC)), qPrintable(written.error));
    QCOMPARE(readBytes(path), old);
    // Nothing is left behind that would fill the disk further.
    QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList { u"base.txt"_s });
}

void TextTest::shouldApplyMemoContentRules()
{
    using namespace MemoContent;
    // Each kind of break becomes CR LF, and the text ends as it did: unlike in a list, no break is
    // added after a last line that has none.
    QCOMPARE(normalizeBreaks(u"a\rb\nc\r\nd\n"_s), u"a\r\nb\r\nc\r\nd\r\n"_s);
    QCOMPARE(normalizeBreaks(u"\n\r"_s), u"\r\n\r\n"_s);
}

void TextTest::shouldFindFilesWithoutRegardToCase()
{
    QTemporaryDir dir;
    // The trailing slash is needed, as names are appended to the folder directly, here and in the
    // paths expected below.
    const QString folder = dir.path() + u'/';
    QVERIFY(writeBytes(folder + u"Notes.TXT"_s, "n"));
    QVERIFY(writeBytes(folder + u"Дом.txt"_s, "d"));
    FolderLookup lookup(folder);
    // The answer is the full path with the name as spelled on disk, not as asked, in the native
    // form used to open the file.
    QCOMPARE(lookup.find(u"notes.txt"_s), nativePath(folder + u"Notes.TXT"_s));
    QCOMPARE(lookup.find(u"дом.txt"_s), nativePath(folder + u"Дом.txt"_s));
    QVERIFY(lookup.find(u"none.txt"_s).isEmpty());
    QVERIFY(fileExistsNoCase(folder, u"NOTES.txt"_s));
    QVERIFY(!fileExistsNoCase(folder, u"none.txt"_s));
    // A missing folder is an ordinary "no", not an error.
    QVERIFY(!fileExistsNoCase(folder + u"missing/"_s, u"x.txt"_s));
}

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
