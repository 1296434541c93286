#pragma once

// Small text filters the records and the formats share.

#include <QString>

namespace lw::publish {

// The text without its markup tags: every "<" with the next ">" and what lies between. A "<" that no ">"
// follows stays, as it opens no tag.
QString withoutTags(QStringView text);

// Every run of blanks (any whitespace, CR LF included) as one space, none at either end.
QString collapsedBlanks(QStringView text);

// The text without UTF-16 code units that belong to no pair: nothing can encode them.
QString withoutLoneSurrogates(QStringView text);

// The text without what XML 1.0 forbids: control characters other than Tab, LF and CR, lone surrogates,
// U+FFFE and U+FFFF.
QString xmlAllowed(QStringView text);

// CR LF and lone CR as LF.
QString withLfLineEnds(QStringView text);

} // namespace lw::publish
