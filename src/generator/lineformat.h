#pragma once

// The category-tagged line format shared by every base, and the macro syntax of template lines.
// A line reads  text + ".cat" + tag; the parts are split at the first ".cat". A macro is "{" + body + "}"
// where the body names a base (before its first "/") and a category (after its last "/").

#include <QString>
#include <QStringView>

namespace lw {

inline constexpr QStringView CategoryMarker = u".cat";

// The base whose lines are the templates of the text's sentences; its file is this name + ".txt".
inline constexpr char16_t TemplateBaseName[] = u"shablon";

struct TaggedLine
{
    QStringView text; // everything before the first ".cat" (the whole line when untagged)
    QStringView tag; // everything after it, nothing trimmed
    bool tagged = false;
};

TaggedLine splitTaggedLine(QStringView line);

// The category of a line whose tag text is the decimal text of some 32-bit integer; false otherwise
// ("01", "1 ", "+1", "1.cat2" and untagged lines belong to no category).
bool lineCategory(QStringView line, int *category);

// line text + ".cat" + decimal category.
QString makeTaggedLine(QStringView text, int category);

struct MacroRef
{
    QStringView baseName; // text before the first "/" of the body, empty without "/"
    int category = 1; // text after the last "/" (the whole body without "/"), 1 when not an integer
};

MacroRef parseMacroBody(QStringView body);

// "{" + name + "/" + category + "}". The macro panel passes the category as its box's text, as typed.
QString makeMacro(QStringView baseName, QStringView category);
QString makeMacro(QStringView baseName, int category);

} // namespace lw
