#pragma once

#include <QString>
#include <QStringList>

namespace lw {

// Content rules of the multi-line text boxes, as plain functions over their whole text.
namespace MemoContent {

constexpr qsizetype MaxLineLength = 4096;

// Every lone CR and lone LF made CR LF; a final break is kept.
QString normalizeBreaks(QStringView text);
// The hard lines of a text: split at CR LF, lone CR and lone LF. The empty line after a final break
// is not counted; an empty text has no lines.
QStringList lines(QStringView text);
qsizetype lineCount(QStringView text);
// Line i (from 0) cut to its first 4096 characters; the empty string outside the range.
QString line(QStringView text, qsizetype index);
// Adds line + CR LF when the text is empty or ends in a break, otherwise CR LF + line.
QString appendLine(QStringView text, QStringView line);

} // namespace MemoContent
} // namespace lw
