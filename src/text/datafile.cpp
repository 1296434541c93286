#include "datafile.h"

#include "casemap.h"
#include "textfile.h"
#include "texttext.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace lw {

int DataTable::columnIndex(QStringView name) const
{
    // Compared code unit by code unit: lowerChar is one-to-one, so equal lower-case texts have equal
    // lengths, and no text is built for a lookup that runs once per cell of every document.
    for (qsizetype i = 0; i < m_lowerColumns.size(); ++i) {
        const QString &lower = m_lowerColumns.at(i);
        if (lower.size() != name.size())
            continue;
        bool same = true;
        for (qsizetype k = 0; k < lower.size() && same; ++k)
            same = lowerChar(name[k]) == lower[k];
        if (same)
            return int(i);
    }
    return -1;
}

QString DataTable::cell(qsizetype row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return QString();
    const QStringList &cells = m_rows.at(row);
    return column < cells.size() ? cells.at(column) : QString();
}

qsizetype DataTable::distinctValues(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return 0;
    QSet<QString> seen;
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        seen.insert(cell(row, column));
    return seen.size();
}

void DataTable::setColumns(QStringList columns)
{
    m_columns = std::move(columns);
    m_lowerColumns.clear();
    m_lowerColumns.reserve(m_columns.size());
    for (const QString &name : std::as_const(m_columns))
        m_lowerColumns.append(lowerCase(name));
}

void DataTable::addRow(QStringList cells)
{
    if (cells.size() > m_columns.size())
        cells.resize(m_columns.size());
    m_rows.append(std::move(cells));
}

namespace {

struct Decoded
{
    QString text;
    QString encoding;
    bool ok = true;
};

bool validUtf8(QByteArrayView bytes, QStringConverter::Flags flags, QString &text)
{
    // Stateless: a sequence cut off at the end is an error too, not a character left for a later call.
    QStringDecoder decoder(QStringConverter::Utf8, flags | QStringConverter::Flag::Stateless);
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

// UTF-16 after its mark: an odd byte count or a surrogate without its partner is no valid text.
bool decodeUtf16(const unsigned char *in, qsizetype size, bool bigEndian, QString &text)
{
    if (size % 2 != 0)
        return false;
    const qsizetype units = size / 2;
    text = QString(units, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    bool expectLow = false;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned hi = bigEndian ? in[2 * i] : in[2 * i + 1];
        const unsigned lo = bigEndian ? in[2 * i + 1] : in[2 * i];
        const auto unit = char16_t((hi << 8) | lo);
        const bool high = QChar::isHighSurrogate(unit);
        const bool low = QChar::isLowSurrogate(unit);
        if (low != expectLow)
            return false;
        expectLow = high;
        out[i] = unit;
    }
    return !expectLow;
}

Decoded decodeDataBytes(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    Decoded d;
    const FileEncoding marked = fileEncodingOf(bytes);
    switch (marked) {
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        d.encoding = fileEncodingName(marked);
        d.ok = decodeUtf16(b + 2, n - 2, marked == FileEncoding::Utf16BE, d.text);
        return d;
    case FileEncoding::Utf8:
        // The mark is cut off here; a second one right after it is a character of the text.
        d.encoding = fileEncodingName(marked);
        d.ok = validUtf8(QByteArrayView(bytes).sliced(3), QStringConverter::Flag::ConvertInitialBom, d.text);
        return d;
    case FileEncoding::Windows1251:
        break;
    }
    // No mark: UTF-8 when every sequence is valid (plain ASCII too), otherwise a Russian spreadsheet's
    // Windows-1251, where every byte is a character.
    if (validUtf8(bytes, QStringConverter::Flag::Default, d.text)) {
        d.encoding = fileEncodingName(FileEncoding::Utf8);
        return d;
    }
    d.encoding = fileEncodingName(FileEncoding::Windows1251);
    d.text = decodeWindows1251(bytes.constData(), n);
    return d;
}

// The delimiter by the first physical line (quotes not considered): the most frequent of Tab, ";" and ",",
// a tie going to the earlier of them; '\0' when the line holds none of them.
char chooseDelimiter(QStringView text)
{
    constexpr std::array<char, 3> candidates { '\t', ';', ',' };
    std::array<qsizetype, 3> counts {};
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n')
            break;
        for (size_t k = 0; k < candidates.size(); ++k) {
            if (u == char16_t(candidates[k]))
                ++counts[k];
        }
    }
    size_t best = 0;
    for (size_t k = 1; k < counts.size(); ++k) {
        if (counts[k] > counts[best])
            best = k;
    }
    return counts[best] > 0 ? candidates[best] : '\0';
}

// Splits the decoded text into records of cells in one pass. Unquoted cells are cut from the text whole;
// a quoted cell is put together from its runs between doubled quotes.
class RecordParser
{
public:
    RecordParser(QStringView text, char delimiter)
        : m_p(text.utf16())
        , m_n(text.size())
        , m_delimiter(char16_t(delimiter))
        , m_split(delimiter != '\0')
    {
    }

    bool atEnd() const { return m_i >= m_n; }
    // The line (1-based) a quoted cell that never closed began on; 0 while every quote closed.
    int unclosedLine() const { return m_unclosedLine; }

