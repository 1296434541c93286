#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace lw {

// Gives a list box rows of a fixed height and lets its owner draw the items.
class ListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter *, const QStyleOptionViewItem &, const QModelIndex &)>;

    explicit ListItemDelegate(int rowHeight, QObject *parent = nullptr);

    // The owner's drawing; without one, items are drawn the standard way.
    void setPainter(Painter painter) { m_painter = std::move(painter); }
    // The standard drawing, for owners that draw some items as usual.
    void paintDefault(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_rowHeight;
    Painter m_painter;
};

} // namespace lw
