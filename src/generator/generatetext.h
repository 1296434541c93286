#pragma once

// Public surface of the text generator used by the main window.

#include "generator/basecache.h"
#include "generator/categoryindex.h"
#include "generator/lineformat.h"
#include "text/datafile.h"
#include "text/filelookup.h"
#include "text/textfile.h"
#include "text/textlist.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lw {

// Whether picks of lines may repeat. Off: every pick is a free draw. Article / Text: each list deals its lines
// like a deck of cards, all once before any again, the decks shuffled anew for each article / each text.
enum class NoRepeat {
    Off,
    Article,
    Text,
};
// "off", "article", "text": the command line's and the manifest's words.
QString noRepeatName(NoRepeat mode);
std::optional<NoRepeat> noRepeatFromName(QStringView name);

// A snapshot of the generator tab's values, taken when a generation starts.
struct GeneratorSettings
{
    QString headingOpen; // text of Edit3, "{br}" not yet replaced
    QString headingClose; // text of Edit4
    QString paragraphOpen; // text of Edit5
    QString paragraphClose; // text of Edit6
    QString articleSeparator; // whole text of Memo4
    int sentencesLow = 3; // SpinEdit1 value as read
    int sentencesHigh = 5; // SpinEdit2
    int articleLow = 5000; // SpinEdit3
    int articleHigh = 7000; // SpinEdit4
    QString baseFolder; // BaseFolder, ends with "/"
    NoRepeat noRepeat = NoRepeat::Off;
    // The data rows "{@column}" reads from (none: every column is empty), and the row of this text; a row
    // beyond the table is taken modulo its row count.
    std::shared_ptr<const DataTable> data;
    qsizetype dataRow = 0;

    // Both heading boxes filled: a pick whose category has no line falls back to 2 before 1 (see
    // fallbackCategory). The base check is told the same.
    bool headingsFilled() const { return !headingOpen.isEmpty() && !headingClose.isEmpty(); }
};

// Called now and then during a generation with the code units written so far (whole steps) and the target;
// returning false cancels the generation.
using GenerationProgress = std::function<bool(qsizetype written, qsizetype target)>;

// Takes a generation's text in pieces, in order, each one final (see TextGenerator::StreamText); returning
// false stops the generation (a write that failed) and no further piece is handed over.
using TextSink = std::function<bool(QStringView piece)>;

// Reads a base or the template by its native path; readText unless a test puts another reader in its place.
using TextReader = std::function<TextRead(const QByteArray &path, const Interrupt &stop)>;

// What a provider of shared base indexes gives for a base's native path: the index (not owned; it must
// outlive the generator's cache), nothing for a file that cannot be read, or interrupted.
struct SharedIndex
{
    const CategoryIndex *lines = nullptr;
    bool interrupted = false;
};
// Indexes bases once for several generators (a batch's threads) instead of once per generator.
using IndexProvider = std::function<SharedIndex(const QByteArray &path, const Interrupt &stop)>;

// The longest text one generation builds, in code units. A step that would take the text beyond it is not
// written and the generation ends there, as when a pick yields nothing. 20 million code units (about
// 10,000 pages) take the output box about 2.5 s and 250 MB to show; more would make the window crawl.
inline constexpr qsizetype DefaultTextCeiling = 20'000'000;

// The progress callback runs whenever this much work has been done since its last call, whatever the text
// grew by. Work is counted in code units scanned or inserted by the macro expansion and written to the text,
// plus a few units for each macro, step and base name looked up; reading a file asks the callback between
// chunks. That is a millisecond or so of work, so a callback that looks at the clock answers a cancel at once.
inline constexpr qint64 ProgressWork = 262'144;

// The most work one generation does on its text, in the units above counted by the macro expansion and the
// steps; the reading and indexing of files and the lookup of base names are not counted, as they differ with
// the files a generator keeps or shares (a batch's documents), which would end the same seed's text at
// different places. Once a step brings the work to the ceiling the generation ends after that step, as at the
// text ceiling. Bases that multiply themselves make steps of a millisecond that write a code unit or two, so
// that neither the length nor the text ceiling would end them for hours; the ceiling ends them after about a
// second of processor time. A text of 20 million code units costs 60 million units from the sample bases and
// 110 million from bases nested three deep: a few units per code unit written, far below the ceiling.
inline constexpr qint64 DefaultWorkCeiling = 1'000'000'000;

// The size from which a streamed text is handed on: the whole steps written since the last piece, once they
// reach it. Large enough that each piece is one large write, small enough to stay in the processor's cache.
inline constexpr qsizetype StreamPieceSize = 65'536;

