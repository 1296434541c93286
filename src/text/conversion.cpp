/*
 * Converts between text and signed 32-bit integers. textToInt moves one index past blanks and
 * sign, then takes the hexadecimal or the decimal branch, and either gives up at the first
 * character that is no digit of its base.
 */
#include "conversion.h"

namespace lw {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<int> textToInt(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Blanks or a sign alone end here, which also keeps the reads of text[i] below in range.
    if (i >= n)
        return std::nullopt;

    // Hexadecimal: "$", "x", "X", "0x" or "0X", then 1 to 8 digits; the 32 bits are taken as they stand.
    qsizetype hexStart = -1;
    if (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')
        hexStart = i + 1;
    else if (text[i] == u'0' && i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        hexStart = i + 2;
    if (hexStart >= 0) {
        const qsizetype digits = n - hexStart;
        if (digits < 1 || digits > 8)
            return std::nullopt;
        uint32_t value = 0;
        for (qsizetype k = hexStart; k < n; ++k) {
            const int d = hexDigit(text[k]);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + uint32_t(d);
        }
        // Negating while unsigned wraps instead of overflowing: "-$1" gives 0xFFFFFFFF, which
        // returns as -1.
        if (negative)
            value = 0u - value;
        return int(value);
    }

    // Decimal: the magnitude may reach 2^31 only for a negative number.
    const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    uint64_t value = 0;
    for (qsizetype k = i; k < n; ++k) {
        const char16_t u = text[k].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        value = value * 10 + (u - u'0');
        // Checked after each digit, so value stays far below the 64-bit limit however long the
        // text is.
        if (value > limit)
            return std::nullopt;
    }
    // Negated in 64 bits because the magnitude of "-2147483648" does not fit an int.
    return negative ? int(-int64_t(value)) : int(value);
}

QString intToText(int value)
{
    return QString::number(value);
}

} // namespace lw
