#include "hints.h"

#include <QApplication>
#include <QWidget>

namespace lw {

int HintStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_ToolTip_WakeUpDelay)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void installHintStyle()
{
    if (qobject_cast<HintStyle *>(QApplication::style()))
        return;
    // The proxy takes the current style as its base; the application owns the new style.
    QApplication::setStyle(new HintStyle(QApplication::style()->name()));
}

void setHint(QWidget *control, const QString &hint)
{
    control->setToolTip(hint);
    control->setToolTipDuration(HintDurationMs);
}

} // namespace lw