// Bounds of the expansion of one line, so that bases whose lines lead back into themselves end quickly.
// A macro is replaced by the empty string without a pick when it is met
//  - after MaxMacrosPerLine macros of the line have been expanded, or
//  - while the line (as expanded so far) is longer than MaxExpandedLineLength code units, or
//  - after more than MaxInsertedPerLine code units were inserted into the line in all, counting those that
//    later macros removed again (a line whose macros insert and drop long texts over and over).
// Together they bound the work of one line to a few milliseconds; lines written by hand never come near.
inline constexpr int MaxMacrosPerLine = 4'096;
inline constexpr qsizetype MaxExpandedLineLength = 1'048'576;
inline constexpr qsizetype MaxInsertedPerLine = 2'097'152;

// The slot of a direct-mapped table of 2^Bits entries for an address in a text (Fibonacci hashing): the
// generator's tables of remembered macros and of brace matches are keyed by where a text lies.
template <int Bits> size_t addressSlot(const QChar *at)
{
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(at)) * 0x9E3779B97F4A7C15ull) >> (64 - Bits));
}

// Builds the text of one press of the generate button: articles of an opening line and paragraphs of
// sentences, every line a template line of the current category with its macros replaced by lines of the
// bases they name, capitalised and wrapped in the markup of the generator tab.
class TextGenerator
{
public:
    // Runs one generation of at least length code units (fewer when a pick yields nothing, the text or the
    // work ceiling is reached, memory runs out or the progress callback cancels). progress, when given, gets
    // the code units written so far and the target min(length, textCeiling()) every ProgressWork units of work
    // and between the chunks of a file being read; returning false stops the generation, which then returns
    // the text of the whole steps written so far. Running out of memory ends it the same way, without a message.
    QString GenerateText(int length, const GeneratorSettings &settings, const GenerationProgress &progress = {});
    // The same generation (the same draws, ceilings and ending, so the same text), handed to sink in pieces as it
    // is made instead of held whole: a piece goes out once the whole steps written since the last one reach
    // pieceSize code units, and the last piece when the generation ends, also when the progress callback
    // stopped it or memory ran out (then, as with GenerateText, the whole steps written so far). A step is
    // final once written (nothing that follows looks back at it), and a piece never ends between the two
    // halves of a surrogate pair, so encoding the pieces one by one gives the bytes of the whole text.
    void StreamText(int length, const GeneratorSettings &settings, const TextSink &sink,
        const GenerationProgress &progress = {}, qsizetype pieceSize = StreamPieceSize);
    // True when the progress callback (or a sink that returned false) stopped the last generation.
    bool wasCancelled() const { return m_cancelled; }
    // True when the last generation ended because its next step would have passed the text ceiling.
    bool stoppedAtCeiling() const { return m_stoppedAtCeiling; }
    // True when the last generation ended because its work reached the work ceiling.
    bool stoppedAtWorkCeiling() const { return m_stoppedAtWorkCeiling; }
    // The work the last generation did on its text, in the units the work ceiling counts.
    qint64 workDone() const { return m_textWork; }

    // Takes the values the picks depend on (heading boxes, base folder); GenerateText does this itself.
    void setSettings(const GeneratorSettings &settings);

    // A line picked from a list: a view of its text in the list (valid while the list lives) and whether the
    // text holds a "{", so that a line without one is written without looking for macros.
    struct PickedLine
    {
        QStringView text;
        bool hasBrace = false;
    };
    // Where a text handed to the line source lives. Lasting: in storage that stays for the whole generation
    // (the template's or a cached base's lines), so the macros in it are remembered by their address and read
    // only once. Transient: anywhere else (a caller's string).
    enum class Storage {
        Transient,
        Lasting,
    };

    // A random line of the category, or of its fallback (fallbackCategory: 2 when both heading boxes are
    // filled, then 1), which also moves CurrentCategory. Nothing at once, without a draw, when no line has
    // ".cat".
    PickedLine PickCategoryLine(const CategoryIndex &list, int category);
    // A line of the named base (name as written in the macro, any letter case), loaded on its first use in
    // this generation. Bases and the template are found by one folder lookup per generation, so a missing
    // name costs no scan of its own; a file that is missing or cannot be read gives no lines.
    PickedLine PickFromBase(QStringView name, int number, Storage storage = Storage::Transient);
    // Appends line to text with every group expanded in place (findConstruct says what a group is): a macro
    // by a line of its base and a choice by one of its alternatives, both scanned in turn; a variable set by
    // its expanded value, stored under its name; a variable read by its value and a column by its cell, as
    // they stand.
    void ExpandMacros(QStringView line, QString &text, Storage storage = Storage::Transient);
    void ClearBaseCache();

