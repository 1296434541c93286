#pragma once

// The line format read in place, from a base's Windows-1251 bytes (char) or its UTF-16 text (char16_t),
// so that the check reads a base of millions of lines without making a string of each. The marks the
// format is made of (".cat", line breaks, digits, "-") are the same code in both. These are copies, kept for
// speed, of the generator's rules: forEachLine and untilNul (text/linesplit.h) for the lines, lineCategory
// (generator/lineformat.h) for the tag; tst_check runs both copies on the same lines.

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <string_view>

namespace lw::check {

// The position of the first ".cat" of the line, or -1 (the library's search, which looks at many bytes per
// step).
template <typename Char> qsizetype findCategoryMarker(const Char *line, qsizetype size)
{
    static constexpr Char marker[] = { Char('.'), Char('c'), Char('a'), Char('t') };
    const auto found = std::basic_string_view<Char>(line, size_t(size)).find(marker, 0, 4);
    return found == std::basic_string_view<Char>::npos ? -1 : qsizetype(found);
}

// The category a tag (the text after the first ".cat") names: the decimal text of a 32-bit integer (digits,
// an optional "-", no leading zero, no "-0"); false for any other tag.
template <typename Char> bool tagCategory(const Char *tag, qsizetype size, int *category)
{
    const bool negative = size > 0 && tag[0] == Char('-');
    const Char *digits = tag + (negative ? 1 : 0);
    const qsizetype count = size - (negative ? 1 : 0);
    if (count <= 0 || count > 10 || (digits[0] == Char('0') && size > 1))
        return false;
    qint64 value = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (digits[i] < Char('0') || digits[i] > Char('9'))
            return false;
        value = value * 10 + (digits[i] - Char('0'));
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return false;
    *category = int(value);
    return true;
}

struct LineBreakCounts
{
    qsizetype crlf = 0;
    qsizetype cr = 0;
    qsizetype lf = 0;
};

// Calls fn(line, size) for every line of the text up to its first NUL, split as a text list splits it:
// CR LF, a lone CR and a lone LF each end a line, and a final break starts no empty last line. Returns how
// many breaks of each kind ended a line.
template <typename Char, typename Fn> LineBreakCounts forEachRawLine(const Char *data, qsizetype size, Fn &&fn)
{
    LineBreakCounts breaks;
    const std::basic_string_view<Char> text(data, size_t(size));
    const size_t end = std::min(text.find(Char(0)), text.size());
    // The next CR and LF are each found by the library's search, many bytes per step.
    const auto next = [&](Char c, size_t from) { return std::min(text.find(c, from), end); };
    size_t start = 0;
    size_t nextCr = next(Char('\r'), 0);
    size_t nextLf = next(Char('\n'), 0);
    while (start < end) {
        const size_t stop = std::min(nextCr, nextLf);
        if (stop >= end) {
            fn(data + start, qsizetype(end - start));
            break;
        }
        fn(data + start, qsizetype(stop - start));
        if (stop == nextCr && stop + 1 < end && nextLf == stop + 1) {
            ++breaks.crlf;
            start = stop + 2;
        } else {
            ++(stop == nextCr ? breaks.cr : breaks.lf);
            start = stop + 1;
        }
        if (nextCr < start)
            nextCr = next(Char('\r'), start);
        if (nextLf < start)
            nextLf = next(Char('\n'), start);
    }
    return breaks;
}

} // namespace lw::check
