#pragma once

// Pieces the window and its dialogs build alike.

#include <QColor>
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

// A whole number the Russian way, thousands set apart: "1 234 567".
QString grouped(qint64 number);
// A share of 1 as a percentage with one decimal, the Russian way: "76,9 %".
QString percent(double share);

// The colour problems are told in: a dark red that stays readable on the widget's background, light or dark
// (for a table, give its viewport).
QColor problemColour(const QWidget *widget);
// A style sheet giving a label that colour.
QString problemStyle(const QWidget *widget);

// A read-only table of whole rows, one selectable at a time, one line of text per row, no row numbers.
QTableView *readOnlyTable(QWidget *parent, const char *name, QAbstractItemModel *model);

} // namespace lw
