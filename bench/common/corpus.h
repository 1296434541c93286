#pragma once

// The benchmarks' corpora, each also written as a Tracery grammar of the same symbols. The synthetic corpus: a
// template of 20 categories of 50 frames, each with up to four macros, and 30 bases of 20 categories of 200
// phrases of one or two made-up Cyrillic and Latin words; one phrase in ten holds a macro of a later base, so
// nesting ends. The phrase corpus (PhraseCorpus): lines as users write them, of 4 to 12 words. Fixed seeds:
// every run writes the same files.

#include "generator/lineformat.h"
#include "text/textfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

namespace bench {

using namespace Qt::StringLiterals;

inline constexpr int TemplateCategories = 20;
inline constexpr int FramesPerCategory = 50;
inline constexpr int BaseCount = 30;
inline constexpr int BaseCategories = 20;
inline constexpr int PhrasesPerCategory = 200;

// Made-up words of two to four syllables, Cyrillic and Latin mixed.
inline QString madeUpWord(const std::function<int(int)> &pick)
{
    static const QStringList syllables = { u"ка"_s, u"ло"_s, u"ми"_s, u"ра"_s, u"то"_s, u"не"_s, u"ве"_s, u"су"_s,
        u"da"_s, u"ro"_s, u"ni"_s, u"te"_s, u"по"_s, u"зе"_s, u"ль"_s, u"ён"_s };
    QString w;
    for (int i = 2 + pick(3); i > 0; --i)
        w += syllables.at(pick(int(syllables.size())));
    return w;
}

// Writes a base (or the template) of the corpus: its lines with CR LF, as the program writes bases.
inline void saveBase(const QString &path, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    if (const lw::WriteResult written = lw::writeTextFile(path, text); !written) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(written.error));
        std::exit(1);
    }
}

// A corpus as a Tracery grammar: a symbol per template category and per base category ("t1", "base3_7"), each
// macro {name/c} a reference #name_c#, and an origin that writes articles of a heading (category 1) and three
// paragraphs of three to five sentences (categories 2 to templateCategories) in the generator's initial markup.
inline QByteArray traceryGrammarOf(const QMap<QString, QStringList> &symbols, int templateCategories)
{
    QJsonObject grammar;
    grammar.insert(u"origin", QJsonArray { u"<h1>#t1.capitalize#</h1>\r\n#paragraph##paragraph##paragraph#\r\n"_s });
    QJsonArray paragraphs;
    for (int sentences = 3; sentences <= 5; ++sentences) {
        QStringList parts(sentences, u"#sentence#"_s);
        paragraphs.append(u"<p>"_s + parts.join(u' ') + u"</p>\r\n"_s);
    }
    grammar.insert(u"paragraph", paragraphs);
    QJsonArray sentences;
    for (int category = 2; category <= templateCategories; ++category)
        sentences.append(u"#t%1.capitalize#"_s.arg(category));
    grammar.insert(u"sentence", sentences);
    // {name/c} becomes #name_c#: Tracery's symbols are exact, so the name goes in lower case.
    static const QRegularExpression macroPattern(u"\\{([^/{}]+)/(\\d+)\\}"_s);
    for (auto it = symbols.cbegin(); it != symbols.cend(); ++it) {
        QJsonArray rules;
        for (const QString &rule : it.value()) {
            QString converted;
            qsizetype last = 0;
            for (auto match = macroPattern.globalMatch(rule); match.hasNext();) {
                const QRegularExpressionMatch m = match.next();
                converted += rule.mid(last, m.capturedStart() - last) + u'#' + m.captured(1).toLower() + u'_'
                    + m.captured(2) + u'#';
                last = m.capturedEnd();
            }
            rules.append(converted + rule.mid(last));
        }
        grammar.insert(it.key(), rules);
    }
    return QJsonDocument(grammar).toJson(QJsonDocument::Compact);
}

class Corpus
{
public:
    // language: every template frame also holds a choice of three (one a macro), sets a variable to a macro
    // and reads it back, so that the expansion of choices and variables is measured on every line.
    explicit Corpus(const QString &folder, bool language = false)
        : m_folder(folder)
        , m_language(language)
    {
    }

