#pragma once

#include <QString>

namespace lw {

// Content rules of the multi-line text boxes, as plain functions over their whole text.
namespace MemoContent {

constexpr qsizetype MaxLineLength = 4096;

// Every lone CR and lone LF made CR LF; a final break is kept.
QString normalizeBreaks(QStringView text);

} // namespace MemoContent
} // namespace lw
