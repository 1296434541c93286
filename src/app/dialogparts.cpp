#include "dialogparts.h"

#include "controls/contrast.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSplitter>
#include <QStandardItemModel>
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

QStandardItemModel *tableModel(QObject *parent, const QStringList &headers)
{
    auto *model = new QStandardItemModel(0, int(headers.size()), parent);
    model->setHorizontalHeaderLabels(headers);
    return model;
}

QLabel *selectableLabel(QWidget *parent, const char *name, bool wordWrap)
{
    auto *label = named(new QLabel(parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wordWrap);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QProgressBar *countingBar(QWidget *parent, const char *name, const QString &format)
{
    auto *bar = named(new QProgressBar(parent), name);
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setFormat(format);
    return bar;
}

QSplitter *twoPanes(QWidget *parent, const char *name, Qt::Orientation orientation, QWidget *first, int firstStretch,
    QWidget *second, int secondStretch)
{
    auto *splitter = named(new QSplitter(orientation, parent), name);
    splitter->addWidget(first);
    splitter->addWidget(second);
    splitter->setStretchFactor(0, firstStretch);
    splitter->setStretchFactor(1, secondStretch);
    return splitter;
}

void chainTabOrder(std::initializer_list<QWidget *> widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

QHBoxLayout *stretchRow(std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *widget : left)
        row->addWidget(widget);
    row->addStretch(1);
    for (QWidget *widget : right)
        row->addWidget(widget);
    return row;
}

} // namespace lw
