// The text figures (readability, water, nausea, frequent words, keyword density) of long texts.
//
//   bench_figures [code units=10000000] [stop-word list=the shipped Data/stopwords.txt]
//
// Two texts of the given length: the generator's output from the synthetic corpus (what the program measures),
// and Russian-like prose: sentences of 5 to 20 words, a third of them stop words of the list, the rest drawn
// from 200,000 made-up Cyrillic words by a Zipf law, so that the table of distinct words grows large. Each
// is measured with five keywords; the time is the thread's CPU time, best of five rounds, beside the time of
// the shingles of the same text for scale.

#include "common/corpus.h"
#include "generator/generatetext.h"
#include "referencegenerator.h"
#include "text/casemap.h"
#include "text/random.h"
#include "uniqueness/figures.h"
#include "uniqueness/shingles.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>

using namespace lw;
using namespace lw::uniqueness;

namespace {

qint64 cpuNanoseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Best of five rounds of work, in seconds of the thread's CPU time.
template <typename Work> double best(Work &&work)
{
    double seconds = 1e9;
    for (int round = 0; round < 5; ++round) {
        const qint64 start = cpuNanoseconds();
        work();
        seconds = std::min(seconds, double(cpuNanoseconds() - start) / 1e9);
    }
    return seconds;
}

QString prose(qsizetype length, const StopWords &stopWords)
{
    std::mt19937 random(42);
    const QString letters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    std::vector<QString> vocabulary;
    for (int i = 0; i < 200'000; ++i) {
        QString word;
        for (int n = 3 + int(random() % 8); n > 0; --n)
            word += letters[qsizetype(random() % letters.size())];
        vocabulary.push_back(word);
    }
    const QStringList stop(stopWords.words().cbegin(), stopWords.words().cend());
    // Zipf: the k-th word drawn with a chance in proportion to 1/k.
    std::vector<double> weights(vocabulary.size());
    for (size_t k = 0; k < weights.size(); ++k)
        weights[k] = 1.0 / double(k + 1);
    std::discrete_distribution<size_t> zipf(weights.begin(), weights.end());
    const QString ends[] = { QStringLiteral(". "), QStringLiteral("! "), QStringLiteral("? "), QStringLiteral("… "),
        QStringLiteral(".\r\n<p>") };
    QString text;
    text.reserve(length + 200);
    while (text.size() < length) {
        const int words = 5 + int(random() % 16);
        for (int w = 0; w < words; ++w) {
            QString word = !stop.isEmpty() && random() % 3 == 0 ? stop[qsizetype(random() % stop.size())]
                                                                : vocabulary[zipf(random)];
            if (w == 0)
                word[0] = word[0].toUpper();
            text += word;
            text += w + 1 < words ? (random() % 6 == 0 ? QStringLiteral(", ") : QStringLiteral(" "))
                                  : ends[random() % std::size(ends)];
        }
    }
    text.truncate(length);
    return text;
}

void measure(const char *name, const QString &text, const StopWords &stopWords, const QList<Keyword> &keywords)
{
    TextFigures figures;
    const double seconds = best([&] { figures = *textFigures(text, stopWords, keywords); });
    const double shingles = best([&] { shingle(text, DefaultWidth); });
    std::printf("%s, %lld code units: %.3f s (%.1f M code units/s); shingles of the same text %.3f s\n", name,
        static_cast<long long>(text.size()), seconds, double(text.size()) / seconds / 1e6, shingles);
    std::printf("  %lld words, %lld sentences, readability %.1f, water %.1f%%, nausea %.2f / %.2f%%, density "
                "%.2f%%\n",
        static_cast<long long>(figures.words), static_cast<long long>(figures.sentences),
        figures.readability.value_or(0), figures.water.value_or(0), figures.nauseaClassic.value_or(0),
        figures.nauseaAcademic.value_or(0), figures.keywordDensity.value_or(0));
}

} // namespace

int main(int argc, char **argv)
{
    const qsizetype length = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    const QString stopPath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(LW_STOP_WORDS);
    const StopWords stopWords = StopWords::load(stopPath);
    if (!stopWords.available()) {
        std::fprintf(stderr, "%s\n", qPrintable(stopWords.error()));
        return 1;
    }

    QTemporaryDir work;
    const QString corpusFolder = work.filePath(QStringLiteral("corpus/"));
    QDir().mkpath(corpusFolder);
    bench::Corpus(corpusFolder).write();
    TextGenerator generator;
    generator.setKeepFiles(true);
    Random::setSeed(1);
    const QString generated = generator.GenerateText(int(length), lwref::defaultSettings(corpusFolder));

    const QString russian = prose(length, stopWords);
    // Keywords of one and two words from each text, so that they occur: words that are not stop words, the
    // second and fourth with the word after them.
    const auto keywordsOf = [&](const QString &text) {
        const Shingles found = *shingle(QStringView(text).first(std::min<qsizetype>(text.size(), 100'000)), 3);
        const auto word = [&](size_t i) {
            return lowerCase(text.sliced(found.words[i].start, found.words[i].end - found.words[i].start));
        };
        QStringList list;
        for (size_t i = 10; list.size() < 5 && i + 1 < found.words.size(); ++i) {
            if (!stopWords.contains(word(i)))
                list << (list.size() % 2 == 1 ? word(i) + u' ' + word(i + 1) : word(i));
        }
        QString error;
        const std::optional<QList<Keyword>> keywords = parseKeywords(list.join(u','), stopWords, &error);
        if (!keywords)
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return keywords.value_or(QList<Keyword>());
    };
    measure("generated text", generated, stopWords, keywordsOf(generated));
    measure("Russian-like prose", russian, stopWords, keywordsOf(russian));
    return 0;
}
