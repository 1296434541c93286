// Faults from outside the program, on the real window with real files: a base folder that vanishes, a base
// that turns into a folder, a FIFO or a device, grows huge or holds binary data, writes that fail on a full
// disk, bases that name themselves, and the largest values of every spin edit.

#include "basetabfixture.h"
#include "bytefiles.h"
#include "controls/spinedit.h"
#include "generator/generatetext.h"
#include "smalldisk.h"
#include "text/random.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace testfiles;

namespace {

QByteArray cp1251(const QString &text)
{
    QByteArray bytes;
    if (!lw::encodeWindows1251(text, bytes))
        qFatal("test text outside Windows-1251");
    return bytes;
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar ch : text) {
        const char hi = char(ch.unicode() >> 8);
        const char lo = char(ch.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// What a name is on disk (regular file, FIFO, device, symlink ...), the name itself not followed.
mode_t fileType(const QString &path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Should the program block in opening a FIFO, opens it at both ends again and again after a long wait,
// so that the test fails instead of hanging; released() tells whether it had to.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &fifo)
        : m_fifo(QFile::encodeName(fifo))
        , m_thread([this] { watch(); })
    {
    }
    ~FifoWatchdog()
    {
        m_done = true;
        m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;
    bool released() const { return m_released; }

private:
    void watch()
    {
        for (int waited = 0; waited < 300 && !m_done; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        while (!m_done) {
            const int fd = ::open(m_fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_released = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    QByteArray m_fifo;
    std::atomic<bool> m_done = false;
    std::atomic<bool> m_released = false;
    std::thread m_thread;
};

// Generates with the given requested length, as the user would: set the length, press the button.
QString generate(BaseTabFixture &f, int length)
{
    f.w().SpinEdit5->setValue(length);
    f.w().Button1->click();
    return f.w().Memo1->text();
}

// What stands in place of the settings file: a FIFO, or a symlink to a device that never ends.
enum class SettingsNode { Fifo, LinkToZeroDevice };

} // namespace

Q_DECLARE_METATYPE(SettingsNode)

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void aVanishedBaseFolderIsReportedOnlyWhereAFileIsWritten()
    {
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, u"альфа.cat1\r\n"_s);
        f.addBase(u"b.txt"_s, u"бэ.cat1\r\n"_s);
        f.addBase(u"shablon.txt"_s, u"{a/1}.cat1\r\n"_s);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(f.clickBase(u"a"_s));
        f.typeIntoEditor(u"!"_s);

        // GIVEN the whole base folder removed while the program runs
        QVERIFY(QDir(f.folder()).removeRecursively());
        const QString a = f.folder() + u"a.txt"_s;
        const QString b = f.folder() + u"b.txt"_s;

        // WHEN saving: the save message, and the edit stays pending
        w.Button2->click();
        QCOMPARE(f.dialogs.messages, QStringList { lw::BaseTabText::cannotSave(a) });
        QCOMPARE(f.tab().PendingSavePath, a);

        // WHEN opening another listed base: the write-back fails once more, the base cannot be loaded
        QVERIFY(f.clickBase(u"b"_s));
        QCOMPARE(f.dialogs.messages, (QStringList { lw::BaseTabText::cannotSave(a), lw::BaseTabText::cannotSave(a) }));
        QCOMPARE(w.Memo2->text(), lw::BaseTabText::cannotLoad(b));
        QVERIFY(!w.Memo2->isEnabled());
        QVERIFY(!w.Button2->isEnabled());

        // WHEN reloading: nothing is listed and the editor closes, silently
        w.Button4->click();
        QCOMPARE(w.ListBox1->count(), 0);
        QCOMPARE(w.Memo2->text(), QString());
        QVERIFY(!w.Memo2->isEnabled());

        // WHEN generating: an empty output, silently
        f.openGeneratorTab();
        w.Memo1->setText(u"old text"_s);
        QCOMPARE(generate(f, 10000), QString());

        // THEN no message beyond the two failed writes, and nothing brought the folder back
        QCOMPARE(f.dialogs.shown.size(), 2);
        QVERIFY(!QFileInfo::exists(f.folder()));
    }

    void aBaseReplacedByAFolderCannotBeLoadedNorWrittenAndGeneratesNothing()
    {
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, u"альфа.cat1\r\n"_s);
        f.addBase(u"b.txt"_s, u"бэ.cat1\r\n"_s);
        f.addBase(u"shablon.txt"_s, u"{b/1}[{a/1}].cat1\r\n"_s);
        QVERIFY(QDir(f.folder()).mkdir(u"d.txt"_s));
        BaseTabForm &w = f.start();
        f.openBaseTab();
        // A folder named like a base is not listed.
        QCOMPARE(sorted(BaseTabFixture::entries(w.ListBox1)), (QStringList { u"a"_s, u"b"_s, u"shablon"_s }));

        // GIVEN base "a" edited, then replaced by a folder after the listing
        QVERIFY(f.clickBase(u"a"_s));
        f.typeIntoEditor(u"!"_s);
        const QString a = f.folder() + u"a.txt"_s;
        QVERIFY(QFile::remove(a));
        QVERIFY(QDir(f.folder()).mkdir(u"a.txt"_s));

        // THEN the write-back is reported and leaves the folder alone ...
        QVERIFY(f.clickBase(u"b"_s));
        QCOMPARE(f.dialogs.messages, QStringList { lw::BaseTabText::cannotSave(a) });
        QVERIFY(QFileInfo(a).isDir());
        QCOMPARE(w.Memo2->text(), u"бэ.cat1\r\n"_s);

        // ... opening it shows the load message in the closed editor ...
        QVERIFY(f.clickBase(u"a"_s));
        QCOMPARE(w.Memo2->text(), lw::BaseTabText::cannotLoad(a));
        QVERIFY(!w.Memo2->isEnabled());
        QCOMPARE(f.tab().PendingSavePath, QString());

        // ... and the generator takes it for an empty base, silently.
        f.openGeneratorTab();
        QCOMPARE(generate(f, 1), u"<h1>Бэ[]</h1>\r\n"_s);
        QCOMPARE(f.dialogs.shown.size(), 1);
    }

    // The editor shows a base's whole decoded text by the multi-line box rules; the generator and the macro
    // panel's preview read it as a text list, which ends at a NUL. An unedited base is never written; an
    // edited one is written as the editor holds it, nothing lost.
    void aBinaryOrTruncatedBaseIsReadByTheRulesAndNothingIsLost_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QString>("generated");

        QTest::newRow("NUL inside a line")
            << cp1251(u"один.cat1\r\nдва"_s) + QByteArray(1, '\0') + cp1251(u"три.cat1\r\nчетыре.cat1\r\n"_s)
            << u"один.cat1\r\nдва\u0000три.cat1\r\nчетыре.cat1\r\n"_s << u"один.cat1\r\nдва\r\n"_s
            << u"<h1>Один</h1>\r\n"_s;

        // Every byte value in order: NUL first, so the generator sees no line at all.
        QByteArray everyByte(256, '\0');
        for (int i = 0; i < 256; ++i)
            everyByte[i] = char(i);
        QString decoded = lw::decodeWindows1251(everyByte.constData(), everyByte.size());
        decoded.replace(u"\n"_s, u"\r\n"_s).replace(u"\x0D\x0E"_s, u"\r\n\x0E"_s);
        QTest::newRow("every byte value") << everyByte << decoded << QString() << QString();

        QTest::newRow("UTF-16 LE, odd byte count") << utf16(u"ж.cat1\r\nз.cat2"_s, false) + 'A' << u"ж.cat1\r\nз.cat2"_s
                                                   << u"ж.cat1\r\nз.cat2\r\n"_s << u"<h1>Ж</h1>\r\n"_s;
        QTest::newRow("UTF-16 BE, odd byte count")
            << utf16(u"ж.cat1\r\n"_s, true) + 'A' << u"ж.cat1\r\n"_s << u"ж.cat1\r\n"_s << u"<h1>Ж</h1>\r\n"_s;
    }
    void aBinaryOrTruncatedBaseIsReadByTheRulesAndNothingIsLost()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, editorText);
        QFETCH(QString, listText);
        QFETCH(QString, generated);

        BaseTabFixture f;
        const QString x = f.folder() + u"x.txt"_s;
        QVERIFY(writeBytes(x, bytes));
        f.addBase(u"shablon.txt"_s, u"{x/1}.cat1\r\n"_s);
        const quint64 inode = BaseTabFixture::inode(x);
        BaseTabForm &w = f.start();

        // The template opens with the macro panel previewing "x" as a text list.
        f.openBaseTab();
        QVERIFY(w.Panel1->isVisible());
        QCOMPARE(BaseTabFixture::selectedEntry(w.ListBox2), u"x"_s);
        QCOMPARE(w.Memo5->text(), listText);

        QVERIFY(f.clickBase(u"x"_s));
        QVERIFY(w.Memo2->isEnabled());
        QCOMPARE(w.Memo2->text(), editorText);

        // Unedited, it stays the very same file.
        QVERIFY(f.clickBase(u"shablon"_s));
        f.openGeneratorTab();
        QCOMPARE(readBytes(x), bytes);
        QCOMPARE(BaseTabFixture::inode(x), inode);

        QCOMPARE(generate(f, 1), generated);

        // Edited, everything the editor held reaches the file.
        f.openBaseTab();
        QVERIFY(f.clickBase(u"x"_s));
        f.typeIntoEditor(u"!"_s);
        QVERIFY(f.clickBase(u"shablon"_s));
        QCOMPARE(lw::readTextFile(x).value_or(u"<missing>"_s), editorText + u"!"_s);
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void aFiftyMegabyteBaseOpensAndFeedsTheGenerator()
    {
        BaseTabFixture f;
        // Long lines, so that the editor holds fewer of them and the test stays quick.
        const QString line
            = u"строка большой базы"_s + u", в которой много одинаковых слов"_s.repeated(30) + u".cat1\r\n"_s;
        const qsizetype lines = 50 * 1024 * 1024 / line.size() + 1;
        const QString big = f.folder() + u"big.txt"_s;
        QVERIFY(writeBytes(big, cp1251(line).repeated(lines)));
        QVERIFY(QFileInfo(big).size() >= 50 * 1024 * 1024);
        f.addBase(u"shablon.txt"_s, u"{big/1}.cat1\r\n"_s);
        const quint64 inode = BaseTabFixture::inode(big);
        BaseTabForm &w = f.start();
        f.openBaseTab();

        QVERIFY(f.clickBase(u"big"_s));
        QVERIFY(w.Memo2->isEnabled());
        QCOMPARE(w.Memo2->lineCount(), lines);
        QCOMPARE(w.Memo2->text(), line.repeated(lines));

        f.openGeneratorTab();
        QCOMPARE(generate(f, 1), u"<h1>С"_s + line.sliced(1).chopped(7) + u"</h1>\r\n"_s);
        QCOMPARE(BaseTabFixture::inode(big), inode); // opened, never written
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void aWriteThatFailsHalfWayKeepsTheOldFileWhole()
    {
        BaseTabFixture f;
        // The base folder is a small file system of its own, so the write runs out of room half-way.
        const QString mountPoint = f.folder().chopped(1);
        SmallDisk disk(mountPoint);
        if (!disk.mounted())
            QSKIP("cannot mount a small tmpfs here (needs root)");

        QString text;
        for (int i = 0; text.size() < 150 * 1024; ++i)
            text += u"строка %1 базы на маленьком диске.cat1\r\n"_s.arg(i);
        QVERIFY(f.addBase(u"a.txt"_s, text));
        QVERIFY(f.addBase(u"b.txt"_s, u"бэ.cat1\r\n"_s));
        const QString a = f.folder() + u"a.txt"_s;
        const QByteArray old = readBytes(a);
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(f.clickBase(u"a"_s));
        f.typeIntoEditor(u"!"_s);

        QVERIFY(f.clickBase(u"b"_s));

        QCOMPARE(f.dialogs.messages, QStringList { lw::BaseTabText::cannotSave(a) });
        QCOMPARE(readBytes(a), old);
        QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden | QDir::System),
            (QStringList { u"a.txt"_s, u"b.txt"_s }));
        QCOMPARE(w.Memo2->text(), u"бэ.cat1\r\n"_s);
        QCOMPARE(f.tab().PendingSavePath, QString());
    }

    void aSaveOnAFullDiskIsReportedAndKeepsTheBase()
    {
        BaseTabFixture f;
        SmallDisk disk(f.folder().chopped(1));
        if (!disk.mounted())
            QSKIP("cannot mount a small tmpfs here (needs root)");
        QVERIFY(f.addBase(u"a.txt"_s, u"альфа.cat1\r\nбета.cat1\r\n"_s));
        const QString a = f.folder() + u"a.txt"_s;
        const QByteArray old = readBytes(a);
        QVERIFY(disk.fill());
        BaseTabForm &w = f.start();
        f.openBaseTab();
        QVERIFY(f.clickBase(u"a"_s));
        f.typeIntoEditor(u"!"_s);

        w.Button2->click();

        QCOMPARE(f.dialogs.messages, QStringList { lw::BaseTabText::cannotSave(a) });
        QCOMPARE(readBytes(a), old);
        QCOMPARE(QDir(f.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            (QStringList { u"a.txt"_s, u"filler"_s }));
    }

    void settingsThatCannotBeWrittenOnAFullDiskStayWhole()
    {
        BaseTabFixture f;
        SmallDisk disk(f.programFolder().chopped(1));
        if (!disk.mounted())
            QSKIP("cannot mount a small tmpfs here (needs root)");
        QVERIFY(QDir().mkpath(f.folder()));
        const QString options = f.programFolder() + u"options.ini"_s;
        const QByteArray old = "<F1_SE5>250</F1_SE5>\r\n";
        QVERIFY(writeBytes(options, old));
        QVERIFY(disk.fill());
        BaseTabForm &w = f.start();
        QCOMPARE(w.SpinEdit5->value(), 250);
        w.SpinEdit5->setValue(300);

        QVERIFY(w.close());

        QVERIFY(!w.isVisible());
        QCOMPARE(readBytes(options), old);
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void aFifoBaseCannotBeLoadedAndBlocksNothing()
    {
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, u"альфа.cat1\r\n"_s);
        f.addBase(u"shablon.txt"_s, u"{a/1}[{x/1}].cat1\r\n"_s);
        const QString x = f.folder() + u"x.txt"_s;
        QVERIFY(::mkfifo(QFile::encodeName(x).constData(), 0666) == 0);
        FifoWatchdog watchdog(x);
        BaseTabForm &w = f.start();
        f.openBaseTab();

        QVERIFY(f.clickBase(u"x"_s));
        QCOMPARE(w.Memo2->text(), lw::BaseTabText::cannotLoad(x));
        QVERIFY(!w.Memo2->isEnabled());

        f.openGeneratorTab();
        QCOMPARE(generate(f, 1), u"<h1>Альфа[]</h1>\r\n"_s);
        QVERIFY(!watchdog.released());
        QVERIFY(S_ISFIFO(fileType(x)));
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // A settings file that is no regular file is neither read nor replaced; the window starts with the
    // initial values and closes silently.
    void settingsThatAreNoFileLeaveTheInitialValues_data()
    {
        QTest::addColumn<SettingsNode>("kind");
        QTest::newRow("FIFO") << SettingsNode::Fifo;
        QTest::newRow("symlink to a device that never ends") << SettingsNode::LinkToZeroDevice;
    }
    void settingsThatAreNoFileLeaveTheInitialValues()
    {
        QFETCH(SettingsNode, kind);
        BaseTabFixture f;
        const QString options = f.programFolder() + u"options.ini"_s;
        const QString node = kind == SettingsNode::Fifo ? options : f.programFolder() + u"zero"_s;
        const QByteArray nativeNode = QFile::encodeName(node);
        switch (kind) {
        case SettingsNode::Fifo:
            QVERIFY(::mkfifo(nativeNode.constData(), 0666) == 0);
            break;
        case SettingsNode::LinkToZeroDevice:
            if (::mknod(nativeNode.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
                QSKIP("device nodes need root");
            QVERIFY(QFile::link(node, options));
            break;
        }
        const mode_t type = fileType(node);
        FifoWatchdog watchdog(node);

        BaseTabForm &w = f.start();
        QCOMPARE(w.SpinEdit5->value(), 10000);
        QCOMPARE(w.Edit7->text(), u"construct"_s);
        w.SpinEdit5->setValue(300);
        QVERIFY(w.close());

        QVERIFY(!watchdog.released());
        QCOMPARE(fileType(node), type);
        QCOMPARE(QFile::symLinkTarget(options), kind == SettingsNode::Fifo ? QString() : node);
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // Bases whose lines lead back into themselves: each line's expansion is bounded, so the generation
    // ends with a bounded text and no macro left in it.
    void basesNamingThemselvesEndWithABoundedText_data()
    {
        QTest::addColumn<QString>("aText");
        QTest::addColumn<QString>("bText");
        QTest::addColumn<qsizetype>("longestLine");
        QTest::newRow("a base names itself") << u"{a/1} x.cat1\r\n"_s << QString() << qsizetype(12);
        QTest::newRow("two bases name each other") << u"{b/1} a.cat1\r\n"_s << u"{a/1} b.cat1\r\n"_s << qsizetype(12);
        const QString longLine = u"{a/1}{a/1}"_s + QString(4000, u'z') + u".cat1\r\n"_s;
        QTest::newRow("a long line names itself twice") << longLine << QString() << longLine.size();
    }
    void basesNamingThemselvesEndWithABoundedText()
    {
        QFETCH(QString, aText);
        QFETCH(QString, bText);
        QFETCH(qsizetype, longestLine);
        BaseTabFixture f;
        f.addBase(u"a.txt"_s, aText);
        if (!bText.isEmpty())
            f.addBase(u"b.txt"_s, bText);
        f.addBase(u"shablon.txt"_s, u"{a/1}.cat1\r\n{a/1}.cat2\r\n"_s);
        BaseTabForm &w = f.start();
        w.SpinEdit1->setValue(2);
        w.SpinEdit2->setValue(2);

        const QString text = generate(f, 100);

        QVERIFY(text.startsWith(u"<h1>"_s));
        QVERIFY(!text.contains(u'{'));
        // A heading and at most one paragraph of two sentences, each line within its bound.
        const qsizetype lineBound = lw::MaxExpandedLineLength + longestLine;
        QVERIFY2(text.size() <= 3 * (lineBound + 16), qPrintable(QString::number(text.size())));
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void theLargestSpinValuesShowProgressAndCancelKeepsTheOutput_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("runs to the ceiling") << false;
        QTest::newRow("cancelled") << true;
    }
    void theLargestSpinValuesShowProgressAndCancelKeepsTheOutput()
    {
        QFETCH(bool, cancel);
        BaseTabFixture f;
        const QStringList samples = QDir(QStringLiteral(LW_SAMPLE_BASES)).entryList(QDir::Files);
        QVERIFY(samples.contains(u"shablon.txt"_s));
        for (const QString &name : samples)
            QVERIFY(QFile::copy(QStringLiteral(LW_SAMPLE_BASES) + u'/' + name, f.folder() + name));
        BaseTabForm &w = f.start();
        for (lw::SpinEdit *spin : { w.SpinEdit1, w.SpinEdit2, w.SpinEdit3, w.SpinEdit4, w.SpinEdit5 }) {
            spin->setValue(777777777);
            QCOMPARE(spin->value(), 777777777);
        }
        // A lower ceiling than the program's keeps the test short; the road to it is the same.
        const qsizetype ceiling = 3'000'000;
        w.generator().setTextCeiling(ceiling);
        w.setProgressDelay(0);
        w.Memo1->setText(u"kept"_s);

        bool dialogSeen = false;
        // Runs at the first moment the generation lets events through.
        QTimer::singleShot(0, &w, [&] {
            auto *dialog = w.findChild<QProgressDialog *>();
            QVERIFY(dialog);
            dialogSeen = dialog->isVisible();
            if (cancel) {
                auto *button = dialog->findChild<QPushButton *>();
                QVERIFY(button);
                button->click();
            }
        });
        lw::Random::setSeed(7);
        w.Button1->click();

        QVERIFY(dialogSeen);
        QVERIFY(!w.findChild<QProgressDialog *>());
        const QString text = w.Memo1->text();
        if (cancel) {
            QCOMPARE(text, u"kept"_s);
        } else {
            // One article, one paragraph that never closes: the text stops just short of the ceiling.
            QVERIFY(text.startsWith(u"<h1>"_s));
            QVERIFY(text.size() <= ceiling);
            QVERIFY2(text.size() > ceiling - 4096, qPrintable(QString::number(text.size())));
            QVERIFY(!text.contains(u"</p>"_s));
        }
        // Only a text the ceiling stopped says so.
        QCOMPARE(f.dialogs.shown,
            cancel ? QStringList()
                   : QStringList { u"Текст достиг предельной длины 3000000 знаков: генерация остановлена."_s });
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
