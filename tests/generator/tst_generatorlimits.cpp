// The limits of a generation: progress, cancelling, running out of memory, the folder scan and both ceilings.

#include "generator/generatetext.h"
#include "generatorfixture.h"
#include "referencegenerator.h"
#include "text/random.h"
#include "text/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <new>

using namespace Qt::StringLiterals;

class TestGeneratorLimits : public QObject
{
    Q_OBJECT

private slots:
    void progressIsAskedByWorkDone();
    void cancelOnTheFirstCallEndsAtAWholeStep_data();
    void cancelOnTheFirstCallEndsAtAWholeStep();
    void readingAsksTheProgressCallback();
    void runningOutOfMemoryEndsAtTheLastWholeStep_data();
    void runningOutOfMemoryEndsAtTheLastWholeStep();
    void oneFolderScanServesAGeneration();
    void ceilingEndsTextAtAStepBoundary_data();
    void ceilingEndsTextAtAStepBoundary();
    void workCeilingEndsSelfMultiplyingBasesAtAWholeStep_data();
    void workCeilingEndsSelfMultiplyingBasesAtAWholeStep();
    void workCeilingCountsNoFileWork();
    void longTextOfNestedBasesStaysFarBelowTheWorkCeiling();
};

void TestGeneratorLimits::progressIsAskedByWorkDone()
{
    Bases bases;
    bases.write(u"shablon.txt"_s, { u"head.cat1"_s, u"sentence.cat2"_s });
    const int length = 1'000'000;

    QList<qsizetype> written;
    lw::TextGenerator gen;
    const QString full = gen.GenerateText(length, bases.settings(), [&](qsizetype w, qsizetype target) {
        written << w;
        return target == length;
    });
    QVERIFY(!gen.wasCancelled());
    QVERIFY(full.size() >= length);
    QVERIFY(!written.isEmpty());
    QVERIFY(std::is_sorted(written.cbegin(), written.cend()));
    QVERIFY(written.last() <= full.size());

    QCOMPARE(gen.GenerateText(10, bases.settings()), u"<h1>Head</h1>\r\n"_s);
    QVERIFY(!gen.wasCancelled());
}

void TestGeneratorLimits::cancelOnTheFirstCallEndsAtAWholeStep_data()
{
    QTest::addColumn<QString>("aLine");
    QTest::addColumn<int>("length");
    // Lines whose macros do much work and write little: the text grows a few code units per step.
    QTest::newRow("self-naming base") << u"{a/1}{a/1}.cat1"_s << 10000;
    QTest::newRow("million-character macro name") << u"{"_s + QString(1'000'000, u'z') + u"/1}{a/1}.cat1"_s << 10000;
    QTest::newRow("plain long text") << u"word.cat1"_s << 1'000'000;
}

void TestGeneratorLimits::cancelOnTheFirstCallEndsAtAWholeStep()
{
    QFETCH(QString, aLine);
    QFETCH(int, length);
    Bases bases;
    bases.write(u"a.txt"_s, { aLine });
    bases.write(u"shablon.txt"_s, { u"x{a/1}.cat1"_s, u"y{a/1}.cat2"_s, u"z{a/1}.cat3"_s });
    lw::TextGenerator gen;
    lw::Random::setSeed(3);
    const QString full = gen.GenerateText(length, bases.settings());

    int calls = 0;
    qsizetype reported = -1;
    lw::Random::setSeed(3);
    const QString cut = gen.GenerateText(length, bases.settings(), [&](qsizetype w, qsizetype target) {
        ++calls;
        reported = w;
        return target != length; // stop
    });
    QVERIFY(gen.wasCancelled());
    QCOMPARE(calls, 1);
    QCOMPARE(cut.size(), reported);
    QVERIFY(cut.size() < full.size());
    QCOMPARE(cut, full.first(cut.size()));
}

