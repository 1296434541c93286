#pragma once

#include <QProxyStyle>
#include <QString>

class QWidget;

namespace lw {

// How long a shown hint stays, in milliseconds.
constexpr int HintDurationMs = 2500;

// Shows tooltips at once: the wake-up delay is 0.
class HintStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
        QStyleHintReturn *returnData = nullptr) const override;
};

// Makes the application's style a HintStyle over the current one (once; later calls do nothing).
void installHintStyle();

// Gives a control its hint: shown at once while the mouse rests on it, hidden after 2500 ms.
void setHint(QWidget *control, const QString &hint);

} // namespace lw
