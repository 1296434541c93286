// The text-file decoder on arbitrary bytes: never more code units than bytes, and what a text list
// makes of it reads back unchanged after writing.
#include "text/textfile.h"
#include "text/textlist.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = lw::decodeText(bytes);
    if (text.size() > qsizetype(size))
        std::abort();
    // Writing then reading gives back the same text (single-byte or UTF-8 with its mark). Lone
    // surrogates from a broken UTF-16 file have no UTF-8 form and are the one exception.
    if (!QStringView(text).isValidUtf16())
        return 0;
    lw::TextList list;
    list.setText(text);
    const QString whole = list.text();
    if (lw::decodeText(lw::encodeText(whole)) != whole)
        std::abort();
    return 0;
}