void TestGeneratorLimits::readingAsksTheProgressCallback()
{
    // GIVEN a reader that asks its interrupt between three chunks of the base "big"
    Bases bases;
    bases.write(u"shablon.txt"_s, { u"h.cat1"_s, u"{big/1}.cat2"_s });
    bases.write(u"big.txt"_s, { u"b.cat1"_s });
    lw::TextGenerator gen;
    gen.setTextReader([&](const QByteArray &path, const lw::Interrupt &stop) {
        for (int chunk = 0; path.endsWith("big.txt") && chunk < 3; ++chunk) {
            if (stop())
                return lw::TextRead { lw::ReadStatus::Interrupted, {}, false };
        }
        return lw::readText(path, stop);
    });
    lw::Random::setSeed(4);
    const QString expected = gen.GenerateText(20, bases.settings());
    QVERIFY(expected.startsWith(u"<h1>H</h1>\r\n<p>B"_s));

    // WHEN the callback says go on, it is asked while the base is read, which goes on whole
    int calls = 0;
    lw::Random::setSeed(4);
    QCOMPARE(gen.GenerateText(20, bases.settings(), [&](qsizetype, qsizetype) { return ++calls > 0; }), expected);
    QVERIFY(calls >= 3);
    QVERIFY(!gen.wasCancelled());

    // WHEN it says stop while the base is read, after the heading step: the generation ends there
    const QString cut
        = gen.GenerateText(20, bases.settings(), [&](qsizetype written, qsizetype) { return written == 0; });
    QVERIFY(gen.wasCancelled());
    QCOMPARE(cut, u"<h1>H</h1>\r\n"_s);
}

void TestGeneratorLimits::runningOutOfMemoryEndsAtTheLastWholeStep_data()
{
    QTest::addColumn<QString>("failingFile"); // the read that runs out of memory
    QTest::addColumn<int>("failingCall"); // or the progress call that does (0: none)
    QTest::addColumn<QString>("expected"); // "prefix": a shorter prefix of the full text
    QTest::newRow("reading the template") << u"shablon.txt"_s << 0 << QString();
    QTest::newRow("reading a base") << u"b.txt"_s << 0 << u"<h1>Head</h1>\r\n"_s;
    QTest::newRow("in the middle of the text") << QString() << 3 << u"prefix"_s;
}

void TestGeneratorLimits::runningOutOfMemoryEndsAtTheLastWholeStep()
{
    QFETCH(QString, failingFile);
    QFETCH(int, failingCall);
    QFETCH(QString, expected);
    Bases bases;
    bases.write(u"shablon.txt"_s, { u"head.cat1"_s, u"sentence{b/1}.cat2"_s });
    bases.write(u"b.txt"_s, { u"!.cat1"_s });
    const int length = 1'000'000;
    lw::TextGenerator gen;
    lw::Random::setSeed(11);
    const QString full = gen.GenerateText(length, bases.settings());

    gen.setTextReader([&](const QByteArray &path, const lw::Interrupt &stop) {
        if (!failingFile.isEmpty() && path.endsWith(failingFile.toUtf8()))
            throw std::bad_alloc();
        return lw::readText(path, stop);
    });
    int calls = 0;
    lw::Random::setSeed(11);
    QString text;
    try {
        text = gen.GenerateText(length, bases.settings(), [&](qsizetype, qsizetype) {
            if (++calls == failingCall)
                throw std::bad_alloc();
            return true;
        });
    } catch (const std::bad_alloc &) {
        QFAIL("std::bad_alloc escaped the generation");
    }
    QVERIFY(!gen.wasCancelled());
    QVERIFY(!gen.stoppedAtCeiling());
    if (expected == u"prefix"_s) {
        QVERIFY(!text.isEmpty());
        QVERIFY(text.size() < full.size());
        QCOMPARE(text, full.first(text.size()));
        QVERIFY(text.endsWith(u"\r\n"_s)); // every step of this template ends with a closer
    } else {
        QCOMPARE(text, expected);
    }
}

void TestGeneratorLimits::oneFolderScanServesAGeneration()
{
    // GIVEN a template naming a missing base, then "a", then "late", whose file Late.txt (a name that only a
    // scan of the folder finds) appears while "a" is read, after the folder was scanned for the missing one
    Bases bases;
    bases.write(u"shablon.txt"_s, { u"{ghost/1}{a/1}{late/1}{Ghost2/1}.cat1"_s });
    bases.write(u"a.txt"_s, { u"a.cat1"_s });
    QMap<QString, int> reads;
    lw::TextGenerator gen;
    gen.setTextReader([&](const QByteArray &path, const lw::Interrupt &stop) {
        const QString name = QFileInfo(QFile::decodeName(path)).fileName();
        ++reads[name];
        if (name == u"a.txt"_s)
            bases.write(u"Late.txt"_s, { u"l.cat1"_s });
        return lw::readText(path, stop);
    });

    // THEN one scan answers the whole generation: the later file is not seen
    QCOMPARE(gen.GenerateText(1, bases.settings()), u"<h1>A</h1>\r\n"_s);
    QCOMPARE(reads, (QMap<QString, int> { { u"shablon.txt"_s, 1 }, { u"a.txt"_s, 1 } }));
    // Missing bases are kept by name alone, all sharing one empty index.
    QCOMPARE(gen.BaseCache.count(), 4);
    QCOMPARE(gen.BaseCache.entry(2).name, u"late"_s);
    QCOMPARE(gen.BaseCache.entry(0).lines, gen.BaseCache.entry(2).lines);
    QCOMPARE(gen.BaseCache.entry(0).lines, gen.BaseCache.entry(3).lines);

    // ... and the next generation scans the folder anew.
    reads.clear();
    QCOMPARE(gen.GenerateText(1, bases.settings()), u"<h1>Al</h1>\r\n"_s);
    QCOMPARE(reads.value(u"Late.txt"_s), 1);
}

