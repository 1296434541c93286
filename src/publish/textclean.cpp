#include "publish/textclean.h"

namespace lw::publish {

namespace {

// Copies text keeping surrogate pairs whole and dropping lone surrogates and the code units keep() refuses.
template <typename Keep> QString filtered(QStringView text, Keep keep)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result.append(c);
            result.append(text[++i]);
        } else if (!c.isSurrogate() && keep(c.unicode())) {
            result.append(c);
        }
    }
    return result;
}

} // namespace

QString withoutTags(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(u'<', from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open + 1);
        if (close < 0) {
            result.append(text.mid(from));
            break;
        }
        result.append(text.mid(from, open - from));
        from = close + 1;
    }
    return result;
}

QString collapsedBlanks(QStringView text)
{
    return text.toString().simplified();
}

QString withoutLoneSurrogates(QStringView text)
{
    return filtered(text, [](char16_t) { return true; });
}

QString xmlAllowed(QStringView text)
{
    return filtered(text, [](char16_t c) {
        if (c < 0x20)
            return c == u'\t' || c == u'\n' || c == u'\r';
        return c != 0xFFFE && c != 0xFFFF;
    });
}

QString withLfLineEnds(QStringView text)
{
    QString result = text.toString();
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

} // namespace lw::publish
