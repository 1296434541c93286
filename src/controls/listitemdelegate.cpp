/*
 * Draws list items through the owner's function when one is set, in the standard way otherwise,
 * and gives the rows one fixed height.
 */
#include "listitemdelegate.h"

namespace lw {

ListItemDelegate::ListItemDelegate(int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_rowHeight(rowHeight)
{
}

void ListItemDelegate::paintDefault(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Calls the base class by name, so an owner's function can use it without coming back through
    // paint().
    QStyledItemDelegate::paint(painter, option, index);
}

void ListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (m_painter)
        m_painter(painter, option, index);
    else
        paintDefault(painter, option, index);
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return { QStyledItemDelegate::sizeHint(option, index).width(), m_rowHeight };
}

} // namespace lw
