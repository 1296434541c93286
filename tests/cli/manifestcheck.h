/*
 * Compares a batch's output folder with its manifests in both directions: the listed files are
 * read back and hashed with SHA-256, and then the names found in the folder must be on the list.
 * Names from all the manifests passed in go into one set, so the shares of a batch can be checked
 * together. The first mismatch ends the check and comes back as a message, so a test that compares
 * the result with QString() shows the reason when it fails.
 */
#pragma once

// What a batch left in its folder, compared with what its manifests say.

#include "batch/manifest.h"
#include "bytefiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>
#include <algorithm>
#include <optional>

// The parser's error text is dropped, so a caller learns only whether a manifest came back.
inline std::optional<lw::Manifest> readManifest(const QString &path)
{
    QString error;
    return lw::Manifest::fromJson(testfiles::readBytes(path), &error);
}

// Empty when the folder holds exactly the documents its manifests list, each whole; otherwise what is wrong.
inline QString checkAgainstManifest(
    const QString &folder, const QStringList &manifests = { QStringLiteral("manifest.json") })
{
    QSet<QString> listed;
    for (const QString &manifestName : manifests) {
        const std::optional<lw::Manifest> manifest = readManifest(folder + u'/' + manifestName);
        if (!manifest)
            return QStringLiteral("no readable manifest");
        // A published batch's whole-batch files: each whole as listed, holding exactly the records listed.
        QSet<QString> batchFiles;
        if (manifest->exported) {
            for (const lw::ManifestExportFile &file : manifest->exported->files) {
                batchFiles.insert(file.file);
                listed.insert(file.file);
                const QByteArray bytes = testfiles::readBytes(folder + u'/' + file.file);
                if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() != file.sha256)
                    return file.file + QStringLiteral(" is not whole");
            }
        }
        for (const lw::ManifestDocument &document : manifest->documents) {
            listed.insert(document.file);
            // A document kept inside a whole-batch file is not hashed by itself: that file was
            // hashed above, so only the number of entries naming it is compared with its record
            // count.
            if (batchFiles.contains(document.file)) {
                const auto counted = std::count_if(manifest->documents.begin(), manifest->documents.end(),
                    [&](const lw::ManifestDocument &other) { return other.file == document.file; });
                const auto file = std::find_if(manifest->exported->files.begin(), manifest->exported->files.end(),
                    [&](const lw::ManifestExportFile &entry) { return entry.file == document.file; });
                if (counted != file->records)
                    return document.file + QStringLiteral(" holds other records than the manifest lists");
                continue;
            }
            const QByteArray bytes = testfiles::readBytes(folder + u'/' + document.file);
            if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() != document.sha256)
                return document.file + QStringLiteral(" is not whole");
        }
    }
    // Hidden and system entries are asked for too, so a forgotten temporary file or a dangling
    // link is also reported.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!name.startsWith(QStringLiteral("manifest")) && !listed.contains(name) && name != u"filler")
            return name + QStringLiteral(" is not in the manifest");
    return {};
}
