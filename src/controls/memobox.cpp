#include "memobox.h"

#include "text/memocontent.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace lw {

namespace {

// Runs a code-driven edit without raising changed() from the document's own signal.
class Quiet
{
public:
    explicit Quiet(int &counter)
        : m_counter(counter)
    {
        ++m_counter;
    }
    ~Quiet() { --m_counter; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    int &m_counter;
};

// Longer runs without a blank make a wrapping box break lines anywhere: Qt's word-boundary wrapping looks
// for a word's end again for every line it lays out, so one run of n characters costs time in n squared
// (a run of a million characters would keep the window busy for half a minute).
constexpr qsizetype MaxWordWrapRun = 1024;

bool hasLongUnbrokenRun(QStringView text)
{
    qsizetype run = 0;
    for (QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > MaxWordWrapRun) {
            return true;
        }
    }
    return false;
}

// The characters QTextDocument takes as structure: paragraph separator, beginning and end of a frame.
constexpr char16_t DocumentSpecial[3] = { 0x2029, 0xFDD0, 0xFDD1 };
constexpr char16_t PrivateUseFirst = 0xE000;
constexpr char16_t PrivateUseLast = 0xF8FF;

int specialIndex(char16_t c)
{
    for (int i = 0; i < 3; ++i)
        if (c == DocumentSpecial[i])
            return i;
    return -1;
}

} // namespace

MemoBox::MemoBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Tab moves the focus on, as in every other box of the window.
    setTabChangesFocus(true);
    setSideScroll(true);
    connect(document(), &QTextDocument::contentsChange, this, &MemoBox::contentsChanged);
}

void MemoBox::setSideScroll(bool sideScroll)
{
    setLineWrapMode(sideScroll ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(sideScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void MemoBox::contentsChanged(int position, int removed, int added)
{
    m_cacheValid = false;
    if (m_softBreaks && m_quiet == 0 && (removed != 0 || added != 0)) {
        // Blocks before the edit are untouched, so the block holding its start has the number it had. When
        // the edit merged blocks, Qt gives the merged block the state of the last one: it takes back the state
        // of its first part. A block split by the edit keeps the state in its first part, as wanted.
        QTextBlock block = document()->findBlock(position);
        const size_t n = size_t(block.blockNumber());
        if (n < m_blockStates.size() && block.userState() != m_blockStates[n]) {
            Quiet quiet(m_quiet);
            block.setUserState(m_blockStates[n]);
        }
        rememberBlockStates();
    }
    if (m_quiet == 0 && (removed != 0 || added != 0))
        emit changed();
}

qsizetype MemoBox::textLength() const
{
    // Every paragraph separator of the document stands for two characters (CR LF); the document
    // counts one more character than it holds.
    const QTextDocument *doc = document();
    return qsizetype(doc->characterCount()) - 1 + (doc->blockCount() - 1);
}

QString MemoBox::toDocument(QStringView text, bool replacesAll)
{
    bool needed[3] = { false, false, false };
    bool any = false;
    for (QChar c : text) {
        if (const int i = specialIndex(c.unicode()); i >= 0) {
            needed[i] = true;
            any = true;
        }
    }
    if (!any)
        return text.toString();
    // A stand-in must be absent from the box and from the new text, so that reading back is exact.
    for (int i = 0; i < 3; ++i) {
        if (!needed[i] || m_standIn[i] != 0)
            continue;
        const QString held = replacesAll ? QString() : document()->toRawText();
        for (char16_t candidate = PrivateUseFirst; candidate <= PrivateUseLast; ++candidate) {
            const QChar ch(candidate);
            if (candidate != m_standIn[0] && candidate != m_standIn[1] && candidate != m_standIn[2]
                && !text.contains(ch) && !held.contains(ch)) {
                m_standIn[i] = candidate;
                break;
            }
        }
    }
    QString result = text.toString();
    for (QChar &c : result)
        if (const int i = specialIndex(c.unicode()); i >= 0 && m_standIn[i] != 0)
            c = QChar(m_standIn[i]);
    return result;
}

QString MemoBox::fromDocument(QString text) const
{
    if (m_standIn[0] == 0 && m_standIn[1] == 0 && m_standIn[2] == 0)
        return text;
    for (QChar &c : text) {
        for (int i = 0; i < 3; ++i) {
            if (m_standIn[i] != 0 && c.unicode() == m_standIn[i]) {
                c = QChar(DocumentSpecial[i]);
                break;
            }
        }
    }
    return text;
}

QString MemoBox::withSoftBreaks(const QString &stored, std::vector<int> &continued)
{
    QString result;
    result.reserve(stored.size() + stored.size() / SoftBlockLength + 1);
    int block = 0;
    qsizetype lineStart = 0;
    const qsizetype n = stored.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && stored[i] != u'\n')
            continue;
        // The line runs from lineStart to i (its CR, if any, is the first half of the break).
        qsizetype start = lineStart;
        qsizetype end = i > lineStart && stored[i - 1] == u'\r' ? i - 1 : i;
        while (end - start > SoftBlockLength) {
            // After the last blank near the limit, so that words stay whole; never inside a surrogate pair.
            qsizetype cut = start + SoftBlockLength;
            for (qsizetype j = cut; j > cut - 256; --j) {
                if (stored[j - 1] == u' ') {
                    cut = j;
                    break;
                }
            }
            if (stored[cut - 1].isHighSurrogate())
                --cut;
            result.append(QStringView(stored).sliced(start, cut - start));
            result.append(u'\n');
            continued.push_back(++block);
            start = cut;
        }
        result.append(QStringView(stored).sliced(start, std::min(i + 1, n) - start));
        if (i < n)
            ++block;
        lineStart = i + 1;
    }
    return result;
}

void MemoBox::rememberBlockStates()
{
    m_blockStates.clear();
    m_blockStates.reserve(size_t(document()->blockCount()));
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        m_blockStates.push_back(b.userState());
}

QString MemoBox::joinedText(int from, int to, QStringView lineBreak) const
{
    QString result;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        const int start = std::max(from, b.position()) - b.position();
        const int end = std::min(to, b.position() + b.length() - 1) - b.position();
        result.append(QStringView(b.text()).sliced(start, std::max(0, end - start)));
        const QTextBlock next = b.next();
        if (next.isValid() && next.position() <= to && next.userState() != SoftBreakState)
            result.append(lineBreak);
    }
    return fromDocument(std::move(result));
}

