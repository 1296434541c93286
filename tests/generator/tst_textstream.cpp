// A text handed on in pieces as it is made (StreamText) is the text GenerateText builds whole: the same draws,
// ceilings and ending, pieces that never split a surrogate pair, and a stop by the sink or the progress callback
// that ends it at a whole step.

#include "generator/generatetext.h"
#include "generatorfixture.h"
#include "text/datafile.h"
#include "text/random.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What a generation gave and left behind, to compare the two ways of making a text.
struct Outcome
{
    QString text;
    bool cancelled = false;
    bool atCeiling = false;
    bool atWorkCeiling = false;
    int category = 0;
    uint32_t seedAfter = 0;
    QList<qsizetype> pieces; // the size of each piece handed on (streamed only)
    bool pieceEndsInPair = false; // a piece but the last ended with a high surrogate

    bool operator==(const Outcome &other) const
    {
        return text == other.text && cancelled == other.cancelled && atCeiling == other.atCeiling
            && atWorkCeiling == other.atWorkCeiling && category == other.category && seedAfter == other.seedAfter;
    }
};

char *toString(const Outcome &outcome)
{
    return QTest::toString(u"%1 code units, cancelled %2, text ceiling %3, work ceiling %4, category %5, seed %6"_s
                               .arg(outcome.text.size())
                               .arg(outcome.cancelled)
                               .arg(outcome.atCeiling)
                               .arg(outcome.atWorkCeiling)
                               .arg(outcome.category)
                               .arg(outcome.seedAfter));
}

struct Limits
{
    qsizetype textCeiling = lw::DefaultTextCeiling;
    qint64 workCeiling = lw::DefaultWorkCeiling;
};

void finish(Outcome &outcome, const lw::TextGenerator &gen)
{
    outcome.cancelled = gen.wasCancelled();
    outcome.atCeiling = gen.stoppedAtCeiling();
    outcome.atWorkCeiling = gen.stoppedAtWorkCeiling();
    outcome.category = gen.CurrentCategory;
    outcome.seedAfter = lw::Random::seed();
}

Outcome whole(int length, const lw::GeneratorSettings &settings, uint32_t seed, Limits limits,
    const lw::GenerationProgress &progress = {})
{
    lw::TextGenerator gen;
    gen.setTextCeiling(limits.textCeiling);
    gen.setWorkCeiling(limits.workCeiling);
    lw::Random::setSeed(seed);
    Outcome outcome;
    outcome.text = gen.GenerateText(length, settings, progress);
    finish(outcome, gen);
    return outcome;
}

Outcome streamed(int length, const lw::GeneratorSettings &settings, uint32_t seed, Limits limits, qsizetype pieceSize,
    const lw::GenerationProgress &progress = {})
{
    lw::TextGenerator gen;
    gen.setTextCeiling(limits.textCeiling);
    gen.setWorkCeiling(limits.workCeiling);
    lw::Random::setSeed(seed);
    Outcome outcome;
    gen.StreamText(
        length, settings,
        [&outcome](QStringView piece) {
            if (!outcome.text.isEmpty() && outcome.text.back().isHighSurrogate())
                outcome.pieceEndsInPair = true;
            outcome.text += piece;
            outcome.pieces.append(piece.size());
            return true;
        },
        progress, pieceSize);
    finish(outcome, gen);
    return outcome;
}

// A base file in UTF-16 with its mark: the one way to keep a lone surrogate in a base.
QByteArray utf16File(const QStringList &lines)
{
    QByteArray bytes("\xFF\xFE");
    for (const QString &line : lines) {
        const QString withBreak = line + u"\r\n"_s;
        bytes.append(reinterpret_cast<const char *>(withBreak.utf16()), withBreak.size() * 2);
    }
    return bytes;
}

} // namespace

class TestTextStream : public QObject
{
    Q_OBJECT

private slots:
    void streamsTheTextGenerateTextMakes_data();
    void streamsTheTextGenerateTextMakes();
    void aSinkThatSaysStopGetsNothingMore();
    void aCancelHandsOnTheWholeStepsWritten();
};

