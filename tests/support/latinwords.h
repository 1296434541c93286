#pragma once

// Finds English left in a Russian window's text.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testfiles {

// Latin words left in a text once its paths and file names (tokens with a slash or a dot) are taken out:
// English that was never put into Russian.
inline QString latinWordsIn(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\S*[/.]\\S*")));
    QStringList found;
    for (const QRegularExpressionMatch &match : QRegularExpression(QStringLiteral("[A-Za-z]{2,}")).globalMatch(text))
        found << match.captured();
    return found.join(u' ');
}

} // namespace testfiles
