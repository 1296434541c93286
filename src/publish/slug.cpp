#include "publish/slug.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace lw::publish {

namespace {

// System B forms of а..я (U+0430..U+044F), in code order; ц (index 22) depends on the next letter.
constexpr std::array<const char *, 32> BasicForms = {
    "a", "b", "v", "g", "d", "e", "zh", "z", "i", "j", "k", "l", "m", "n", "o", "p", //
    "r", "s", "t", "u", "f", "x", nullptr, "ch", "sh", "shh", "``", "y`", "`", "e`", "yu", "ya", //
};
constexpr char16_t Tse = u'ц';

// The system B form of a lower-case letter outside ц, or nullptr when the table has none.
const char *formOf(char16_t c)
{
    if (c >= u'а' && c <= u'я')
        return BasicForms[size_t(c - u'а')];
    switch (c) {
    case u'ё':
        return "yo";
    case u'є':
        return "ye";
    case u'і':
        return "i";
    case u'ї':
        return "yi";
    case u'ґ':
        return "g`";
    case u'ў':
        return "u`";
    default:
        return nullptr;
    }
}

// ц is "c" before a letter whose form starts with i, e, y or j.
bool softensTse(char16_t next)
{
    char16_t first = next;
    if (next == Tse)
        first = u'c';
    else if (const char *form = formOf(next))
        first = char16_t(form[0]);
    return first == u'i' || first == u'e' || first == u'y' || first == u'j';
}

// The marks of system B and the apostrophes of texts: dropped from slugs without a separator.
bool isApostrophe(QChar c)
{
    switch (c.unicode()) {
    case u'\'':
    case u'`':
    case 0x00B4: // acute accent
    case 0x02B9: // modifier letter prime
    case 0x02BC: // modifier letter apostrophe
    case 0x2019: // right single quotation mark
    case 0x2032: // prime
        return true;
    default:
        return false;
    }
}

constexpr qsizetype MaxSlugLength = 80;

} // namespace

QString transliterate(QStringView text)
{
    QString result;
    result.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].toLower().unicode();
        if (c == Tse) {
            const bool soft = i + 1 < text.size() && softensTse(text[i + 1].toLower().unicode());
            result.append(soft ? u"c"_s : u"cz"_s);
        } else if (const char *form = formOf(c)) {
            result.append(QLatin1StringView(form));
        } else {
            result.append(QChar(c));
        }
    }
    return result;
}

QString slugOf(QStringView text)
{
    // Composed first, so that й and ё meet the table whole; decomposed after, so that the marks of other
    // letters fall off as the combining characters they become.
    QString latin = transliterate(text.toString().normalized(QString::NormalizationForm_C));
    latin.removeIf(isApostrophe);
    latin = latin.normalized(QString::NormalizationForm_KD);

    QString slug;
    slug.reserve(latin.size());
    bool pendingDash = false;
    for (const QChar c : latin) {
        const char16_t u = c.toLower().unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            if (pendingDash && !slug.isEmpty())
                slug.append(u'-');
            pendingDash = false;
            slug.append(QChar(u));
        } else if (c.category() != QChar::Mark_NonSpacing) {
            pendingDash = true;
        }
    }
    if (slug.size() > MaxSlugLength) {
        const qsizetype dash = slug.lastIndexOf(u'-', MaxSlugLength);
        slug.truncate(dash > 0 ? dash : MaxSlugLength);
    }
    return slug;
}

bool hasSlugShape(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
}

QString makeSlug(QStringView title)
{
    const QString slug = slugOf(title);
    return slug.isEmpty() ? u"post"_s : slug;
}

QString SlugRegistry::claim(const QString &slug)
{
    if (!m_taken.contains(slug)) {
        m_taken.insert(slug);
        return slug;
    }
    qint64 suffix = m_nextSuffix.value(slug, 2);
    QString candidate;
    do
        candidate = slug + u'-' + QString::number(suffix++);
    while (m_taken.contains(candidate));
    m_nextSuffix.insert(slug, suffix);
    m_taken.insert(candidate);
    return candidate;
}

} // namespace lw::publish
