#include "basetab.h"

#include "basefiles.h"
#include "basehighlighter.h"
#include "controls/memobox.h"
#include "controls/quietselect.h"
#include "text/caretnotation.h"
#include "text/fileio.h"
#include "text/filelookup.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace lw {

namespace {

// What an entry of the base lists carries besides the name it shows: the native name of its file, and
// its base name where the shown name differs (control characters made visible).
constexpr int FileRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

// Whether the file is named exactly its base name + ".txt", so that the name alone leads back to it.
bool isPlainFileName(const BaseEntry &base)
{
    const QByteArray &file = base.fileName;
    const QString &name = base.name;
    if (!file.endsWith(".txt"))
        return false;
    // ASCII names, the usual case, compare without encoding the name.
    bool ascii = file.size() == name.size() + 4;
    for (qsizetype i = 0; ascii && i < name.size(); ++i) {
        if (name[i].unicode() >= 0x80)
            ascii = false;
        else if (name[i].unicode() != uchar(file[i]))
            return false;
    }
    return ascii || file == nativePath(name) + ".txt";
}

} // namespace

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

BaseTab::BaseTab(const Form1Controls &controls, std::function<QString()> baseFolder, QObject *parent)
    : QObject(parent)
    , m_controls(controls)
    , m_baseFolder(std::move(baseFolder))
    , m_highlighter(new BaseHighlighter(controls.Memo2, this))
{
    // A list box of the program has no empty selection once an entry is chosen: Ctrl+click on the
    // selected entry would otherwise leave the editor showing a base that nothing names any more.
    connect(m_controls.ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { keepSelectionOnCurrentEntry(); });
}

BaseTab::~BaseTab() = default;

int BaseTab::selectedRow() const
{
    // The current entry is the selected one: the list makes an entry current just before it
    // highlights it, and the click event already runs in between.
    return m_controls.ListBox1->currentRow();
}

QByteArray BaseTab::selectedBaseFile() const
{
    const int row = selectedRow();
    return row < 0 ? QByteArray() : entryFile(m_controls.ListBox1->item(row));
}

void BaseTab::fillBaseList(QListWidget *list, bool includeTemplate) const
{
    const QList<BaseEntry> bases = ListBaseFiles(baseFolder(), QStringLiteral("txt"), includeTemplate);
    if (list == m_controls.ListBox1) {
        // The editor marks the macros that name none of these bases.
        QSet<QString> names;
        names.reserve(bases.size());
        for (const BaseEntry &base : bases)
            names.insert(base.name);
        m_highlighter->setKnownBases(std::move(names));
    }
    // Filling the list is no click of the user's.
    const QSignalBlocker blocker(list);
    list->clear();
    // The shown names go in at once (one insertion for the whole list), then the entries that need it get
    // their file and base name.
    QStringList shown;
    shown.reserve(bases.size());
    for (const BaseEntry &base : bases)
        shown.append(caretNotation(base.name));
    list->addItems(shown);
    // The view draws none of this data: it need not hear of each change.
    const QSignalBlocker quietModel(list->model());
    for (qsizetype i = 0; i < bases.size(); ++i) {
        const BaseEntry &base = bases[i];
        // Most files are named exactly name + ".txt": their entry finds them by its name, and a folder of
        // 100,000 bases fills faster for storing nothing more.
        if (!isPlainFileName(base))
            list->item(int(i))->setData(FileRole, base.fileName);
        if (shown[i] != base.name)
            list->item(int(i))->setData(NameRole, base.name);
    }
    // No current entry, set explicitly: otherwise the list would make its first entry current when it
    // takes the keyboard focus, and that would open a base nobody chose.
    list->setCurrentIndex(QModelIndex());
}

QByteArray BaseTab::entryFile(const QListWidgetItem *item) const
{
    // The folder is the one listed: a new base folder refreshes the lists before anything is opened.
    const QVariant file = item->data(FileRole);
    if (file.isValid())
        return nativePath(baseFolder()) + file.toByteArray();
    return nativePath(basePath(baseFolder(), entryBaseName(item)));
}

QString BaseTab::entryBaseName(const QListWidgetItem *item)
{
    const QVariant name = item->data(NameRole);
    return name.isValid() ? name.toString() : item->text();
}

void BaseTab::keepSelectionOnCurrentEntry()
{
    QListWidgetItem *item = m_controls.ListBox1->currentItem();
    if (item && !item->isSelected()) {
        const QSignalBlocker blocker(m_controls.ListBox1);
        item->setSelected(true);
    }
}

void BaseTab::updateEditButtons()
{
    const bool baseSelected = selectedRow() >= 0;
    if (!baseSelected)
        m_controls.Button3->setEnabled(false);
    m_controls.Button5->setEnabled(baseSelected && m_controls.Memo2->isEnabled() && m_controls.ListBox2->count() > 0);
}

} // namespace lw
