// The window reads in a light palette and a dark one: the closed editor's text (which says why a base could
// not be loaded), the template's entry in the base list, selected or not, and every colour the program picks
// itself (the red of problems, the editor's marks, the histogram's quiet text) contrast with their backgrounds
// by at least 4.5 to 1.

#include "app/batchdialog.h"
#include "app/dialogparts.h"
#include "app/histogramwidget.h"
#include "app/tform1.h"
#include "bases/basehighlighter.h"
#include "controls/contrast.h"
#include "controls/memobox.h"
#include "settings/programfolder.h"

#include "dialogsstub.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QPalette darkPalette()
{
    QPalette p(QColor(53, 53, 53), QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(35, 35, 35));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(49, 49, 49));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(90, 90, 90));
    return p;
}

// The colour of the painted pixels farthest in contrast from the background: the text's own colour, since
// antialiasing only blends it towards the background.
QColor textColour(const QImage &image, const QColor &background)
{
    QColor best = background;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (lw::contrastRatio(pixel, background) > lw::contrastRatio(best, background))
                best = pixel;
        }
    return best;
}

} // namespace

class LookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void shouldKeepTextReadable_data();
    void shouldKeepTextReadable();
    void everyColourOfTheProgramsOwnReads_data();
    void everyColourOfTheProgramsOwnReads();

private:
    QTemporaryDir m_dir;
};

void LookTest::initTestCase()
{
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    lw::setProgramFolderForTests(m_dir.path());
}

void LookTest::cleanup()
{
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void LookTest::shouldKeepTextReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

void LookTest::shouldKeepTextReadable()
{
    QFETCH(bool, dark);
    // GIVEN the palette, set before the window exists, as a desktop's theme is
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    DialogsStub dialogs;
    TForm1 form;
    form.show();

    // THEN the closed editor's text contrasts with the closed editor's background
    QVERIFY(!form.Memo2->isEnabled());
    const QPalette memo = form.Memo2->palette();
    const double editor = lw::contrastRatio(
        memo.color(QPalette::Disabled, QPalette::Text), memo.color(QPalette::Disabled, QPalette::Base));
    QVERIFY2(editor >= lw::ReadableContrast, qPrintable(u"closed editor: %1 to 1"_s.arg(editor)));

    // ... and the template's entry, painted by the list itself, reads selected and not
    form.ListBox1->addItem(u"shablon"_s);
    QAbstractItemDelegate *delegate = form.ListBox1->itemDelegate();
    for (bool selected : { false, true }) {
        QStyleOptionViewItem option;
        option.initFrom(form.ListBox1);
        option.rect = QRect(0, 0, 120, 20);
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        if (selected)
            option.state |= QStyle::State_Selected;
        QImage image(option.rect.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        delegate->paint(&painter, option, form.ListBox1->model()->index(0, 0));
        painter.end();
        // The row's own background (a selected template gets a tint of the highlight inside a frame), and the
        // text's colour searched inside the frame.
        const QColor background = image.pixelColor(image.width() - 4, image.height() / 2);
        const QColor text = textColour(image.copy(option.rect.adjusted(1, 1, -1, -1)), background);
        const double ratio = lw::contrastRatio(text, background);
        QVERIFY2(ratio >= lw::ReadableContrast,
            qPrintable(u"template entry%1: %2 on %3, %4 to 1"_s
                           .arg(selected ? u" selected"_s : QString(), text.name(), background.name())
                           .arg(ratio)));
        // Green, also while selected.
        QVERIFY2(text.green() > text.red() + 40 && text.green() > text.blue() + 40, qPrintable(text.name()));
    }
}

void LookTest::everyColourOfTheProgramsOwnReads_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("mark"); // for "mark": its kind
    const char *const marks[]
        = { "tag", "bad tag", "macro", "missing base", "choice", "variable", "column", "unbalanced choice" };
    for (bool dark : { false, true }) {
        const QString palette = dark ? u"dark"_s : u"light"_s;
        for (const QString &what : { u"problem in a dialog"_s, u"problem in a table"_s, u"histogram placeholder"_s })
            QTest::newRow(qPrintable(u"%1, %2"_s.arg(palette, what))) << dark << what << -1;
        for (int kind = 0; kind < lw::LineMarkKinds; ++kind)
            QTest::newRow(qPrintable(u"%1, mark: %2"_s.arg(palette, QLatin1StringView(marks[kind]))))
                << dark << u"mark"_s << kind;
    }
}

void LookTest::everyColourOfTheProgramsOwnReads()
{
    QFETCH(bool, dark);
    QFETCH(QString, what);
    QFETCH(int, mark);
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    DialogsStub dialogs;
    TForm1 form;
    form.show();

    QColor text;
    QColor background;
    if (what == u"problem in a dialog") {
        // The batch dialog tells why a batch cannot start in the problem colour: read off the painted label
        form.BatchAction->trigger();
        lw::BatchDialog *batch = form.batchDialog();
        batch->findChild<QLineEdit *>(u"FolderEdit"_s)->clear();
        batch->findChild<QPushButton *>(u"StartButton"_s)->click();
        auto *label = batch->findChild<QLabel *>(u"SummaryLabel"_s);
        QVERIFY(!label->text().isEmpty());
        const QImage image = label->grab().toImage();
        background = image.pixelColor(image.width() - 2, image.height() - 2);
        text = textColour(image, background);
    } else if (what == u"problem in a table") {
        QTableView table;
        background = table.viewport()->palette().color(QPalette::Base);
        text = lw::problemColour(table.viewport());
    } else if (what == u"histogram placeholder") {
        lw::HistogramWidget histogram;
        histogram.resize(400, 200);
        histogram.setEmptyText(u"Пакетов ещё не было"_s);
        const QImage image = histogram.grab().toImage();
        background = histogram.palette().color(QPalette::Base);
        text = textColour(image, background);
    } else {
        background = form.Memo2->palette().color(QPalette::Active, QPalette::Base);
        const QTextCharFormat format = lw::BaseHighlighter::markFormat(lw::LineMarkKind(mark), form.Memo2->palette());
        text = format.underlineStyle() != QTextCharFormat::NoUnderline && mark == int(lw::LineMarkKind::MissingMacro)
            ? format.underlineColor()
            : format.foreground().color();
    }
    const double ratio = lw::contrastRatio(text, background);
    QVERIFY2(ratio >= lw::ReadableContrast,
        qPrintable(u"%1 on %2: %3 to 1"_s.arg(text.name(), background.name()).arg(ratio)));
}

QTEST_MAIN(LookTest)
#include "tst_look.moc"
