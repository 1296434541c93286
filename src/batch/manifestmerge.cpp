#include "manifestmerge.h"

#include "batch/batchrun.h"

#include <QDateTime>
#include <QMap>
#include <algorithm>

namespace lw {

namespace {

// "share 2 of 4 (manifest-2-of-4.json)": how a message names a share.
QString shareName(const ManifestShare &share)
{
    const Manifest &manifest = share.manifest;
    const QString file
        = share.fileName.isEmpty() ? manifestFileName(manifest.shardIndex, manifest.shardCount) : share.fileName;
    return QStringLiteral("share %1 of %2 (%3)").arg(manifest.shardIndex).arg(manifest.shardCount).arg(file);
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString optionalNumber(const std::optional<double> &value)
{
    return value ? QString::number(*value) : QStringLiteral("none");
}

// What makes the batch of manifest a other than that of b, in words ("its seed is 7 where share 1's is
// 42"); empty when they are one batch. The bases are compared elsewhere, across all the shares.
QString batchDifference(const Manifest &a, const Manifest &b, const QString &bName)
{
    const auto differs = [&](const QString &what, const QString &mine, const QString &theirs) {
        return QStringLiteral("its %1 is %2 where %3's is %4").arg(what, mine, bName, theirs);
    };
    if (a.version != b.version)
        return QStringLiteral("it was made by Lorewind2 %1 and %2 by Lorewind2 %3").arg(a.version, bName, b.version);
    if (a.seed != b.seed)
        return differs(QStringLiteral("seed"), QString::number(a.seed), QString::number(b.seed));
    if (a.count != b.count)
        return differs(QStringLiteral("count"), QString::number(a.count), QString::number(b.count));
    if (a.encoding != b.encoding)
        return differs(QStringLiteral("encoding"), quoted(a.encoding), quoted(b.encoding));
    if (a.namePattern != b.namePattern)
        return differs(QStringLiteral("name pattern"), quoted(a.namePattern), quoted(b.namePattern));
    QMap<QString, QString> mine, theirs;
    for (const auto &[name, text] : a.settings)
        mine.insert(name, text);
    for (const auto &[name, text] : b.settings)
        theirs.insert(name, text);
    for (const QString &name : mine.keys() + theirs.keys()) {
        if (mine.contains(name) != theirs.contains(name))
            return QStringLiteral("%1 records the value %2 and %3 does not")
                .arg(mine.contains(name) ? QStringLiteral("it") : bName, quoted(name),
                    mine.contains(name) ? bName : QStringLiteral("it"));
        if (mine.value(name) != theirs.value(name))
            return differs(
                QStringLiteral("value %1").arg(quoted(name)), quoted(mine.value(name)), quoted(theirs.value(name)));
    }
    if (a.noRepeat != b.noRepeat)
        return differs(QStringLiteral("no-repeat mode"), quoted(a.noRepeat), quoted(b.noRepeat));
    if (a.data.has_value() != b.data.has_value())
        return QStringLiteral("%1 took rows from a data file and %2 did not")
            .arg(a.data ? QStringLiteral("it") : bName, a.data ? bName : QStringLiteral("it"));
    if (a.data && (a.data->size != b.data->size || a.data->sha256 != b.data->sha256 || a.data->rows != b.data->rows))
        return QStringLiteral("its data file %1 is not the one %2 read (%3)").arg(a.data->file, bName, b.data->file);
    if (a.minUniqueness != b.minUniqueness)
        return differs(
            QStringLiteral("floor of uniqueness"), optionalNumber(a.minUniqueness), optionalNumber(b.minUniqueness));
    if (a.minUniqueness && a.attempts != b.attempts)
        return differs(QStringLiteral("number of attempts"), QString::number(a.attempts), QString::number(b.attempts));
    return {};
}

// Why the share's documents are not exactly the indices of its range; empty when they are.
QString rangeProblem(const Manifest &manifest)
{
    const auto [first, last] = shardRange(manifest.count, manifest.shardIndex, manifest.shardCount);
    QList<qint64> indices;
    indices.reserve(manifest.documents.size());
    for (const ManifestDocument &document : manifest.documents)
        indices.append(document.index);
    std::sort(indices.begin(), indices.end());
    const QString range = last > first ? QStringLiteral("its documents %1 to %2").arg(first).arg(last - 1)
                                       : QStringLiteral("no document (the batch has fewer documents than shares)");
    const auto problem
        = [&](const QString &what) { return QStringLiteral("does not list exactly %1: %2").arg(range, what); };
    for (qsizetype i = 0; i < indices.size(); ++i) {
        if (indices[i] < first || indices[i] >= last)
            return problem(QStringLiteral("document %1 is outside its range").arg(indices[i]));
        if (i > 0 && indices[i] == indices[i - 1])
            return problem(QStringLiteral("document %1 is listed twice").arg(indices[i]));
        if (indices[i] != first + i)
            return problem(QStringLiteral("document %1 is missing").arg(first + i));
    }
    if (indices.size() < last - first)
        return problem(QStringLiteral("document %1 is missing").arg(first + indices.size()));
    return {};
}

QString stateProblem(const QString &state)
{
    if (state == QStringView(ManifestComplete))
        return {};
    if (state == QStringView(ManifestRunning))
        return QStringLiteral("is still running, or its run was killed");
    if (state == QStringView(ManifestStopped))
        return QStringLiteral("was stopped before its end");
    if (state == QStringView(ManifestFailed))
        return QStringLiteral("failed");
    return QStringLiteral("ended as %1, not complete").arg(quoted(state));
}

} // namespace

std::optional<Manifest> mergeShares(const QList<ManifestShare> &shares, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (shares.isEmpty())
        return fail(QStringLiteral("no share to merge"));

    // Each share once, by its index, all of one split. Kept in a map: the count is whatever a manifest says,
    // so nothing is sized by it.
    QMap<int, const ManifestShare *> found;
    const ManifestShare *firstSeen = nullptr;
    for (const ManifestShare &share : shares) {
        const Manifest &manifest = share.manifest;
        if (manifest.shardCount < 2)
            return fail(QStringLiteral("%1 is the manifest of a whole batch, not of a share")
                            .arg(share.fileName.isEmpty() ? QStringLiteral("a manifest") : share.fileName));
        if (!share.fileName.isEmpty() && share.fileName != manifestFileName(manifest.shardIndex, manifest.shardCount))
            return fail(QStringLiteral("%1 records share %2 of %3, not the share its name says")
                            .arg(share.fileName)
                            .arg(manifest.shardIndex)
                            .arg(manifest.shardCount));
        if (!firstSeen)
            firstSeen = &share;
        else if (manifest.shardCount != firstSeen->manifest.shardCount)
            return fail(QStringLiteral("%1 and %2 split the batch into different numbers of shares (%3 and %4)")
                            .arg(shareName(*firstSeen), shareName(share))
                            .arg(firstSeen->manifest.shardCount)
                            .arg(manifest.shardCount));
        if (const ManifestShare *seen = found.value(manifest.shardIndex))
            return fail(QStringLiteral("share %1 of %2 is there twice: %3 and %4")
                            .arg(manifest.shardIndex)
                            .arg(manifest.shardCount)
                            .arg(shareName(*seen), shareName(share)));
        found.insert(manifest.shardIndex, &share);
    }
    const int count = firstSeen->manifest.shardCount;
    int expected = 1;
    for (auto it = found.cbegin(); it != found.cend() && it.key() == expected; ++it)
        ++expected;
    if (expected <= count)
        return fail(QStringLiteral("share %1 of %2 is missing: %3")
                        .arg(expected)
                        .arg(count)
                        .arg(manifestFileName(expected, count)));
    const QList<const ManifestShare *> byIndex = found.values();

    const ManifestShare &reference = *byIndex.first();
    QMap<QByteArray, std::pair<ManifestBase, const ManifestShare *>> bases; // by name, with the share that read it
    for (const ManifestShare *share : std::as_const(byIndex)) {
        const Manifest &manifest = share->manifest;
        if (const QString why = stateProblem(manifest.state); !why.isEmpty())
            return fail(QStringLiteral("%1 %2: run that share again").arg(shareName(*share), why));
        if (manifest.exported)
            return fail(QStringLiteral("%1 records a batch published as %2, which is never made in shares")
                            .arg(shareName(*share), manifest.exported->format));
        if (const QString why = batchDifference(manifest, reference.manifest, QStringLiteral("share 1"));
            !why.isEmpty())
            return fail(QStringLiteral("%1 is not of the batch of share 1: %2").arg(shareName(*share), why));
        for (const ManifestBase &base : manifest.bases) {
            const auto found = bases.constFind(base.nativeName);
            if (found == bases.constEnd()) {
                bases.insert(base.nativeName, { base, share });
                continue;
            }
            const ManifestBase &seen = found->first;
            if (seen.size != base.size || seen.sha256 != base.sha256 || seen.readable != base.readable)
                return fail(QStringLiteral("%1 is not of the batch of %2: the base %3 they read differs")
                                .arg(shareName(*share), shareName(*found->second), readablePath(base.nativeName)));
        }
        if (const QString why = rangeProblem(manifest); !why.isEmpty())
            return fail(QStringLiteral("%1 %2").arg(shareName(*share), why));
    }

    Manifest merged = reference.manifest;
    merged.shardIndex = 1;
    merged.shardCount = 1;
    merged.state = QString::fromUtf16(ManifestComplete);
    // The batch began when its first share did.
    QDateTime earliest;
    for (const ManifestShare *share : std::as_const(byIndex)) {
        const QDateTime created = QDateTime::fromString(share->manifest.created, Qt::ISODate);
        if (created.isValid() && (!earliest.isValid() || created < earliest)) {
            earliest = created;
            merged.created = share->manifest.created;
        }
    }
    // A batch lists the files it read by name; the union of the shares' is what the whole batch reads.
    merged.bases.clear();
    for (const auto &[base, share] : std::as_const(bases))
        merged.bases.append(base);
    merged.documents.clear();
    for (const ManifestShare *share : std::as_const(byIndex)) {
        QList<ManifestDocument> documents = share->manifest.documents;
        std::sort(documents.begin(), documents.end(),
            [](const ManifestDocument &a, const ManifestDocument &b) { return a.index < b.index; });
        merged.documents += documents;
    }
    merged.computeFigureMeans();
    return merged;
}

} // namespace lw