    // Reads the next record into cells; false when a quote never closes. anyText tells whether some cell
    // holds text.
    bool next(QStringList &cells, bool &anyText)
    {
        cells.clear();
        anyText = false;
        for (;;) {
            QString cell;
            if (m_i < m_n && m_p[m_i] == u'"') {
                if (!readQuoted(cell))
                    return false;
            } else {
                const qsizetype start = m_i;
                skipToCellEnd();
                cell = QStringView(m_p + start, m_i - start).toString();
            }
            anyText = anyText || !cell.isEmpty();
            cells.append(std::move(cell));
            if (m_i < m_n && isDelimiter(m_p[m_i])) {
                ++m_i;
                continue;
            }
            break;
        }
        // At a line break or the end: step over the break (CR LF counts as one).
        if (m_i < m_n)
            skipBreak();
        return true;
    }

private:
    bool isDelimiter(char16_t c) const { return m_split && c == m_delimiter; }

    void skipToCellEnd()
    {
        while (m_i < m_n) {
            const char16_t c = m_p[m_i];
            if (c == u'\r' || c == u'\n' || isDelimiter(c))
                return;
            ++m_i;
        }
    }

    // At a line break: past it, one line further.
    void skipBreak()
    {
        if (m_p[m_i] == u'\r' && m_i + 1 < m_n && m_p[m_i + 1] == u'\n')
            ++m_i;
        ++m_i;
        ++m_line;
    }

    // At the opening quote: the cell's text up to the next lone quote, where '""' is one quote and
    // delimiters and line breaks are text. Anything after the closing quote up to the cell's end is kept
    // as written, the way spreadsheets read such a cell.
    bool readQuoted(QString &cell)
    {
        const int openLine = m_line;
        ++m_i;
        qsizetype start = m_i;
        for (;;) {
            if (m_i >= m_n) {
                m_unclosedLine = openLine;
                return false;
            }
            const char16_t c = m_p[m_i];
            if (c == u'"') {
                // A doubled quote ends a run that keeps one of them; a lone one ends the quoted text.
                const bool doubled = m_i + 1 < m_n && m_p[m_i + 1] == u'"';
                cell.append(QStringView(m_p + start, m_i + (doubled ? 1 : 0) - start));
                if (!doubled) {
                    ++m_i;
                    break;
                }
                m_i += 2;
                start = m_i;
                continue;
            }
            if (c == u'\r' || c == u'\n')
                skipBreak();
            else
                ++m_i;
        }
        start = m_i;
        skipToCellEnd();
        if (m_i > start)
            cell.append(QStringView(m_p + start, m_i - start));
        return true;
    }

    const char16_t *m_p;
    qsizetype m_n;
    qsizetype m_i = 0;
    char16_t m_delimiter;
    bool m_split;
    int m_line = 1;
    int m_unclosedLine = 0;
};

} // namespace

DataRead parseDataFile(const QByteArray &bytes)
{
    DataRead read;
    Decoded decoded = decodeDataBytes(bytes);
    read.encoding = decoded.encoding;
    if (!decoded.ok) {
        read.problem = DataProblem::NotDecodable;
        return read;
    }
    const QString text = std::move(decoded.text);
    read.delimiter = chooseDelimiter(text);

    DataTable table;
    RecordParser parser(text, read.delimiter);
    QStringList cells;
    bool anyText = false;
    bool haveColumns = false;
    while (!parser.atEnd()) {
        if (!parser.next(cells, anyText)) {
            read.problem = DataProblem::UnclosedQuote;
            read.line = parser.unclosedLine();
            return read;
        }
        if (!haveColumns) {
            table.setColumns(cells);
            haveColumns = true;
        } else if (anyText) {
            table.addRow(cells);
        }
    }
    if (table.rowCount() == 0) {
        read.problem = DataProblem::NoRows;
        return read;
    }
    read.table = std::move(table);
    return read;
}

DataRead parseDataRead(const ReadResult &file)
{
    DataRead read;
    switch (file.status) {
    case ReadStatus::Ok:
        return parseDataFile(file.bytes);
    case ReadStatus::Missing:
        read.problem = DataProblem::Missing;
        break;
    case ReadStatus::NotRegular:
        read.problem = DataProblem::NotRegular;
        break;
    case ReadStatus::TooLarge:
        read.problem = DataProblem::TooLarge;
        break;
    case ReadStatus::Failed:
    case ReadStatus::Interrupted:
        // A stop is the caller's own doing and is handled there; here it only means no table.
        read.problem = DataProblem::Unreadable;
        break;
    }
    return read;
}

DataRead readDataFile(const QByteArray &path, const Interrupt &stop)
{
    return parseDataRead(readFileBytes(path, MaxReadBytes, stop));
}

namespace {

constexpr qint64 MaxReadMiB = MaxReadBytes / (1024 * 1024);

} // namespace

QString dataProblemText(const DataRead &read)
{
    switch (read.problem) {
    case DataProblem::None:
        break;
    case DataProblem::Missing:
        return TextText::tr("no such file");
    case DataProblem::NotRegular:
        return TextText::tr("not a regular file (a folder, FIFO or device)");
    case DataProblem::TooLarge:
        return TextText::tr("larger than %1 MiB").arg(MaxReadMiB);
    case DataProblem::Unreadable:
        return TextText::tr("cannot be read");
    case DataProblem::NotDecodable:
        return TextText::tr("not valid UTF-8 or UTF-16 after its byte-order mark");
    case DataProblem::UnclosedQuote:
        return TextText::tr("a quote opened on line %1 never closes").arg(read.line);
    case DataProblem::NoRows:
        return TextText::tr("no data rows after the column names");
    }
    return QString();
}

} // namespace lw
