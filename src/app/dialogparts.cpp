#include "dialogparts.h"

#include "controls/contrast.h"

#include <QHeaderView>
#include <QLocale>
#include <QTableView>

namespace lw {

QString grouped(qint64 number)
{
    return QLocale(QLocale::Russian).toString(number);
}

QString percent(double share)
{
    return QStringLiteral("%1 %").arg(QLocale(QLocale::Russian).toString(share * 100, 'f', 1));
}

QColor problemColour(const QWidget *widget)
{
    return readableOn(QColor(0xb0, 0, 0), widget->palette().color(widget->backgroundRole()));
}

QString problemStyle(const QWidget *widget)
{
    return QStringLiteral("color: %1;").arg(problemColour(widget).name());
}

QTableView *readOnlyTable(QWidget *parent, const char *name, QAbstractItemModel *model)
{
    auto *view = named(new QTableView(parent), name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

} // namespace lw