    void write()
    {
        std::mt19937 rng(17);
        const std::function<int(int)> pick = [&rng](int n) { return int(rng() % uint32_t(n)); };
        auto word = [&] { return madeUpWord(pick); };
        auto words = [&](int count) {
            QString text;
            for (int i = 0; i < count; ++i)
                text += (i ? u" "_s : QString()) + word();
            return text;
        };
        auto macro = [&](int minBase) {
            const int base = minBase + pick(BaseCount - minBase);
            QString name = u"base%1"_s.arg(base);
            if (pick(4) == 0)
                name[0] = u'B';
            return lw::makeMacro(name, 1 + pick(BaseCategories));
        };

        QStringList templ;
        for (int category = 1; category <= TemplateCategories; ++category) {
            for (int f = 0; f < FramesPerCategory; ++f) {
                QString frame = words(1 + pick(3));
                for (int m = pick(5); m > 0; --m)
                    frame += u' ' + macro(0) + u' ' + words(pick(3));
                if (m_language)
                    frame += u" {"_s + words(1) + u'|' + words(2) + u'|' + macro(0) + u"} {$v="_s + macro(0) + u"} "_s
                        + words(1) + u" {$V}"_s;
                templ << lw::makeTaggedLine(frame + u'.', category);
                m_symbols[u"t%1"_s.arg(category)] << frame + u'.';
            }
        }
        save(u"shablon.txt"_s, templ);

        for (int b = 0; b < BaseCount; ++b) {
            QStringList lines;
            for (int category = 1; category <= BaseCategories; ++category) {
                for (int p = 0; p < PhrasesPerCategory; ++p) {
                    QString phrase = words(1 + pick(2));
                    // Some phrases hold a macro of a later base, so nesting ends.
                    if (b + 1 < BaseCount && pick(10) == 0)
                        phrase += u' ' + macro(b + 1);
                    lines << lw::makeTaggedLine(phrase, category);
                    m_symbols[u"base%1_%2"_s.arg(b).arg(category)] << phrase;
                    m_phrases << lw::splitTaggedLine(lines.last()).text.toString();
                }
            }
            save(u"base%1.txt"_s.arg(b), lines);
        }
    }

    const QStringList &phrases() const { return m_phrases; }

    // The same corpus as a Tracery grammar (see traceryGrammarOf).
    QByteArray traceryGrammar() const { return traceryGrammarOf(m_symbols, TemplateCategories); }

private:
    void save(const QString &name, const QStringList &lines) { saveBase(m_folder + name, lines); }

    QString m_folder;
    bool m_language = false;
    QStringList m_phrases;
    QMap<QString, QStringList> m_symbols; // Tracery's symbols: template and base categories
};

// Lines as users write them: a template of 20 categories of 30 frames, each a sentence of 4 to 12 words with
// one to three macros among them (a heading, category 1, with one), and 12 bases of 20 categories of 50 phrases
// of 4 to 12 words drawn from a vocabulary of 3,000 made-up words, a comma now and then; one phrase in eight
// holds a macro of a later base, so nesting ends.
class PhraseCorpus
{
public:
    static constexpr int TemplateCategories = 20;
    static constexpr int FramesPerCategory = 30;
    static constexpr int BaseCount = 12;
    static constexpr int BaseCategories = 20;
    static constexpr int PhrasesPerCategory = 50;
    static constexpr int Vocabulary = 3000;

    explicit PhraseCorpus(const QString &folder)
        : m_folder(folder)
    {
    }

    void write()
    {
        std::mt19937 rng(29);
        const std::function<int(int)> pick = [&rng](int n) { return int(rng() % uint32_t(n)); };
        QStringList vocabulary;
        for (int i = 0; i < Vocabulary; ++i)
            vocabulary << madeUpWord(pick);
        auto macro = [&](int minBase) {
            const int base = minBase + pick(BaseCount - minBase);
            return lw::makeMacro(u"phrase%1"_s.arg(base), 1 + pick(BaseCategories));
        };
        // A line of 4 to 12 words with that many macros among them (none first), one word in ten followed by a
        // comma.
        auto line = [&](int macros, int minBase) {
            const int count = 4 + pick(9);
            QStringList parts;
            for (int i = 0; i < count; ++i)
                parts << vocabulary.at(pick(Vocabulary));
            for (int m = 0; m < macros; ++m)
                parts.insert(1 + pick(int(parts.size())), macro(minBase));
            QString text;
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (i > 0)
                    text += pick(10) == 0 ? u", "_s : u" "_s;
                text += parts.at(i);
            }
            return text;
        };

        QStringList templ;
        for (int category = 1; category <= TemplateCategories; ++category) {
            for (int f = 0; f < FramesPerCategory; ++f) {
                const QString frame = category == 1 ? line(1, 0) : line(1 + pick(3), 0) + u'.';
                templ << lw::makeTaggedLine(frame, category);
                m_symbols[u"t%1"_s.arg(category)] << frame;
            }
        }
        saveBase(m_folder + u"shablon.txt"_s, templ);

        for (int b = 0; b < BaseCount; ++b) {
            QStringList lines;
            for (int category = 1; category <= BaseCategories; ++category) {
                for (int p = 0; p < PhrasesPerCategory; ++p) {
                    const QString phrase = line(b + 1 < BaseCount && pick(8) == 0 ? 1 : 0, b + 1);
                    lines << lw::makeTaggedLine(phrase, category);
                    m_symbols[u"phrase%1_%2"_s.arg(b).arg(category)] << phrase;
                    m_phrases << phrase;
                }
            }
            saveBase(m_folder + u"phrase%1.txt"_s.arg(b), lines);
        }
    }

    const QStringList &phrases() const { return m_phrases; }
    QByteArray traceryGrammar() const { return traceryGrammarOf(m_symbols, TemplateCategories); }

private:
    QString m_folder;
    QStringList m_phrases;
    QMap<QString, QStringList> m_symbols;
};

} // namespace bench