void TestTextStream::streamsTheTextGenerateTextMakes_data()
{
    QTest::addColumn<QString>("folder"); // a sample folder of Data, or "" for templateFile
    QTest::addColumn<QByteArray>("templateFile");
    QTest::addColumn<lw::NoRepeat>("noRepeat");
    QTest::addColumn<bool>("dataRows");
    QTest::addColumn<int>("length");
    QTest::addColumn<qsizetype>("pieceSize");
    QTest::addColumn<qsizetype>("textCeiling");
    QTest::addColumn<qint64>("workCeiling");
    QTest::addColumn<uint32_t>("seed");

    const qsizetype noCeiling = lw::DefaultTextCeiling;
    const qint64 noWorkCeiling = lw::DefaultWorkCeiling;
    QTest::newRow("sample bases, a piece after every step")
        << u"construct"_s << QByteArray() << lw::NoRepeat::Off << false << 20'000 << qsizetype(1) << noCeiling
        << noWorkCeiling << 7u;
    QTest::newRow("sample bases, pieces of the usual size")
        << u"construct"_s << QByteArray() << lw::NoRepeat::Off << false << 400'000 << lw::StreamPieceSize << noCeiling
        << noWorkCeiling << 4294967295u;
    QTest::newRow("choices, variables, a data row, no repeats per article")
        << u"examples"_s << QByteArray() << lw::NoRepeat::Article << true << 60'000 << qsizetype(1000) << noCeiling
        << noWorkCeiling << 11u;
    QTest::newRow("no repeats in the whole text") << u"construct"_s << QByteArray() << lw::NoRepeat::Text << false
                                                  << 60'000 << qsizetype(333) << noCeiling << noWorkCeiling << 12u;
    QTest::newRow("the text ceiling ends it") << u"construct"_s << QByteArray() << lw::NoRepeat::Off << false
                                              << 1'000'000 << qsizetype(500) << qsizetype(9'000) << noWorkCeiling << 3u;
    QTest::newRow("the work ceiling ends it") << u"construct"_s << QByteArray() << lw::NoRepeat::Off << false
                                              << 1'000'000 << qsizetype(500) << noCeiling << qint64(30'000) << 4u;
    QTest::newRow("a pick that yields nothing ends it")
        << QString() << utf16File({ u"Заголовок {adj/1}.cat1"_s, u"Первое.cat2"_s, u"{nobase/1}.cat3"_s })
        << lw::NoRepeat::Off << false << 100'000 << qsizetype(1) << noCeiling << noWorkCeiling << 5u;
    // Every step ends with the first half of a pair and the next begins with its second half (the paragraph
    // markup is empty and each paragraph one sentence long), so every piece would split a pair.
    QStringList pairs;
    for (int category = 1; category <= 5; ++category)
        pairs << u"\xDD1E"_s + u"строка %1"_s.arg(category) + u"\xD834.cat"_s + QString::number(category);
    for (const qsizetype pieceSize : { 1, 2, 7 })
        QTest::addRow("pairs across steps, pieces from %lld", qlonglong(pieceSize))
            << QString() << utf16File(pairs) << lw::NoRepeat::Off << false << 3'000 << pieceSize << noCeiling
            << noWorkCeiling << 6u;
}

void TestTextStream::streamsTheTextGenerateTextMakes()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, templateFile);
    QFETCH(lw::NoRepeat, noRepeat);
    QFETCH(bool, dataRows);
    QFETCH(int, length);
    QFETCH(qsizetype, pieceSize);
    QFETCH(qsizetype, textCeiling);
    QFETCH(qint64, workCeiling);
    QFETCH(uint32_t, seed);

    Bases bases;
    lw::GeneratorSettings settings = bases.settings();
    if (folder.isEmpty()) {
        bases.write(u"adj.txt"_s, { u"новый.cat1"_s });
        QVERIFY(testfiles::writeBytes(bases.folder() + u"shablon.txt"_s, templateFile));
        settings.headingOpen = settings.headingClose = settings.paragraphOpen = settings.paragraphClose = QString();
        settings.sentencesLow = settings.sentencesHigh = 1;
    } else {
        settings.baseFolder = QStringLiteral(LW_SAMPLE_DATA "/") + folder + u'/';
    }
    settings.noRepeat = noRepeat;
    if (dataRows) {
        lw::DataRead read = lw::readDataFile(QByteArrayLiteral(LW_SAMPLE_DATA "/examples/keywords.csv"));
        QVERIFY(read.ok());
        settings.data = std::make_shared<const lw::DataTable>(std::move(*read.table));
    }
    const Limits limits { textCeiling, workCeiling };

    const Outcome expected = whole(length, settings, seed, limits);
    QVERIFY(!expected.text.isEmpty());
    const Outcome outcome = streamed(length, settings, seed, limits, pieceSize);
    QCOMPARE(outcome, expected);
    QVERIFY(!outcome.pieceEndsInPair);
    // A piece goes out once it is full (but for a half pair held back), and never an empty one.
    for (qsizetype i = 0; i < outcome.pieces.size(); ++i) {
        QVERIFY(outcome.pieces[i] > 0);
        if (i + 1 < outcome.pieces.size())
            QVERIFY(outcome.pieces[i] >= pieceSize - 1);
    }
}

void TestTextStream::aSinkThatSaysStopGetsNothingMore()
{
    Bases bases;
    lw::GeneratorSettings settings = bases.settings();
    settings.baseFolder = QStringLiteral(LW_SAMPLE_DATA "/construct/");
    const Outcome expected = whole(50'000, settings, 21, {});

    lw::TextGenerator gen;
    lw::Random::setSeed(21);
    QString received;
    int calls = 0;
    gen.StreamText(
        50'000, settings,
        [&](QStringView piece) {
            received += piece;
            return ++calls < 3; // a write that failed on the third piece
        },
        {}, 1000);
    QCOMPARE(calls, 3);
    QVERIFY(gen.wasCancelled());
    QVERIFY(received.size() < expected.text.size());
    QVERIFY(expected.text.startsWith(received));
}

void TestTextStream::aCancelHandsOnTheWholeStepsWritten()
{
    Bases bases;
    lw::GeneratorSettings settings = bases.settings();
    settings.baseFolder = QStringLiteral(LW_SAMPLE_DATA "/construct/");
    // The progress callback is asked at the same points of both generations, as they count the same work, and
    // told the same length written: a cancel once 100,000 code units are written ends both after the same step.
    const lw::GenerationProgress cancelLate = [](qsizetype written, qsizetype) { return written < 100'000; };
    const Outcome expected = whole(2'000'000, settings, 8, {}, cancelLate);
    QVERIFY(expected.cancelled);
    QVERIFY(expected.text.size() >= 100'000);
    const Outcome outcome = streamed(2'000'000, settings, 8, {}, 4096, cancelLate);
    QCOMPARE(outcome, expected);
}

QTEST_GUILESS_MAIN(TestTextStream)
#include "tst_textstream.moc"
