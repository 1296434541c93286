#pragma once

// Data files: a table of rows, one document's worth of values each, read from a spreadsheet's export
// (CSV or tab-separated). The first record names the columns; a template takes a cell by its column's name.
//
// Reading rules:
//  - Encoding: by byte-order mark (UTF-8, UTF-16 LE/BE); without one, UTF-8 when the bytes are valid UTF-8,
//    otherwise Windows-1251 (a file saved by a Russian spreadsheet).
//  - Delimiter: whichever of Tab, ";" and "," occurs most often in the first line (up to its first CR or LF,
//    quotes not considered; ties in that order); none of them: the file has one column, and no record is
//    split.
//  - Quoting as RFC 4180: a cell that starts with '"' runs to the next lone '"'; inside it the delimiter and
//    line breaks are text and '""' is one '"'. Records end at CR LF, LF or CR outside quotes. A '"' inside
//    an unquoted cell is text; text after a closing quote up to the cell's end is kept as written.
//  - A record whose cells are all empty is skipped (the first record, which names the columns, is not);
//    a short record's missing cells are empty; cells beyond the header's count are ignored.
//  - Of two columns with one name (letter case ignored) the first counts.

#include "text/fileio.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lw {

class DataTable
{
public:
    // The columns' names as the first record writes them.
    const QStringList &columns() const { return m_columns; }
    qsizetype rowCount() const { return m_rows.size(); }
    // The column named name, letter case ignored (lowerCase of both); -1 when there is none.
    int columnIndex(QStringView name) const;
    // The cell of a row in a column; empty for a missing cell, a column of -1 or a row out of range.
    QString cell(qsizetype row, int column) const;
    // The cell of a row in the column named name; empty when there is no such column.
    QString value(qsizetype row, QStringView name) const { return cell(row, columnIndex(name)); }
    // How many different texts the column holds over all rows (the empty text counts as one, a missing cell
    // is the empty text); 0 for a column that does not exist.
    qsizetype distinctValues(int column) const;

    // Building (the reader, tests). addRow drops cells beyond the columns' count.
    void setColumns(QStringList columns);
    void addRow(QStringList cells);

private:
    QStringList m_columns;
    QStringList m_lowerColumns;
    QList<QStringList> m_rows;
};

// Why a data file could not be used.
enum class DataProblem {
    None,
    Missing, // no such file
    NotRegular, // a folder, FIFO, device or socket
    TooLarge, // more than MaxReadBytes
    Unreadable, // no permission, an I/O error
    NotDecodable, // a byte-order mark whose text is not valid (UTF-8 with a bad sequence, UTF-16 of odd length)
    UnclosedQuote, // a quoted cell that never closes
    NoRows, // no data row after the record that names the columns
};

struct DataRead
{
    std::optional<DataTable> table; // set when problem is None
    DataProblem problem = DataProblem::None;
    int line = 0; // for UnclosedQuote: the line (1-based) where the quoted cell begins
    QString encoding; // "utf-8", "windows-1251", "utf-16le", "utf-16be"
    char delimiter = ','; // '\t', ';' or ','; '\0' for a file of one column (no delimiter in its first line)
    bool ok() const { return problem == DataProblem::None; }
};

// Parses the bytes of a data file by the rules above.
DataRead parseDataFile(const QByteArray &bytes);
// The same for a file read with readFileBytes: its bytes parsed, or the reason the read gave as a problem.
DataRead parseDataRead(const ReadResult &file);
// Reads a data file by its native path (regular files only, within MaxReadBytes) and parses it.
DataRead readDataFile(const QByteArray &path, const Interrupt &stop = {});
// The problem in one line, e.g. "no such file", "a quote opened on line 3 never closes": English, translated
// where a translation is loaded (the window; the command line loads none).
QString dataProblemText(const DataRead &read);

} // namespace lw