    // Keeps the template and the bases one generation loaded for the next (same base folder), instead of
    // reading them again: for a batch, whose reader serves each file's first content to every document, so
    // that a generator that keeps its files makes the same texts as a fresh one for each document.
    void setKeepFiles(bool keep) { m_keepFiles = keep; }

    void setTextCeiling(qsizetype ceiling) { m_ceiling = ceiling; }
    qsizetype textCeiling() const { return m_ceiling; }
    void setWorkCeiling(qint64 ceiling) { m_workCeiling = ceiling; }
    qint64 workCeiling() const { return m_workCeiling; }
    // Replaces the file reader (tests: counting reads, failing them); an empty reader restores readText.
    void setTextReader(TextReader reader) { m_reader = std::move(reader); }
    // Takes the bases' lines (not the template's) from a provider of shared indexes instead of reading and
    // indexing them itself; the same lines, so the same picks.
    void setIndexProvider(IndexProvider provider) { m_indexProvider = std::move(provider); }

    // The state a generation leaves behind, under the names the rest of the program knows it by: the
    // template as last loaded, the bases its macros loaded, and the category of the next template line.
    TextList TemplateLines;
    BaseCacheTable BaseCache;
    int CurrentCategory = 1;

private:
    // A piece of the line not yet scanned, and where it lives; or, with captureEnd, the end of a variable's
    // value: what was written since captureStart is stored under name. A capture's end is also the end of
    // the text the value's braces are matched in.
    struct Pending
    {
        QStringView text;
        Storage storage = Storage::Transient;
        bool captureEnd = false;
        qsizetype captureStart = 0;
        QStringView name;

        static Pending piece(QStringView text, Storage storage) { return { text, storage, false, 0, {} }; }
        static Pending capture(qsizetype start, QStringView name)
        {
            return { {}, Storage::Transient, true, start, name };
        }
    };
    // The bounds of one line's expansion (see MaxMacrosPerLine and the others).
    struct LineBudget
    {
        qsizetype total = 0; // the line's length as expanded so far
        qsizetype inserted = 0; // code units inserted, also those removed again later
        int expanded = 0; // macros, choices, variables and columns expanded
        bool allows() const
        {
            return expanded < MaxMacrosPerLine && total <= MaxExpandedLineLength && inserted <= MaxInsertedPerLine;
        }
    };
    // Where a group closes, found through the pending pieces: the piece and the offset of its "}".
    struct GroupEnd
    {
        qsizetype piece = -1; // -1: the group does not close before the line (or the value) ends
        qsizetype offset = 0;
    };
    // A variable a text set: emptied, not dropped, when an article begins.
    struct Variable
    {
        QString name; // lower case
        QString value;
    };
    // A list's deck when picks do not repeat: positions not yet dealt are order[0 .. remaining).
    struct Deck
    {
        std::vector<uint32_t> order;
        uint32_t remaining = 0;
    };
    // A match found by brace counting, remembered so that nested groups are counted once, not once per
    // level: for the rest of the line, or (line LastingMatch) for the generation, in lasting storage.
    struct KnownMatch
    {
        const QChar *open = nullptr;
        const QChar *close = nullptr;
        uint32_t line = 0;
    };
    static constexpr uint32_t LastingMatch = 0xFFFFFFFF;
    // What is known of a macro met in lasting storage, by the address where its body (and so its base name)
    // starts: the parts of the body, and the base once it has been looked up.
    struct RememberedMacro
    {
        const QChar *at = nullptr;
        int bodySize = -1; // -1: only the base name is known (a pick from a base named directly)
        int nameSize = -1;
        int category = 1;
        const CategoryIndex *base = nullptr; // nullptr until the base has been looked up
    };

    // Thrown when the progress callback cancels; GenerateText catches it.
    struct Cancelled
    {
    };

