#pragma once

#include <QString>

namespace lw {

// Simple one-to-one case mapping of each UTF-16 code unit; the length never changes.
QString lowerCase(const QString &text);
QChar upperChar(QChar c);
QChar lowerChar(QChar c);

} // namespace lw
