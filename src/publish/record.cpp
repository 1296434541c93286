#include "publish/record.h"
#include "publish/dates.h"
#include "publish/textclean.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace lw::publish {

namespace {

constexpr qsizetype MaxSentenceTitle = 70;

QString withLineBreaks(const QString &markup)
{
    QString text = markup;
    text.replace(u"{br}"_s, u"\r\n"_s);
    return text;
}

QString plainText(QStringView markup)
{
    return collapsedBlanks(withoutTags(markup));
}

} // namespace

QString firstSentenceTitle(QStringView text)
{
    QString sentence = plainText(text);
    for (qsizetype i = 0; i < sentence.size(); ++i) {
        const QChar c = sentence[i];
        if ((c == u'.' || c == u'!' || c == u'?') && (i + 1 == sentence.size() || sentence[i + 1].isSpace())) {
            sentence.truncate(i + 1);
            break;
        }
    }
    if (sentence.size() > MaxSentenceTitle) {
        const qsizetype blank = sentence.lastIndexOf(u' ', MaxSentenceTitle);
        qsizetype cut = blank > 0 ? blank : MaxSentenceTitle;
        // Never between the halves of a surrogate pair.
        if (blank <= 0 && sentence[cut - 1].isHighSurrogate())
            --cut;
        sentence.truncate(cut);
    }
    return sentence;
}

TitledText splitTitle(
    const QString &text, const QString &headingOpen, const QString &headingClose, bool keepTitleInBody)
{
    const QString open = withLineBreaks(headingOpen);
    const QString close = withLineBreaks(headingClose);
    const qsizetype openAt = open.isEmpty() ? -1 : text.indexOf(open);
    if (openAt >= 0) {
        const qsizetype from = openAt + open.size();
        qsizetype to = close.isEmpty() ? -1 : text.indexOf(close, from);
        qsizetype end = to < 0 ? -1 : to + close.size();
        if (to < 0) {
            to = from;
            while (to < text.size() && text[to] != u'\r' && text[to] != u'\n')
                ++to;
            end = to;
        }
        QString title = plainText(QStringView(text).mid(from, to - from));
        if (!title.isEmpty()) {
            QString body = keepTitleInBody ? text : text.left(openAt) + text.mid(end);
            return { std::move(title), std::move(body) };
        }
    }
    return { firstSentenceTitle(text), text };
}

QStringList splitTerms(QStringView cell)
{
    QStringList terms;
    for (const QStringView piece : cell.tokenize(u';')) {
        for (const QStringView term : piece.tokenize(u',')) {
            if (const QStringView trimmed = term.trimmed(); !trimmed.isEmpty())
                terms.append(trimmed.toString());
        }
    }
    return terms;
}

QStringList statusNames()
{
    return { u"draft"_s, u"publish"_s, u"future"_s };
}

std::optional<QString> parseStatus(const QString &name)
{
    const QString lower = name.toLower();
    if (statusNames().contains(lower))
        return lower;
    return std::nullopt;
}

RecordBuilder::RecordBuilder(RecordOptions options)
    : m_options(std::move(options))
{
}

Record RecordBuilder::build(
    qint64 index, uint32_t seed, const QString &text, const QStringList &tags, const QStringList &categories)
{
    return build(index, seed,
        splitTitle(text, m_options.headingOpen, m_options.headingClose, m_options.keepTitleInBody), tags, categories);
}

Record RecordBuilder::build(qint64 index, uint32_t seed, TitledText split, QStringList tags, QStringList categories)
{
    QString slug = m_slugs.claim(makeSlug(split.title));
    return rebuild(index, seed, std::move(split), std::move(tags), std::move(categories), std::move(slug));
}

Record RecordBuilder::rebuild(
    qint64 index, uint32_t seed, TitledText split, QStringList tags, QStringList categories, QString slug) const
{
    Record record;
    record.index = index;
    record.seed = seed;
    record.slug = std::move(slug);
    record.title = std::move(split.title);
    record.body = std::move(split.body);
    record.date = dateAt(m_options.dateStart, m_options.dateStepSeconds, index);
    record.status = m_options.status;
    record.tags = std::move(tags);
    record.categories = std::move(categories);
    return record;
}

} // namespace lw::publish
