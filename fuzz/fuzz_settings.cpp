// The settings reader on arbitrary text, and the writer: values that hold no tag text come back
// exactly as written.
#include "settings/settingsfile.h"
#include "text/textlist.h"

#include <QMap>
#include <cstdlib>

using namespace lw::Settings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Reading never fails on any text.
    lw::TextList list;
    list.setText(input);
    (void)parseSettingsText(list.text());

    // Round trip: slice the input into thirteen values; integers from their hash.
    QMap<QString, QString> values;
    const auto &entries = writeOrder();
    qsizetype pos = 0;
    const qsizetype slice = input.size() / entries.size() + 1;
    for (const Entry &e : entries) {
        QString v = input.mid(pos, slice);
        pos += slice;
        if (e.kind == Kind::Integer)
            v = QString::number(int(qHash(v)));
        // A value holding '<' could hold a tag; line breaks come back as CR LF; NUL ends the text.
        v.remove(u'<').remove(u'\r').remove(u'\n').remove(QChar(u'\0'));
        values[e.control] = v;
    }
    lw::TextList written;
    written.setText(composeSettingsText([&](const Entry &e) { return values.value(e.control); }));
    const QList<Value> back = parseSettingsText(written.text());
    if (back.size() != entries.size())
        std::abort();
    for (const Value &v : back)
        if ((v.number ? QString::number(*v.number) : v.text) != values.value(v.entry.control))
            std::abort();
    return 0;
}
