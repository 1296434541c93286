#include "basescan.h"

#include "generator/lineformat.h"
#include "text/casemap.h"
#include "text/linesplit.h"
#include "text/textfile.h"

#include <QStringView>
#include <dirent.h>
#include <sys/stat.h>

namespace lw::check {

namespace {

QString encodingOf(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return QStringLiteral("utf-16le");
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return QStringLiteral("utf-16be");
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return QStringLiteral("utf-8");
    return QStringLiteral("windows-1251");
}

QString lineBreaksOf(QStringView text)
{
    qsizetype crlf = 0, cr = 0, lf = 0;
    const char16_t *data = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        if (data[i] == u'\r') {
            if (i + 1 < n && data[i + 1] == u'\n') {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        } else if (data[i] == u'\n') {
            ++lf;
        }
    }
    const int kinds = (crlf > 0) + (cr > 0) + (lf > 0);
    if (kinds == 0)
        return QStringLiteral("none");
    if (kinds > 1)
        return QStringLiteral("mixed");
    return crlf ? QStringLiteral("CR LF") : cr ? QStringLiteral("CR") : QStringLiteral("LF");
}

class Scanner
{
public:
    Scanner(ScannedBase &base)
        : m_base(base)
    {
    }

    void problem(Severity severity, int line, const char *code, const QString &message)
    {
        m_base.problems.append(
            { severity, m_base.summary.file, m_base.summary.nativeFile, line, QLatin1StringView(code), message });
    }

    void scanLine(QStringView line, int number)
    {
        ++m_base.summary.lineCount;
        const bool marked = line.contains(CategoryMarker);
        int category = 0;
        bool categorized = false;
        if (marked) {
            m_base.hasCatMarker = true;
            categorized = lineCategory(line, &category);
            if (!categorized)
                problem(Severity::Error, number, "bad-tag",
                    QStringLiteral("the tag \"%1\" is not a category number: the line belongs to no category and "
                                   "is never picked")
                        .arg(QStringLiteral(".cat") + splitTaggedLine(line).tag.toString()));
        } else {
            ++m_base.summary.untaggedLines;
            if (!line.trimmed().isEmpty())
                m_untagged.append(number);
        }
        if (categorized) {
            ++m_base.summary.categories[category];
            CategoryLines &lines = m_base.categories[category];
            if (lines.count++ == 0)
                lines.firstLine = number;
            const auto seen = m_seen.constFind(line);
            if (seen == m_seen.constEnd())
                m_seen.insert(line, number);
            else
                problem(Severity::Warning, number, "duplicate-line",
                    QStringLiteral("the same line as line %1 of category %2: it is picked twice as often")
                        .arg(*seen)
                        .arg(category));
        }
        scanMacros(line, number, categorized, category);
    }

    // Macros as the generator finds them: a "{" and the first "}" after it.
    void scanMacros(QStringView line, int number, bool categorized, int category)
    {
        MacroLine found { number, category, {} };
        for (qsizetype open = line.indexOf(u'{'); open >= 0; open = line.indexOf(u'{', open + 1)) {
            const qsizetype close = line.indexOf(u'}', open + 1);
            if (close < 0) {
                problem(Severity::Warning, number, "unclosed-brace",
                    QStringLiteral("a \"{\" at column %1 has no \"}\" after it: it and the rest of the line "
                                   "appear in the text as they are")
                        .arg(open + 1));
                break;
            }
            const QStringView body = line.sliced(open + 1, close - open - 1);
            const MacroRef macro = parseMacroBody(body);
            const QString written = line.sliced(open, close - open + 1).toString();
            if (macro.baseName.isEmpty()) {
                problem(Severity::Warning, number, "no-base-name",
                    QStringLiteral("the macro %1 names no base (it has no \"/\" or nothing before it): it is "
                                   "replaced by nothing")
                        .arg(written));
            } else if (categorized) {
                found.macros.append({ lowerCase(macro.baseName.toString()), macro.category, written });
            }
            open = close;
        }
        if (!found.macros.isEmpty()) {
            m_base.categories[category].macroLines.append(int(m_base.macroLines.size()));
            m_base.macroLines.push_back(std::move(found));
        }
    }

