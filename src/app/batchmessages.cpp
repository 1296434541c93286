/*
 * Maps the kinds and numbers of a batch's result to text for the window, keeping nothing between
 * calls, so the functions can be called in any order. A switch on the kind picks the sentence;
 * paths go in through shown, and system errors through because, which takes its words from
 * systemErrorText. Most sentences are Russian literals. Those that must agree with a number have
 * an English source and go through Qt's translation, so without a loaded translation they appear
 * in English. An empty string from the option, failure, history and figure functions means there
 * is nothing to show.
 */
#include "batchmessages.h"

#include "app/dialogparts.h"
#include "app/translations.h"
#include "generator/lineformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <cerrno>

namespace lw {

namespace {

// ": reason" when the system gave one, so that a sentence reads whole with or without it.
QString because(int error)
{
    return error != 0 ? QStringLiteral(": %1").arg(systemErrorText(error)) : QString();
}

// For display only: on Windows the slashes become backslashes, elsewhere the path stays as it is.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Works from the number passed in, not from errno itself, so calls made since the failure cannot
// change the answer. Zero has no case here and would read as "системная ошибка 0"; because filters
// it out first. The wording suits writing: reused for a failed read, "нет прав на запись" would
// mislead.
QString systemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("нет места на диске");
    case EDQUOT:
        return QStringLiteral("превышена квота");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case EROFS:
        return QStringLiteral("файловая система только для чтения");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case ENOTDIR:
        return QStringLiteral("часть пути — не папка");
    // Creating a file gives ENOENT when a folder on its path is missing, hence a folder in the
    // words.
    case ENOENT:
        return QStringLiteral("нет такой папки");
    case EEXIST:
        return QStringLiteral("имя уже занято");
    case ELOOP:
        return QStringLiteral("слишком много ссылок в пути");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    default:
        return QStringLiteral("системная ошибка %1").arg(error);
    }
}

// What problem.subject holds depends on the kind: a name pattern, a path, a format's name or a
// column's name. count matters only to the two sentences that state how many texts were asked for.
QString batchOptionsText(const BatchOptionsProblem &problem, qint64 count)
{
    using Kind = BatchOptionsProblem::Kind;
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::Count:
        return QStringLiteral("Количество текстов — не меньше 1");
    // Neither value has a field of its own in the dialog, so one general sentence serves both.
    case Kind::Share:
    case Kind::Jobs:
        return QStringLiteral("Неверные параметры пакета");
    case Kind::NameNotPlain:
        return QStringLiteral("Шаблон имён \"%1\" не даёт простого имени файла (без «/», не «.», «..» и не "
                              "имя манифеста)")
            .arg(problem.subject);
    case Kind::NameTooLong:
        return QStringLiteral("Шаблон имён \"%1\" даёт имена файлов длиннее %2 байт")
            .arg(problem.subject)
            .arg(MaxFileNameBytes);
    case Kind::NameNeedsIndex:
        // The count goes in twice: pluralPick(count) selects the plural form, while grouped(count)
        // supplies the digits. Both strings are passed to one arg call, so a "%2" typed in the
        // user's pattern is not taken for a placeholder.
        return QCoreApplication::translate("lw::BatchMessages",
            "The name pattern \"%1\" needs {index} to tell %2 texts apart", nullptr, pluralPick(count))
            .arg(problem.subject, grouped(count));
    case Kind::OutputNotFolder:
        return QStringLiteral("\"%1\" — не папка").arg(shown(problem.subject));
    case Kind::NoBaseFolder:
        return QStringLiteral("Папки баз \"%1\" нет").arg(shown(problem.subject));
    case Kind::NoTemplate:
        return QStringLiteral("В папке баз \"%1\" нет шаблона %2.txt")
            .arg(shown(problem.subject), QString::fromUtf16(TemplateBaseName));
    case Kind::ExportEncoding:
        return QStringLiteral("Формат %1 пишется только в UTF-8").arg(problem.subject);
    case Kind::ExportShare:
        return QStringLiteral("Формат %1 нельзя делить на части пакета").arg(problem.subject);
    case Kind::ExportDates:
        return QCoreApplication::translate("lw::BatchMessages",
            "The dates of %1 texts from this start and step go beyond the year 9999", nullptr, pluralPick(count))
            .arg(grouped(count));
    case Kind::WxrItems:
        return QStringLiteral("В файле WXR должна быть хотя бы одна запись");
    case Kind::NoDataForColumn:
        return QStringLiteral("Для столбца \"%1\" нужен файл данных").arg(problem.subject);
    case Kind::NoSuchColumn:
        return QStringLiteral("В файле данных нет столбца \"%1\"").arg(problem.subject);
    case Kind::Floor:
        return QStringLiteral("Порог уникальности — доля от 0 до 1, например 0,9");
    case Kind::Attempts:
        return QStringLiteral("Попыток — от 1 до %1").arg(MaxAttempts);
    }
    // Reached only by a value outside the cases above; a new kind without a case would show as an
    // empty message.
    return {};
}

