#pragma once

// Pieces the window and its dialogs build alike.

#include <QString>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace lw {

// The widget with its object name set (tests and style sheets find controls by it).
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A read-only table of whole rows, one selectable at a time, one line of text per row, no row numbers.
QTableView *readOnlyTable(QWidget *parent, const char *name, QAbstractItemModel *model);

} // namespace lw