    void finish()
    {
        // Lines without ".cat" are never picked, but only where other lines are: a base without any tag is
        // reported where a macro names it.
        if (!m_base.hasCatMarker)
            return;
        for (int number : std::as_const(m_untagged))
            problem(Severity::Warning, number, "untagged-line",
                QStringLiteral("the line has no \".cat\" tag: it belongs to no category and is never picked"));
    }

private:
    ScannedBase &m_base;
    QHash<QStringView, int> m_seen; // whole line (its tag included) -> first line number
    QList<int> m_untagged;
};

} // namespace

std::optional<QList<FolderEntry>> listTxtEntries(const QString &folder)
{
    DIR *dir = ::opendir(nativePath(folder).constData());
    if (!dir)
        return std::nullopt;
    QList<FolderEntry> entries;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.size() < 4 || name.right(4).toLower() != ".txt")
            continue;
        entries.append({ name, readablePath(name) });
    }
    ::closedir(dir);
    return entries;
}

ScannedBase scanBase(const QString &folder, const FolderEntry &entry, const Interrupt &stop)
{
    ScannedBase base;
    BaseSummary &summary = base.summary;
    summary.file = entry.readableName;
    summary.nativeFile = entry.nativeName;
    summary.name = lowerCase(entry.readableName.chopped(4));
    Scanner scanner(base);
    if (QString::fromUtf8(entry.nativeName).toUtf8() != entry.nativeName)
        scanner.problem(Severity::Warning, 0, "name-encoding",
            QStringLiteral("the file name is not valid UTF-8: it is read as Windows-1251, as the base \"%1\"")
                .arg(summary.name));

    const QByteArray path = nativePath(folder) + entry.nativeName;
    const ReadResult read = readFileBytes(path, MaxReadBytes, stop);
    switch (read.status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::Interrupted:
        return base;
    case ReadStatus::NotRegular: {
        struct stat st
        {
        };
        const bool folderNamed = ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        scanner.problem(Severity::Error, 0, "unreadable",
            folderNamed ? QStringLiteral("a folder, not a file: the generator finds no lines in it")
                        : QStringLiteral("a special file (a device, pipe or socket), not a regular file: the "
                                         "generator never reads it"));
        return base;
    }
    case ReadStatus::Missing:
        scanner.problem(
            Severity::Error, 0, "unreadable", QStringLiteral("a link to nothing: the generator finds no lines in it"));
        return base;
    case ReadStatus::TooLarge:
        scanner.problem(
            Severity::Error, 0, "unreadable", QStringLiteral("larger than 512 MiB: the generator reads nothing of it"));
        return base;
    case ReadStatus::Failed:
        scanner.problem(Severity::Error, 0, "unreadable",
            QStringLiteral("cannot be read (no permission, or an input/output error): the generator finds no "
                           "lines in it"));
        return base;
    }
    summary.encoding = encodingOf(read.bytes);
    const TextRead text = decodeRead(read, stop);
    if (text.status != ReadStatus::Ok)
        return base;
    summary.readable = true;
    if (text.invalidUtf8) {
        scanner.problem(Severity::Error, 0, "invalid-utf8",
            QStringLiteral("not valid UTF-8 after its UTF-8 byte-order mark: the generator reads it as empty"));
        summary.lineBreaks = QStringLiteral("none");
        return base;
    }
    const QStringView content = untilNul(text.text);
    summary.lineBreaks = lineBreaksOf(content);
    int number = 0;
    forEachLine(content, [&](QStringView line) { scanner.scanLine(line, ++number); });
    scanner.finish();
    return base;
}

} // namespace lw::check