QString batchSizeText(qint64 bytes, qint64 codeUnits)
{
    // The plural form follows the bytes alone; the second number stands after a colon, so no word
    // has to agree with it.
    return QCoreApplication::translate(
        "lw::BatchMessages", "Size: %1 bytes, characters: %2", nullptr, pluralPick(bytes))
        .arg(grouped(bytes), grouped(codeUnits));
}

QString batchFailureText(const BatchFailure &failure)
{
    using Kind = BatchFailure::Kind;
    switch (failure.kind) {
    case Kind::None:
        return {};
    case Kind::OutputFolder:
        // "%2" touches the closing quote because the reason brings its own colon and space: ENOSPC
        // ends the sentence with ": нет места на диске", and error 0 adds nothing.
        return QStringLiteral("Не удалось создать папку для текстов \"%1\"%2")
            .arg(shown(failure.path), because(failure.systemError));
    case Kind::ExistingFile:
        return QStringLiteral("В папке уже есть файл \"%1\", который пакет заменил бы").arg(shown(failure.path));
    case Kind::Manifest:
        return QStringLiteral("Не удалось записать манифест \"%1\"%2")
            .arg(shown(failure.path), because(failure.systemError));
    case Kind::Document:
        // A negative index means the failed file belongs to no single text, so the sentence names
        // the file alone. Index 12 would give "Текст 12 (…) не записан".
        if (failure.index < 0)
            return QStringLiteral("Файл \"%1\" не записан%2").arg(shown(failure.path), because(failure.systemError));
        return QStringLiteral("Текст %1 (%2) не записан%3")
            .arg(grouped(failure.index), shown(failure.path), because(failure.systemError));
    case Kind::NotAFile:
        return QStringLiteral("Текст %1 не записан: имя \"%2\" занято ссылкой, папкой или особым файлом")
            .arg(grouped(failure.index), shown(failure.path));
    case Kind::Unencodable:
        return QStringLiteral("Символ %1 не имеет формы в Windows-1251 (текст %2, %3); выберите кодировку UTF-8")
            .arg(failure.detail, grouped(failure.index), shown(failure.path));
    case Kind::Sync:
        return QStringLiteral("Тексты не удалось сбросить на диск%1").arg(because(failure.systemError));
    case Kind::Memory:
        return QStringLiteral("Не хватило памяти");
    case Kind::NoGauge:
        return QStringLiteral("Для порога уникальности нужна история текстов, а она недоступна");
    }
    return {};
}

QString figureMeansText(const FigureValues &means)
{
    // A fixed Russian locale gives the decimal comma whatever the system's settings: 14.26 with
    // one decimal reads "14,3".
    const QLocale russian(QLocale::Russian);
    QStringList parts;
    // Tests whether the mean is present, not its value: a mean of 0 is still shown, a missing one
    // drops out with its label. The order of the calls below is the order on the line.
    const auto add = [&](Figure figure, const QString &format, int decimals) {
        if (const std::optional<double> value = means.get(figure))
            parts << format.arg(russian.toString(*value, 'f', decimals));
    };
    add(Figure::Readability, QStringLiteral("удобочитаемость %1"), 1);
    add(Figure::Water, QStringLiteral("вода %1 %"), 1);
    add(Figure::NauseaClassic, QStringLiteral("тошнота %1"), 2);
    add(Figure::NauseaAcademic, QStringLiteral("академическая %1 %"), 1);
    add(Figure::KeywordDensity, QStringLiteral("плотность ключевых слов %1 %"), 1);
    return parts.isEmpty() ? QString() : QStringLiteral("Показатели текста, в среднем: ") + parts.join(u", ");
}

QString batchHistoryText(const BatchOutcome &outcome, const uniqueness::BatchRecording &recording)
{
    // Comes first because without a history nothing was compared at all, which says more than a
    // count of missing records.
    if (recording.unavailable)
        return QStringLiteral("История текстов недоступна; тексты не сравнивались и не записаны");
    const qint64 missing = outcome.status.notRecorded;
    // A stopped batch still gets this sentence when the recorder gave up by itself. With 5 texts
    // missing, Stopped and gaveUp blames the history, while Stopped alone falls through to the
    // sentence about the stop.
    if (missing > 0 && (recording.gaveUp || outcome.result != BatchOutcome::Result::Stopped))
        return QStringLiteral("Не записано в историю: %1 (история занята другой программой или недоступна)")
            .arg(grouped(missing));
    // A stop also ends the recording of the documents already written: that is the user's choice, no fault.
    if (missing > 0)
        return QStringLiteral("Не записано в историю: %1 (пакет остановлен)").arg(grouped(missing));
    return {};
}

} // namespace lw
