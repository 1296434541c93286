#include "panelscroller.h"

#include <QScrollBar>

namespace lw {

PanelScroller::PanelScroller(QWidget *panel, int width, QWidget *parent)
    : QScrollArea(parent)
    , m_panelWidth(width)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The panel is as tall as its lowest control needs, and never shorter than that.
    panel->setMinimumHeight(panel->childrenRect().bottom() + 1 + panel->contentsMargins().bottom() + 4);
    panel->setFixedWidth(width);
    setWidget(panel);
    setFixedWidth(width);
}

void PanelScroller::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitWidth();
}

void PanelScroller::fitWidth()
{
    // The scroll bar goes beside the panel, not over its controls.
    const bool scrolls = height() < widget()->minimumHeight();
    const int wanted = m_panelWidth + (scrolls ? verticalScrollBar()->sizeHint().width() : 0);
    if (width() != wanted)
        setFixedWidth(wanted);
}

} // namespace lw
