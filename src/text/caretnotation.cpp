#include "caretnotation.h"

#include <algorithm>

namespace lw {

QString caretNotation(const QString &text)
{
    const auto isControl = [](QChar ch) { return ch.unicode() < 0x20 || ch.unicode() == 0x7F; };
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text; // shared, not copied
    // Caret notation reads in every font; the Unicode control pictures are missing from the usual ones.
    QString shown;
    shown.reserve(text.size() + 8);
    for (QChar ch : text) {
        if (isControl(ch)) {
            shown += u'^';
            shown += QChar(ch.unicode() ^ 0x40);
        } else {
            shown += ch;
        }
    }
    return shown;
}

} // namespace lw
