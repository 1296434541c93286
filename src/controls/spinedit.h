#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace lw {

// A one-line box with up and down arrows holding a whole number between a minimum and a maximum.
//
// Unlike QSpinBox it never rewrites what the user typed on its own:
// - value() converts the text with textToInt(); text that does not convert reads as the minimum. The value
//   read is not clamped and reading never touches the text.
// - setValue() clamps to the range (no clamping when minimum == maximum) and shows the decimal text.
// - Leaving the box with a value outside the range sets the clamped value.
// - The arrows and the Up/Down keys add or subtract 1 to the value read; a held arrow repeats after 400 ms,
//   then every 100 ms.
// - Typing accepts digits, "+", "-", the locale's decimal separator and control characters other than
//   Enter; any other key is refused with a beep, and so is text an input method commits.
class SpinEdit : public QWidget
{
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);

    int value() const;
    void setValue(int value);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setRange(int minimum, int maximum);

    QString text() const;
    // Stores the text as it is, without conversion or clamping.
    void setText(const QString &text);

    // Adds steps to the value read and sets the result (computed in 64 bits, then clamped).
    void stepBy(int steps);

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

    static bool isAcceptedChar(QChar c);

signals:
    // The text changed, by code or by the user.
    void changed();
    // A key was refused (the beep has sounded).
    void keyRefused();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True (after the beep and keyRefused) when typed text holds a character the box does not take.
    bool refuses(const QString &typed);
    int clamped(qint64 value) const;
    void arrowClicked(int step);

    QLineEdit *m_edit;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_minimum = 0;
    int m_maximum = 100;
};

} // namespace lw
