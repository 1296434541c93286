#pragma once

// Slugs: the ASCII names of records in addresses and file names, made from their titles.
//
// Cyrillic letters are transliterated by ISO 9:1995 / GOST 7.79-2000 system B (letter combinations, no
// diacritics), lower case:
//
//   а a    б b    в v    г g    д d    е e    ё yo   ж zh   з z    и i    й j    к k    л l
//   м m    н n    о o    п p    р r    с s    т t    у u    ф f    х x    ч ch   ш sh   щ shh
//   ъ ``   ы y`   ь `    э e`   ю yu   я ya
//   Ukrainian: є ye   і i   ї yi   ґ g`        Belarusian: ў u`
//
//   ц is "c" when the next letter's form starts with i, e, y or j (цирк cirk, цена cena, цыган cygan) and
//   "cz" everywhere else (царь czar`, конец konecz).
//
// The system writes its marks with a grave accent (some editions print an apostrophe or a prime). A slug
// drops every such mark, and any apostrophe of the text itself, without a separator: ъ and ь vanish, ы is
// "y", э is "e", ґ is "g", and "м'ясо" is "myaso". One table serves both languages, so the Ukrainian и (system
// B "y`") is read as the Russian и, "i".
//
// Letters outside the table lose their diacritics by compatibility decomposition ("é" is "e", "ﬁ" is "fi").
// Then every run of characters other than a-z and 0-9 becomes one "-", leading and trailing "-" go, and a
// slug longer than 80 characters is cut at its last "-" within the first 80 (at 80 when there is none).

#include <QHash>
#include <QSet>
#include <QString>

namespace lw::publish {

// The text lower-cased with its Cyrillic letters in system B forms (marks kept); other characters stay.
QString transliterate(QStringView text);

// The slug of a text by the rules above; empty when nothing of it is a letter or digit.
QString slugOf(QStringView text);

// slugOf, or "post" when that is empty: every record needs a name.
QString makeSlug(QStringView title);

// Whether text has a slug's shape: not empty, a-z, 0-9 and "-" only (with any suffix SlugRegistry gives). A
// name of that shape stays a plain file name, whatever a manifest or a folder holds.
bool hasSlugShape(QStringView text);

// The slugs of one batch. A slug already taken gets "-2", "-3", ... (the first of these still free), so the
// first document keeps the plain slug: claim in document order. The suffix may take a slug past 80 characters.
class SlugRegistry
{
public:
    QString claim(const QString &slug);
    bool contains(const QString &slug) const { return m_taken.contains(slug); }

private:
    QSet<QString> m_taken;
    QHash<QString, qint64> m_nextSuffix; // per slug, where the search for a free suffix goes on
};

} // namespace lw::publish
