/*
 * Changes the current tab page or list row while the widget's own signals are blocked, so slots
 * connected to them do not run; the blocker's destructor restores the earlier blocking state on
 * return.
 */
#include "quietselect.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>

namespace lw {

void selectPageQuietly(QTabWidget *tabs, QWidget *page)
{
    const QSignalBlocker blocker(tabs);
    tabs->setCurrentWidget(page);
}

void setCurrentRowQuietly(QListWidget *list, int row)
{
    const QSignalBlocker blocker(list);
    list->setCurrentRow(row);
}

} // namespace lw
