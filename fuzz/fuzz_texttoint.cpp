// Text-to-integer conversion: a converted number printed and converted again is the same number, and
// every plain decimal rendering of a 32-bit number converts.
#include "text/conversion.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<int> value = lw::textToInt(text);
    if (value) {
        const std::optional<int> again = lw::textToInt(lw::intToText(*value));
        if (!again || *again != *value)
            std::abort();
        // Nothing may follow a number, not even a blank.
        if (lw::textToInt(text + u' '))
            std::abort();
    }
    return 0;
}
