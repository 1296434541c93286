#pragma once

#include <QString>
#include <optional>

namespace lw {

// Text to a signed 32-bit integer: optional leading U+0020 blanks, at most one sign, then decimal digits
// that fit the signed range, or "$", "x", "X", "0x", "0X" and 1 to 8 hex digits (values from 2^31 up
// wrap to negative). Nothing may follow. Returns nothing when the text does not convert.
std::optional<int> textToInt(QStringView text);

// Decimal digits, "-" for a negative number, no plus sign, no leading zeros.
QString intToText(int value);

} // namespace lw
