// Generations that do much work and write little, on the real window: the progress dialog appears and its
// cancel button stops them soon, whatever keeps the generator busy (bases that name themselves, huge macro
// names, many bases that do not exist in a folder of many files); left alone, bases that multiply themselves
// end by themselves at the work ceiling, with the same text a batch's document gets from the seed.

#include "basetabfixture.h"
#include "batch/document.h"
#include "controls/spinedit.h"
#include "text/random.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

using namespace Qt::StringLiterals;

class TestHangs : public QObject
{
    Q_OBJECT

private slots:
    void longGenerationShowsTheDialogAndCancelsSoon_data()
    {
        QTest::addColumn<QString>("aText"); // the base "a"
        QTest::addColumn<QString>("templ"); // the template
        QTest::addColumn<int>("otherFiles"); // further files in the base folder
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("everySpinMax"); // SpinEdit1 to SpinEdit4 at their largest too
        QTest::addColumn<bool>("endsSoon"); // ends by itself before the dialog would appear

        const QString xyz = u"x{a/1}.cat1\r\ny{a/1}.cat2\r\nz{a/1}.cat3\r\n"_s;
        // The largest length keeps these running until they are cancelled.
        QTest::newRow("self-naming base") << u"{a/1}{a/1}.cat1\r\n"_s << xyz << 0 << 777777777 << false << false;
        QTest::newRow("self-naming base, every spin edit at its largest")
            << u"{a/1}{a/1}.cat1\r\n"_s << xyz << 0 << 777777777 << true << false;
        QTest::newRow("million-character macro name")
            << u"{"_s + QString(1'000'000, u'z') + u"/1}{a/1}.cat1\r\n"_s << xyz << 0 << 777777777 << false << false;
        // The line language's hostile lines: matching braces are counted once per line, and every group counts
        // towards the line's bounds.
        QTest::newRow("choices nested 100,000 deep")
            << u"{a/1}{a/1}.cat1\r\n"_s
            << u"x"_s + QString(u"{b|"_s).repeated(100'000) + u"c"_s + QString(100'000, u'}') + u"{a/1}.cat1\r\n"_s << 0
            << 777777777 << false << false;
        QTest::newRow("a million choices in a line")
            << u"a.cat1\r\n"_s << u"W"_s + QString(u"{|}"_s).repeated(1'000'000) + u".cat1\r\n"_s << 0 << 777777777
            << false << false;
        // Ten template lines of a hundred distinct bases that do not exist, in a folder of many files.
        QString missing;
        for (int line = 1; line <= 10; ++line) {
            missing += u"w"_s;
            for (int i = 0; i < 100; ++i)
                missing += u"{missing%1x%2/1}"_s.arg(line).arg(i);
            missing += u".cat%1\r\n"_s.arg(line);
        }
        QTest::newRow("a thousand missing bases among many files")
            << u"a.cat1\r\n"_s << missing << 20'000 << 10000 << false << true;
    }
    void longGenerationShowsTheDialogAndCancelsSoon()
    {
        QFETCH(QString, aText);
        QFETCH(QString, templ);
        QFETCH(int, otherFiles);
        QFETCH(int, length);
        QFETCH(bool, everySpinMax);
        QFETCH(bool, endsSoon);

        BaseTabFixture f;
        QVERIFY(f.addBase(u"a.txt"_s, aText));
        QVERIFY(f.addBase(u"shablon.txt"_s, templ));
        for (int i = 0; i < otherFiles; ++i)
            QVERIFY(f.addBase(u"other%1.txt"_s.arg(i), u"o.cat1\r\n"_s));
        BaseTabForm &w = f.start();
        // Only the cancel is to end these: the work ceiling, which ends some of them after a second or so on a
        // fast machine, is lifted.
        w.generator().setWorkCeiling(std::numeric_limits<qint64>::max());
        w.SpinEdit5->setValue(length);
        if (everySpinMax) {
            for (lw::SpinEdit *spin : { w.SpinEdit1, w.SpinEdit2, w.SpinEdit3, w.SpinEdit4 })
                spin->setValue(777777777);
        }
        w.Memo1->setText(u"kept"_s);

        // GIVEN a user who clicks the dialog's cancel button a while after it appears. The click comes from
        // another thread, as the window system's would: it waits in the queue until the window takes events.
        QElapsedTimer clock;
        std::atomic<QPushButton *> cancelButton = nullptr;
        std::atomic<qint64> dialogAt = -1;
        std::atomic<qint64> cancelAt = -1;
        qint64 longestGap = 0;
        qint64 lastTick = -1;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, &w, [&] {
            const qint64 now = clock.elapsed();
            if (dialogAt >= 0)
                longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
            auto *dialog = w.findChild<QProgressDialog *>();
            if (dialogAt < 0 && dialog && dialog->isVisible()) {
                cancelButton = dialog->findChild<QPushButton *>();
                dialogAt = now;
            }
        });
        std::atomic<bool> done = false;
        std::thread user([&] {
            while (!done && !cancelButton)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (done)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            QPushButton *button = cancelButton;
            cancelAt = clock.elapsed();
            QMetaObject::invokeMethod(
                button, [button] { button->click(); }, Qt::QueuedConnection);
        });

