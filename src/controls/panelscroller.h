#pragma once

#include <QScrollArea>

namespace lw {

// Holds a panel of controls at fixed positions. While the room is at least as tall as the panel's controls
// need, the panel fills the scroller exactly and nothing else shows; when the window is shorter, a vertical
// scroll bar appears beside the panel (the scroller grows by its width), so no control is ever cut off.
class PanelScroller : public QScrollArea
{
    Q_OBJECT
public:
    // panel is taken over; width is the panel's fixed width.
    PanelScroller(QWidget *panel, int width, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitWidth();

    int m_panelWidth;
};

} // namespace lw