    // One generation into text; with a sink, text holds only what was not yet handed to it.
    void generate(int length, const GeneratorSettings &settings, const GenerationProgress &progress, QString &text,
        const TextSink *sink, qsizetype pieceSize);
    bool loadTemplate();
    void writeSteps(int length, const GeneratorSettings &settings, QString &text);
    // Hands text to the sink (but for a last high surrogate, unless final) and empties it; false when the sink
    // said stop.
    bool handOn(QString &text, bool final);
    // The base name and category of a macro body, read once per body in lasting storage.
    MacroRef readMacro(QStringView body, Storage storage);
    // The lines of the named base, looked up once per name in lasting storage.
    const CategoryIndex &findBase(QStringView name, Storage storage);
    // The lines of a base by name, loaded into BaseCache on its first use.
    const CategoryIndex &baseLines(QStringView name);
    RememberedMacro &rememberedMacro(const QChar *at);
    // The expansion of the group whose "{" starts the top pending piece, by kind.
    void expandGroup(QString &text);
    void expandChoice(qsizetype close);
    void expandVariable(const VariableBody &variable, qsizetype close, QString &text);
    void expandClassic(QString &text, qsizetype firstClose = -1);
    void insertFinal(QStringView value, qsizetype replaced, QString &text);
    GroupEnd findGroupEnd();
    // The group's depth-1 "|" positions (group: from its "{" to its "}").
    void findBars(QStringView group);
    const QChar *knownMatch(const QChar *open, const QChar *end) const;
    void rememberMatch(const QChar *open, const QChar *close, Storage storage);
    void forgetMatches();
    // Makes the group that starts the top piece and closes at end one piece (a copy when it spans pieces);
    // returns the offset of its "}" in the new top piece.
    qsizetype joinGroup(GroupEnd end);
    uint32_t dealFrom(const CategoryIndex::Lines &lines);
    Variable *findVariable(QStringView name);
    void storeVariable(QStringView name, QStringView value);
    void emptyVariables();
    QStringView variableValue(QStringView name);
    Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void allocateRememberedMacros();
    // Reads a file found by the lookup; nothing (and no lines) when it cannot be read.
    std::optional<QString> readFile(const QByteArray &path);
    // The file of the folder named fileName without regard to case (see FolderLookup); empty when none.
    QByteArray findFile(const QString &fileName);
    FolderLookup &lookup();
    // Runs work(interrupt) with an interrupt that asks the progress callback; a cancel (or an exception of
    // the callback) is raised once work has returned.
    template <typename Work> auto interruptible(Work work);

    // Work accounting: the callback runs once ProgressWork units have been added. The work of the text
    // (expansion and steps) also counts towards the work ceiling; that of loading files only for progress.
    void addWork(qint64 units)
    {
        m_textWork += units;
        addFileWork(units);
    }
    void addFileWork(qint64 units)
    {
        m_work += units;
        if (m_work >= ProgressWork)
            reportProgress();
    }
    void reportProgress(); // throws Cancelled when the callback says stop
    bool askToContinue();

    CategoryIndex m_templateIndex;
    QString m_baseFolder;
    bool m_headingsFilled = false;
    bool m_cancelled = false;
    bool m_stoppedAtCeiling = false;
    bool m_stoppedAtWorkCeiling = false;
    bool m_keepFiles = false;
    bool m_filesKept = false; // the last generation loaded its files whole, and keeps them
    qsizetype m_ceiling = DefaultTextCeiling;
    qint64 m_workCeiling = DefaultWorkCeiling;
    TextReader m_reader;
    IndexProvider m_indexProvider;
    // One lookup serves a generation (the folder is scanned at most once); reset with the base cache.
    std::optional<FolderLookup> m_lookup;

    // The running generation's callback, the work done since its last call, and what it is told.
    const GenerationProgress *m_progress = nullptr;
    qint64 m_work = 0;
    qint64 m_textWork = 0; // the work of the text in this generation, for the work ceiling
    qsizetype m_written = 0; // the text's size after the last whole step
    qsizetype m_target = 0;
    // A streamed generation's sink, the code units already handed to it, the size of a piece, and whether
    // the sink said stop.
    const TextSink *m_sink = nullptr;
    qsizetype m_handedOn = 0;
    qsizetype m_pieceSize = StreamPieceSize;
    bool m_sinkStopped = false;

    // Working storage reused from line to line so that a step allocates nothing in the common case.
    QString m_nameBuffer;
    QString m_lineBuffer;
    QString m_spanningBody;
    std::vector<Pending> m_pending;
    LineBudget m_budget;
    std::vector<qsizetype> m_bars;
    std::vector<std::pair<const QChar *, qsizetype>> m_openStack;
    std::deque<QString> m_joined; // groups copied together from several pieces, alive for the line
    std::vector<KnownMatch> m_knownMatches;
    uint32_t m_lineNumber = 0;

    // The language beyond macros: variables (by lower-case name), decks, the data row.
    std::vector<Variable> m_variables;
    QHash<const CategoryIndex::Lines *, Deck> m_decks;
    NoRepeat m_noRepeat = NoRepeat::Off;
    std::shared_ptr<const DataTable> m_data;
    qsizetype m_dataRow = 0;
    // Macros met in lasting storage during this generation, by address (direct-mapped; emptied with the
    // base cache, whose lines the addresses point into).
    std::vector<RememberedMacro> m_rememberedMacros;
};

} // namespace lw
