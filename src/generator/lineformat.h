#pragma once

// The category-tagged line format shared by every base, and the macro syntax of template lines.
// A line reads  text + ".cat" + tag; the parts are split at the first ".cat". A macro is "{" + body + "}"
// where the body names a base (before its first "/") and a category (after its last "/").
// Beyond the classic macro a line may hold choices "{a|b|c}", variables "{$name=value}" / "{$name}" and
// data columns "{@column}" (see findConstruct for which is which).
// These are the generator's rules, and the one place the base check and the editor's colours read them from.

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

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

// Calls fn(open, body) for every macro of a line's text, in order: a "{" and the first "}" after it, open
// being the position of the "{" and body the text between the two; the scan goes on after that "}".
// lineText is the text before the tag (TaggedLine::text), the only part the generator expands: braces in
// the tag make no macro. Returns the position of a "{" that no "}" follows (it and the rest of the text are
// written as they are), or -1. The generator's expansion keeps a scan of its own that also follows the
// lines it inserts; on a line of classic macros alone (no choice, variable or column) whose picks insert no
// "{" the two agree (tst_lineformat runs both). The check and the editor read lines by forEachConstruct.
template <typename Fn> qsizetype forEachMacro(QStringView lineText, Fn &&fn)
{
    for (qsizetype from = 0;;) {
        const qsizetype open = lineText.indexOf(u'{', from);
        if (open < 0)
            return -1;
        const qsizetype close = lineText.indexOf(u'}', open + 1);
        if (close < 0)
            return open;
        fn(open, lineText.sliced(open + 1, close - open - 1));
        from = close + 1;
    }
}

// The category a pick asked for category takes its line from: category itself when the list has lines of
// it; otherwise 2 when both heading boxes are filled (GeneratorSettings::headingsFilled), then 1. Nothing
// when none of these has a line. hasCategory(int) says whether the list has lines of a category.
template <typename HasCategory>
std::optional<int> fallbackCategory(const HasCategory &hasCategory, int category, bool headingsFilled)
{
    if (hasCategory(category))
        return category;
    if (headingsFilled && hasCategory(2))
        return 2;
    if ((headingsFilled || category != 1) && hasCategory(1))
        return 1;
    return std::nullopt;
}

// The "}" that closes the group whose "{" stands at open: braces counted from open ("{" +1, "}" -1) to the
// one that brings the count back to zero; -1 when the text ends first. bars, when given, gets the positions
// of the "|" at depth 1 (inside this group, outside any nested group).
qsizetype matchingBrace(QStringView text, qsizetype open, std::vector<qsizetype> *bars = nullptr);

// A character of a variable's name: a word letter as capitalisation knows it, a digit 0-9 or "_".
bool isVariableNameChar(QChar c);

// The body of a variable group: "$NAME=VALUE" sets, "$NAME" reads; anything else (an empty name, a name
// with other characters, "$money/1") is no variable.
struct VariableBody
{
    QStringView name;
    QStringView value; // the text after "=" when it sets
    bool sets = false;
    bool valid = false;
};
VariableBody parseVariableBody(QStringView body);

// The column a classic macro body names: the rest of a body that starts with "@" and holds no "/"; nothing
// for any other body ("{@home/2}" still names the base "@home").
std::optional<QStringView> columnName(QStringView body);

// What stands at a "{" of a line, by the rules in this order:
//  - Choice: the matching "}" exists and a "|" stands at depth 1; the alternatives are the body split there.
//  - Variable: otherwise, the matching "}" exists and the body (between the braces) is a variable body.
//  - Column / Macro: otherwise the classic macro from the "{" to the first "}" after it: a column when its
//    body names one, else a macro naming a base.
//  - Unclosed: no "}" follows the "{": it and the rest of the text are written as they are.
struct Construct
{
    enum Kind { Choice, Variable, Column, Macro, Unclosed };
    Kind kind = Unclosed;
    qsizetype open = 0;
    qsizetype close = -1; // the "}" that ends it (matching for a choice or a variable, first for the others)
    std::vector<qsizetype> bars; // a choice's depth-1 "|" positions
    // True when a "|" stands at depth 1 after a "{" that no "}" matches: a choice that never closes.
    bool unbalancedChoice = false;
};
Construct findConstruct(QStringView text, qsizetype open);

// Calls visit(construct) for every construct the generator meets in a line's text (TaggedLine::text) as
// written, in the order of their "{": the line's own, and within each choice's alternatives and each
// variable's value, each choice and variable before what it holds. Each is what findConstruct finds at its
// "{"; after a construct the walk goes on past its "}", and it ends at an Unclosed one (it and the rest of
// the line are written as they are). What a pick inserts is not followed. An alternative and a value hold
// as many "}" as "{" in an order that closes each, so what stands in them closes within them.
// Unlike calling findConstruct at each "{", which counts braces to the end of the line from every unmatched
// "{", the groups are paired in one pass and nothing is counted twice: time linear in the line, for the
// check's millions of lines and a long line in the editor (tst_lineformat runs both on the same lines).
void forEachConstruct(QStringView lineText, const std::function<void(const Construct &)> &visit);

// "{" + name + "/" + category + "}". The macro panel passes the category as its box's text, as typed.
QString makeMacro(QStringView baseName, QStringView category);
QString makeMacro(QStringView baseName, int category);

} // namespace lw