        // WHEN generating
        clock.start();
        watch.start();
        w.Button1->click();
        const qint64 endAt = clock.elapsed();
        done = true;
        user.join();
        watch.stop();
        qInfo("dialog after %lld ms, cancel clicked at %lld ms, ended at %lld ms, longest wait for events %lld ms",
            qlonglong(dialogAt.load()), qlonglong(cancelAt.load()), qlonglong(endAt), qlonglong(longestGap));

        if (endsSoon) {
            // THEN the window was busy only a moment and shows the text
            QVERIFY2(endAt < 3000, qPrintable(QString::number(endAt)));
            QVERIFY(w.Memo1->text().startsWith(u"<h1>W</h1>"_s));
            QVERIFY(f.dialogs.shown.isEmpty());
            return;
        }
        // THEN the dialog came soon, the cancel took effect soon, and the output box kept its text
        QVERIFY2(dialogAt >= 0 && dialogAt < 3000, qPrintable(QString::number(dialogAt)));
        QVERIFY(cancelAt >= 0);
        QVERIFY2(endAt - cancelAt < 1000, qPrintable(QString::number(endAt - cancelAt)));
        QCOMPARE(w.Memo1->text(), u"kept"_s);
        QVERIFY(!w.findChild<QProgressDialog *>());
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void selfMultiplyingBaseEndsByItselfAsADocumentDoes()
    {
        // GIVEN the base that doubles itself, padded with lines of another category so that reading and
        // indexing it is the work of many steps (a batch's shared index spares a document that work), under a
        // template of three such lines, and every spin edit at its largest
        BaseTabFixture f;
        QVERIFY(f.addBase(u"a.txt"_s, u"{a/1}{a/1}.cat1\r\n"_s + u"padding.cat9\r\n"_s.repeated(200'000)));
        QVERIFY(f.addBase(u"shablon.txt"_s, u"x{a/1}.cat1\r\ny{a/1}.cat2\r\nz{a/1}.cat3\r\n"_s));
        BaseTabForm &w = f.start();
        for (lw::SpinEdit *spin : { w.SpinEdit1, w.SpinEdit2, w.SpinEdit3, w.SpinEdit4, w.SpinEdit5 })
            spin->setValue(777777777);

        // WHEN generating, with nobody to press cancel
        QElapsedTimer clock;
        clock.start();
        lw::Random::setSeed(9);
        w.Button1->click();
        qInfo("ended by itself after %lld ms", qlonglong(clock.elapsed()));

        // THEN the work ceiling ended it, and the window says so
        const QString text = w.Memo1->text();
        QVERIFY(text.startsWith(u"<h1>X</h1>\r\n<p>"_s));
        QVERIFY(!w.findChild<QProgressDialog *>());
        QCOMPARE(f.dialogs.shown,
            QStringList { u"Раскрытие макросов достигло предельного объёма работы %1 единиц: генерация остановлена. "
                          u"Вероятно, базы ссылаются сами на себя."_s.arg(lw::DefaultWorkCeiling) });

        // AND a batch's document from the same seed and the same values, its files served as a batch serves
        // them, is the same text and says what ended it
        lw::GenerationSetup setup = lw::GenerationSetup::initial(f.programFolder());
        setup.setBaseFolder(f.folder());
        for (const char *control : { "SpinEdit1", "SpinEdit2", "SpinEdit3", "SpinEdit4", "SpinEdit5" })
            setup.setText(QString::fromLatin1(control), u"777777777"_s);
        lw::BatchFiles files;
        const lw::Document document = lw::generateDocument(setup, 9, &files);
        QVERIFY(document.atWorkCeiling);
        QVERIFY(!document.atCeiling);
        QVERIFY(!document.cancelled);
        QCOMPARE(document.text, text);
    }
};

QTEST_MAIN(TestHangs)
#include "tst_hangs.moc"