void TestGeneratorLimits::ceilingEndsTextAtAStepBoundary_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("ceiling");
    QTest::addColumn<bool>("textKnown"); // the text below is worked out by hand; else the model alone decides
    QTest::addColumn<QString>("expectedText");
    QTest::newRow("huge request, huge sizes") << 777777777 << 5000 << false << QString();
    QTest::newRow("exact fit of the first step") << 777777777 << 15 << true << u"<h1>Head</h1>\r\n"_s;
    QTest::newRow("first step too long") << 777777777 << 14 << true << QString();
    QTest::newRow("ceiling below length") << 100000 << 777 << false << QString();
}

void TestGeneratorLimits::ceilingEndsTextAtAStepBoundary()
{
    QFETCH(int, length);
    QFETCH(int, ceiling);
    QFETCH(bool, textKnown);
    QFETCH(QString, expectedText);
    Bases bases;
    bases.write(u"shablon.txt"_s, { u"head.cat1"_s, u"one.cat2"_s, u"two.cat2"_s, u"three.cat3"_s });
    lw::GeneratorSettings settings = bases.settings();
    settings.sentencesLow = settings.sentencesHigh = 777777777; // the paragraph never closes by itself
    settings.articleLow = 777777777;
    settings.articleHigh = 2147483647;

    lw::TextGenerator gen;
    gen.setTextCeiling(ceiling);
    lw::Random::setSeed(8);
    const QString text = gen.GenerateText(length, settings);
    QVERIFY(text.size() <= ceiling);
    QVERIFY(gen.stoppedAtCeiling());
    QVERIFY(!gen.wasCancelled());
    if (textKnown)
        QCOMPARE(text, expectedText);

    // The text is the longest run of whole steps that fits, as the plain model cuts it.
    lwref::ReferenceGenerator ref;
    ref.ceiling = ceiling;
    lw::Random::setSeed(8);
    QCOMPARE(text, ref.generate(length, settings));
    QCOMPARE(gen.CurrentCategory, ref.CurrentCategory);
}

void TestGeneratorLimits::workCeilingEndsSelfMultiplyingBasesAtAWholeStep_data()
{
    QTest::addColumn<bool>("everyValueAtMost"); // sentences and article sizes at 777777777 too
    // Steps of a millisecond that write a letter and a blank: neither the length nor the text ceiling ends them
    // for hours.
    QTest::newRow("every value at 777777777, the paragraph never closes") << true;
    QTest::newRow("largest length, articles of the usual size") << false;
}

void TestGeneratorLimits::workCeilingEndsSelfMultiplyingBasesAtAWholeStep()
{
    QFETCH(bool, everyValueAtMost);
    // GIVEN a base that doubles itself under a template of three such lines, and the largest length
    Bases bases;
    bases.write(u"a.txt"_s, { u"{a/1}{a/1}.cat1"_s });
    bases.write(u"shablon.txt"_s, { u"x{a/1}.cat1"_s, u"y{a/1}.cat2"_s, u"z{a/1}.cat3"_s });
    lw::GeneratorSettings settings = bases.settings();
    if (everyValueAtMost)
        settings.sentencesLow = settings.sentencesHigh = settings.articleLow = settings.articleHigh = 777777777;
    const int length = 777777777;

    // WHEN generating with nothing to cancel it
    lw::TextGenerator gen;
    lw::Random::setSeed(5);
    const QString text = gen.GenerateText(length, settings);

    // THEN it ended by itself once its work reached the ceiling
    QVERIFY(gen.stoppedAtWorkCeiling());
    QVERIFY(!gen.stoppedAtCeiling());
    QVERIFY(!gen.wasCancelled());
    QVERIFY(gen.workDone() >= lw::DefaultWorkCeiling);
    QVERIFY(text.startsWith(u"<h1>X</h1>\r\n"_s));

    // AND a lower ceiling ends the same text earlier...
    gen.setWorkCeiling(lw::DefaultWorkCeiling / 16);
    lw::Random::setSeed(5);
    const QString early = gen.GenerateText(length, settings);
    QVERIFY(gen.stoppedAtWorkCeiling());
    QVERIFY(early.size() < text.size());
    QCOMPARE(early, text.first(early.size()));
    // ... at a whole step: it is the longest run of whole steps that fits in its size.
    gen.setWorkCeiling(std::numeric_limits<qint64>::max());
    gen.setTextCeiling(early.size());
    lw::Random::setSeed(5);
    QCOMPARE(gen.GenerateText(length, settings), early);
    QVERIFY(gen.stoppedAtCeiling());
    QVERIFY(!gen.stoppedAtWorkCeiling());
}

