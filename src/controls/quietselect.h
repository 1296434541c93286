#pragma once

class QListWidget;
class QTabWidget;
class QWidget;

namespace lw {

// Selections made by code raise no event of their own: QTabWidget::currentChanged and
// QListWidget::currentRowChanged are held back while they run.
void selectPageQuietly(QTabWidget *tabs, QWidget *page);
void setCurrentRowQuietly(QListWidget *list, int row);

} // namespace lw
