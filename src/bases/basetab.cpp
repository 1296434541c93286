#include "basetab.h"

#include "basefiles.h"
#include "controls/memobox.h"
#include "controls/quietselect.h"
#include "text/fileio.h"
#include "text/filelookup.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace lw {

namespace BaseTabText {

QString fileExists(const QString &path)
{
    return QStringLiteral("Файл ") + path + QStringLiteral(" уже существует! Введите другое имя файла.");
}

QString cannotCreate(const QString &path)
{
    return QStringLiteral("Программе не удалось создать файл ") + path;
}

QString cannotSave(const QString &path)
{
    return QStringLiteral("Программе не удалось сохранить файл ") + path
        + QStringLiteral(" (возможно нет прав для записи)!");
}

QString cannotLoad(const QString &path)
{
    return QStringLiteral("Не удалось загрузить файл ") + path;
}

} // namespace BaseTabText

BaseTab::BaseTab(const BaseTabControls &controls, std::function<QString()> baseFolder, QObject *parent)
    : QObject(parent)
    , c(controls)
    , m_baseFolder(std::move(baseFolder))
{
    // A list box of the program has no empty selection once an entry is chosen: Ctrl+click on the
    // selected entry would otherwise leave the editor showing a base that nothing names any more.
    connect(c.ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { keepSelectionOnCurrentEntry(); });
    updateEditButtons();
}

BaseTab::~BaseTab() = default;

int BaseTab::selectedRow() const
{
    // The current entry is the selected one: the list makes an entry current just before it
    // highlights it, and the click event already runs in between.
    return c.ListBox1->currentRow();
}

QString BaseTab::selectedBaseName() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : c.ListBox1->item(row)->text();
}

QByteArray BaseTab::selectedBaseFile() const
{
    // Placeholder until list entries carry their file: the case-insensitive lookup of the name.
    const int row = selectedRow();
    return row < 0 ? QByteArray() : nativePath(resolveBasePath(baseFolder(), c.ListBox1->item(row)->text()));
}

void BaseTab::keepSelectionOnCurrentEntry()
{
    QListWidgetItem *item = c.ListBox1->currentItem();
    if (item && !item->isSelected()) {
        const QSignalBlocker blocker(c.ListBox1);
        item->setSelected(true);
    }
}

void BaseTab::updateEditButtons()
{
    const bool baseSelected = selectedRow() >= 0;
    if (!baseSelected)
        c.Button3->setEnabled(false);
    c.Button5->setEnabled(baseSelected && c.Memo2->isEnabled() && c.ListBox2->count() > 0);
}

QString BaseTab::fileOnDisk(const QString &path)
{
    // The path is always folder + file name; the name never holds "/".
    const qsizetype slash = path.lastIndexOf(u'/');
    return resolveFilePath(path.left(slash + 1), path.mid(slash + 1));
}

} // namespace lw
