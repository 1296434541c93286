#include "casemap.h"

namespace lw {

// QChar's toUpper/toLower on a single code unit use the simple (one-to-one) Unicode mapping, so a
// character whose full mapping would change the length (such as "ß") stays as it is.
QChar upperChar(QChar c)
{
    return c.toUpper();
}

QChar lowerChar(QChar c)
{
    return c.toLower();
}

QString lowerCase(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        c = c.toLower();
    return result;
}

} // namespace lw
