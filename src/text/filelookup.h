#pragma once

#include "fileio.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace lw {

// Whether folder holds an entry (file or not) named name without regard to letter case, found as
// FolderLookup::find finds it. folder ends with "/".
bool fileExistsNoCase(const QString &folder, const QString &name);

// Many lookups in one folder (those of one generation): the exact name is tried first, as above; the first
// lookup that it does not answer lists the folder once (listFolder), and every later one is answered from
// that listing, so a missing name costs no scan of its own. Names are compared by their readable form (see
// readablePath), so a file name that is not valid UTF-8 is found too. Files that appear or vanish after the
// scan are not seen. The base check reaches bases by the same rule over its own listing of the folder.
class FolderLookup
{
public:
    // folder ends with "/".
    explicit FolderLookup(const QString &folder);
    // The native path of the entry (file or not) named name without regard to letter case; empty when the
    // folder holds none. "", ".", ".." and a name holding "/" name no entry of the folder. stop, when given,
    // is asked now and then during the scan of a large folder; a stopped scan finds nothing and is made
    // again by the next lookup.
    QByteArray find(const QString &name, const Interrupt &stop = {});

private:
    bool scan(const Interrupt &stop);

    QString m_folder;
    QByteArray m_nativeFolder;
    bool m_scanned = false;
    QHash<QString, QByteArray> m_byLowerName; // lower-cased readable name -> first native path
};

} // namespace lw
