/*
 * Pairs a line edit with two arrow buttons; the number is kept only as the line edit's text, which
 * is converted anew at each read. Arrow clicks and the Up and Down keys meet in stepBy(), which
 * sets the new value through clamped() and setValue(). An event filter on the line edit sees keys,
 * input method commits and loss of focus first, and returning true there withholds the event. The
 * range is applied when a value is set or the focus leaves, not during typing.
 */
#include "spinedit.h"

#include "text/conversion.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace lw {

namespace {

constexpr int ArrowWidth = 15;
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 100;

QToolButton *makeArrow(Qt::ArrowType type, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(type);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(RepeatDelayMs);
    button->setAutoRepeatInterval(RepeatIntervalMs);
    button->setFixedWidth(ArrowWidth);
    // Ignoring the height hint lets the two arrows share the height of the text box instead of
    // forcing it taller.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    return button;
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_up(makeArrow(Qt::UpArrow, this))
    , m_down(makeArrow(Qt::DownArrow, this))
{
    auto *arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addLayout(arrows);

    m_edit->setText(QStringLiteral("0"));
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);

    connect(m_edit, &QLineEdit::textChanged, this, &SpinEdit::changed);
    connect(m_up, &QToolButton::clicked, this, [this] { arrowClicked(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { arrowClicked(-1); });
}

int SpinEdit::value() const
{
    return textToInt(m_edit->text()).value_or(m_minimum);
}

void SpinEdit::setValue(int value)
{
    // Texts are compared, not numbers: setValue(5) on a box showing "+5" rewrites it as "5" and
    // emits changed().
    const QString text = intToText(clamped(value));
    // Showing the same text again is not a change.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void SpinEdit::setRange(int minimum, int maximum)
{
    // The text stays as it is, even outside the new range, until a value is set, a step is taken
    // or the focus leaves.
    m_minimum = minimum;
    m_maximum = maximum;
}

QString SpinEdit::text() const
{
    return m_edit->text();
}

void SpinEdit::setText(const QString &text)
{
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void SpinEdit::stepBy(int steps)
{
    // With the range 0 to 100 and the text "250", one step up gives 251 and shows 100.
    setValue(clamped(qint64(value()) + steps));
}

int SpinEdit::clamped(qint64 value) const
{
    // std::clamp needs its lower bound first, so min and max also allow a range given in reverse.
    if (m_minimum != m_maximum)
        value = std::clamp<qint64>(value, std::min(m_minimum, m_maximum), std::max(m_minimum, m_maximum));
    // Without a range, a step up from 2147483647 stays there instead of overflowing.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SpinEdit::arrowClicked(int step)
{
    // An arrow click brings the keyboard focus to the box, as the arrows belong to it.
    if (!m_edit->hasFocus() && m_edit->isEnabled())
        m_edit->setFocus(Qt::MouseFocusReason);
    stepBy(step);
}

bool SpinEdit::isAcceptedChar(QChar c)
{
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-')
        return true;
    const QString decimalPoint = QLocale().decimalPoint();
    if (!decimalPoint.isEmpty() && c == decimalPoint.front())
        return true;
    // Backspace (U+0008) passes here, while the carriage return that stands for Enter does not.
    return c.unicode() < 0x20 && c != u'\r';
}

bool SpinEdit::refuses(const QString &typed)
{
    // One unaccepted character refuses the whole text; an empty text passes.
    for (QChar c : typed) {
        if (!isAcceptedChar(c)) {
            QApplication::beep();
            emit keyRefused();
            return true;
        }
    }
    return false;
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        const bool control = key->modifiers().testFlag(Qt::ControlModifier);
        // Windows reports AltGr as Ctrl with Alt, and it types ordinary characters, so that pair
        // is still checked.
        const bool alt = key->modifiers().testFlag(Qt::AltModifier);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl with a letter types a control character (copy, paste, undo ...), which the box accepts;
        // keys that type nothing (arrows, Home, Delete ...) edit or move as usual.
        if (!enter && ((control && !alt) || key->key() == Qt::Key_Delete || key->text().isEmpty()))
            return false;
        return refuses(enter ? QStringLiteral("\r") : key->text());
    }

    // Text committed by an input method (compose keys, an IME) is typed text too: refused like a key.
    if (event->type() == QEvent::InputMethod)
        return refuses(static_cast<QInputMethodEvent *>(event)->commitString());

    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a context menu does not leave the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Text that does not convert reads as the minimum, which clamping leaves alone, so
            // such text stays in the box.
            const int read = value();
            if (clamped(read) != read)
                setValue(read);
        }
    }
    return false;
}

} // namespace lw