int MemoBox::documentPosition(qsizetype offset) const
{
    // A line break is two code units of the text (CR LF) and one position of the document, a soft break none
    // of the text and one of the document; every other character, a stand-in too, is one of each.
    qsizetype lineStart = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const qsizetype length = b.length() - 1;
        const QTextBlock next = b.next();
        if (offset <= lineStart + length || !next.isValid())
            return b.position() + int(std::clamp<qsizetype>(offset - lineStart, 0, length));
        lineStart += length + (next.userState() == SoftBreakState ? 0 : 2);
    }
    return 0;
}

void MemoBox::selectText(qsizetype start, qsizetype end)
{
    QTextCursor cursor(document());
    cursor.setPosition(documentPosition(start));
    cursor.setPosition(documentPosition(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    centerCursor();
}

QString MemoBox::selectedText() const
{
    const QTextCursor cursor = textCursor();
    return cursor.hasSelection() ? joinedText(cursor.selectionStart(), cursor.selectionEnd(), u"\r\n") : QString();
}

QMimeData *MemoBox::createMimeDataFromSelection() const
{
    if (!m_softBreaks)
        return QPlainTextEdit::createMimeDataFromSelection();
    // A copy of the selection holds the text, not the soft breaks.
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setText(joinedText(cursor.selectionStart(), cursor.selectionEnd(), u"\n"));
    return data;
}

QString MemoBox::text() const
{
    if (m_cacheValid)
        return m_cache;
    if (m_softBreaks) {
        m_cache = joinedText(0, document()->characterCount() - 1, u"\r\n");
        m_cacheValid = true;
        return m_cache;
    }
    const QString raw = document()->toRawText();
    QString result;
    result.reserve(textLength());
    const QChar *data = raw.constData();
    const qsizetype n = raw.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == QChar::ParagraphSeparator) {
            result.append(data + start, i - start);
            result.append(u"\r\n");
            start = i + 1;
        }
    }
    result.append(data + start, n - start);
    m_cache = fromDocument(std::move(result));
    m_cacheValid = true;
    return m_cache;
}

void MemoBox::setText(const QString &text)
{
    const QString normalized = MemoContent::normalizeBreaks(text);
    if ((m_softBreaks || normalized.size() == textLength()) && normalized == this->text())
        return;
    // A new whole text chooses its stand-ins afresh.
    m_standIn[0] = m_standIn[1] = m_standIn[2] = 0;
    QString stored = toDocument(normalized, true);
    std::vector<int> continued;
    if (lineWrapMode() != QPlainTextEdit::NoWrap)
        stored = withSoftBreaks(stored, continued);
    m_softBreaks = !continued.empty();
    m_blockStates.clear();
    setUndoRedoEnabled(!m_softBreaks);
    {
        Quiet quiet(m_quiet);
        if (lineWrapMode() == QPlainTextEdit::NoWrap) {
            setPlainText(stored);
        } else {
            // The wrapping mode changes while the box holds the text that lays out fast in both modes.
            const bool breakAnywhere = hasLongUnbrokenRun(stored);
            if (breakAnywhere)
                setWordWrapMode(QTextOption::WrapAnywhere);
            setPlainText(stored);
            if (!breakAnywhere)
                setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        }
        if (m_softBreaks) {
            // The soft breaks, in block order.
            size_t next = 0;
            for (QTextBlock b = document()->begin(); b.isValid() && next < continued.size(); b = b.next()) {
                if (b.blockNumber() == continued[next]) {
                    b.setUserState(SoftBreakState);
                    ++next;
                }
            }
            rememberBlockStates();
        }
    }
    m_cacheValid = false;
    emit changed();
}

void MemoBox::setLines(const QString &text)
{
    setText(text);
}

void MemoBox::clear()
{
    if (document()->isEmpty())
        return;
    Quiet quiet(m_quiet);
    QPlainTextEdit::clear();
    m_standIn[0] = m_standIn[1] = m_standIn[2] = 0;
    m_softBreaks = false;
    m_blockStates.clear();
    setUndoRedoEnabled(true);
}

qsizetype MemoBox::lineCount() const
{
    const QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    return doc->lastBlock().length() == 1 ? blocks - 1 : blocks;
}

QString MemoBox::line(qsizetype index) const
{
    if (index < 0 || index >= lineCount())
        return QString();
    return fromDocument(document()->findBlockByNumber(int(index)).text().left(MemoContent::MaxLineLength));
}

void MemoBox::appendLine(const QString &line)
{
    const bool atLineStart = document()->lastBlock().length() == 1;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    {
        Quiet quiet(m_quiet);
        const QString breakText = QStringLiteral("\r\n");
        cursor.insertText(toDocument(atLineStart ? line + breakText : breakText + line, false));
    }
    emit changed();
}

} // namespace lw
