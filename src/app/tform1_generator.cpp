// The generator tab's two buttons: generate into Memo1, copy Memo1 to the clipboard.

#include "tform1.h"

#include "controls/dialogs.h"
#include "controls/memobox.h"
#include "controls/spinedit.h"
#include "generator/generatetext.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScopeGuard>
#include <memory>

namespace {

// How often a running generation lets the progress dialog repaint and take a click on its cancel button.
// The generator calls back about every millisecond of work, so a cancel takes effect within this.
constexpr qint64 ProgressEventsEveryMs = 40;
constexpr int ProgressSteps = 1000;

} // namespace

lw::GeneratorSettings TForm1::generatorSettings() const
{
    // The same builder as the command line's: the controls' texts as read, through one setup.
    return generationSetup().generatorSettings();
}

QString TForm1::runGeneration(int length, const lw::GeneratorSettings &settings, bool *cancelled)
{
    // A long generation shows a modal progress dialog whose cancel button stops it; the dialog's
    // modality keeps every other input away from the window meanwhile.
    QElapsedTimer sinceStart;
    sinceStart.start();
    QElapsedTimer sinceEvents;
    std::unique_ptr<QProgressDialog> dialog;

    auto progress = [&](qsizetype written, qsizetype target) -> bool {
        if (!dialog) {
            if (sinceStart.elapsed() < m_progressDelayMs)
                return true;
            dialog = std::make_unique<QProgressDialog>(
                QStringLiteral("Генерация текста..."), QStringLiteral("Отмена"), 0, ProgressSteps, this);
            dialog->setWindowTitle(lw::applicationTitle());
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->show();
            sinceEvents.invalidate();
        }
        if (!sinceEvents.isValid() || sinceEvents.elapsed() >= ProgressEventsEveryMs) {
            const qsizetype steps
                = target > 0 ? std::min<qsizetype>(written * ProgressSteps / target, ProgressSteps - 1) : 0;
            dialog->setValue(int(steps));
            QCoreApplication::processEvents();
            sinceEvents.start();
        }
        return !dialog->wasCanceled();
    };

    QString text = m_generator->GenerateText(length, settings, progress);
    *cancelled = m_generator->wasCancelled();
    return text;
}

void TForm1::Button1Click()
{
    // A data file that cannot be used makes no text: the output box keeps its own, and the user is told which
    // file and why.
    QString dataProblem;
    const lw::GenerationSetup setup = generationSetup(&dataProblem);
    if (!dataProblem.isEmpty()) {
        lw::dialogs().error(QStringLiteral("%1. Текст не создан: выберите другой файл или уберите его в «Сервис → "
                                           "Параметры генерации…».")
                                .arg(dataProblem));
        return;
    }
    const int length = SpinEdit5->value();
    bool cancelled = false;
    const QString text = runGeneration(length, setup.generatorSettings(), &cancelled);
    // A cancelled generation leaves the output box as it was.
    if (cancelled)
        return;
    {
        // Laying out millions of characters takes the box a few seconds: say so with the wait cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        Memo1->setText(text);
    }
    // A text cut short by the ceiling would otherwise look like a finished one.
    if (m_generator->stoppedAtCeiling())
        lw::dialogs().message(QStringLiteral("Текст достиг предельной длины %1 знаков: генерация остановлена.")
                                  .arg(m_generator->textCeiling()));
    // A text cut short by the work ceiling is short too, often only a few words: say why.
    if (m_generator->stoppedAtWorkCeiling())
        lw::dialogs().message(QStringLiteral("Раскрытие макросов достигло предельного объёма работы %1 единиц: "
                                             "генерация остановлена. Вероятно, базы ссылаются сами на себя.")
                                  .arg(m_generator->workCeiling()));
}

void TForm1::Button6Click()
{
    QApplication::clipboard()->setText(Memo1->text());
}
