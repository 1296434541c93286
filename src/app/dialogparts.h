#pragma once

// Pieces the window and its dialogs build alike.

#include <QColor>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QAbstractItemModel;
class QHBoxLayout;
class QLabel;
class QObject;
class QProgressBar;
class QSplitter;
class QStandardItemModel;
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
// An empty model of rows under these column headers, one column for each.
QStandardItemModel *tableModel(QObject *parent, const QStringList &headers);

// A label of plain text the user can select and copy (a path, a seed, a message) but not edit.
QLabel *selectableLabel(QWidget *parent, const char *name, bool wordWrap = false);
// A progress bar counting in format ("%v из %m"), empty until a run gives it its total.
QProgressBar *countingBar(QWidget *parent, const char *name, const QString &format);

// Two panes, side by side (Qt::Horizontal) or one above the other, sharing the room in the ratio of their
// stretches.
QSplitter *twoPanes(QWidget *parent, const char *name, Qt::Orientation orientation, QWidget *first, int firstStretch,
    QWidget *second, int secondStretch);
// The tab order of widgets, one after another in the order given (the rest keep their places).
void chainTabOrder(std::initializer_list<QWidget *> widgets);
// A row of widgets: those of left at its left end, those of right pushed to its right end by a stretch.
QHBoxLayout *stretchRow(std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right);

} // namespace lw