void TestGeneratorLimits::workCeilingCountsNoFileWork()
{
    // GIVEN the doubling base and its template, both padded with lines of another category, so that reading
    // and indexing them is the work of many steps, and a generator that keeps its files for the next
    // generation (as a batch's do)
    Bases bases;
    const QStringList padding(200'000, u"padding.cat9"_s);
    bases.write(u"a.txt"_s, QStringList { u"{a/1}{a/1}.cat1"_s } + padding);
    bases.write(u"shablon.txt"_s, QStringList { u"x{a/1}.cat1"_s, u"y{a/1}.cat2"_s, u"z{a/1}.cat3"_s } + padding);
    lw::GeneratorSettings settings = bases.settings();
    settings.sentencesLow = settings.sentencesHigh = settings.articleLow = settings.articleHigh = 777777777;
    const qint64 ceiling = 20'000'000;

    lw::TextGenerator reading;
    reading.setWorkCeiling(ceiling);
    lw::Random::setSeed(6);
    const QString expected = reading.GenerateText(777777777, settings);
    QVERIFY(reading.stoppedAtWorkCeiling());

    // THEN the same seed ends at the same step whether the generation reads its files or finds them kept
    lw::TextGenerator keeping;
    keeping.setKeepFiles(true);
    keeping.setWorkCeiling(ceiling);
    for (const char *run : { "reading", "kept" }) {
        lw::Random::setSeed(6);
        QCOMPARE(keeping.GenerateText(777777777, settings), expected);
        QVERIFY2(keeping.stoppedAtWorkCeiling(), run);
    }
}

void TestGeneratorLimits::longTextOfNestedBasesStaysFarBelowTheWorkCeiling()
{
    // GIVEN template lines of three sentence macros whose lines hold phrase and word macros, phrases that hold
    // word macros: every code unit of the text passes through up to three expansions
    Bases bases;
    QStringList templ, sentences, phrases, words;
    for (int c = 1; c <= 10; ++c) {
        templ << u"{s/%1} {s/%1}, {s/%1}.cat%1"_s.arg(c);
        for (int i = 0; i < 5; ++i)
            sentences << u"{p/1} {p/2} and {p/3} {w/1}.cat%1"_s.arg(c);
    }
    for (int c = 1; c <= 3; ++c) {
        for (int i = 0; i < 20; ++i)
            phrases << u"the {w/1} of {w/2}.cat%1"_s.arg(c);
    }
    for (int c = 1; c <= 2; ++c) {
        for (int i = 0; i < 50; ++i)
            words << u"w%1x%2.cat%1"_s.arg(c).arg(i);
    }
    bases.write(u"shablon.txt"_s, templ);
    bases.write(u"s.txt"_s, sentences);
    bases.write(u"p.txt"_s, phrases);
    bases.write(u"w.txt"_s, words);

    // WHEN generating the longest text there is
    lw::TextGenerator gen;
    lw::Random::setSeed(2);
    const QString text = gen.GenerateText(777777777, bases.settings());

    // THEN the text ceiling ends it, with its work far below the work ceiling
    QVERIFY(gen.stoppedAtCeiling());
    QVERIFY(!gen.stoppedAtWorkCeiling());
    QVERIFY(text.size() > lw::DefaultTextCeiling - 1000);
    QVERIFY2(gen.workDone() < lw::DefaultWorkCeiling / 4, qPrintable(QString::number(gen.workDone())));
}

QTEST_GUILESS_MAIN(TestGeneratorLimits)
#include "tst_generatorlimits.moc"
