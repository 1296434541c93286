#include "manifest.h"

#include "text/fileio.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <string>

namespace lw {

namespace {

QJsonObject baseToJson(const ManifestBase &base)
{
    QJsonObject object;
    object.insert(u"file", readablePath(base.nativeName));
    // A name that is not UTF-8 is kept exactly too.
    if (QString::fromUtf8(base.nativeName).toUtf8() != base.nativeName)
        object.insert(u"fileBytes", QString::fromLatin1(base.nativeName.toHex()));
    object.insert(u"size", base.size);
    object.insert(u"sha256", QString::fromLatin1(base.sha256));
    if (!base.readable)
        object.insert(u"readable", false);
    return object;
}

QJsonObject documentToJson(const ManifestDocument &document)
{
    QJsonObject object;
    object.insert(u"index", document.index);
    object.insert(u"seed", qint64(document.seed));
    object.insert(u"file", document.file);
    object.insert(u"length", document.length);
    object.insert(u"sha256", QString::fromLatin1(document.sha256));
    if (document.uniqueAgainstHistory || document.uniqueInBatch) {
        QJsonObject uniqueness;
        if (document.uniqueAgainstHistory)
            uniqueness.insert(u"history", *document.uniqueAgainstHistory);
        if (document.uniqueInBatch)
            uniqueness.insert(u"batch", *document.uniqueInBatch);
        object.insert(u"uniqueness", uniqueness);
    }
    if (document.notRecorded)
        object.insert(u"recorded", false);
    if (document.attempt >= 0)
        object.insert(u"attempt", document.attempt);
    if (document.belowFloor)
        object.insert(u"belowFloor", true);
    if (!document.figures.isEmpty())
        object.insert(u"figures", document.figures.toJson());
    if (!document.slug.isEmpty())
        object.insert(u"slug", document.slug);
    return object;
}

QJsonObject exportToJson(const ManifestExport &exported)
{
    QJsonObject object;
    object.insert(u"format", exported.format);
    object.insert(u"dateStart", exported.dateStart);
    object.insert(u"dateStep", exported.dateStep);
    object.insert(u"status", exported.status);
    if (!exported.tagsColumn.isEmpty())
        object.insert(u"tagsColumn", exported.tagsColumn);
    if (!exported.categoryColumn.isEmpty())
        object.insert(u"categoryColumn", exported.categoryColumn);
    object.insert(u"keepTitleInBody", exported.keepTitleInBody);
    object.insert(u"wxrItems", exported.wxrItems);
    QJsonArray files;
    for (const ManifestExportFile &file : exported.files) {
        QJsonObject entry;
        entry.insert(u"file", file.file);
        entry.insert(u"size", file.size);
        entry.insert(u"sha256", QString::fromLatin1(file.sha256));
        entry.insert(u"records", file.records);
        files.append(entry);
    }
    object.insert(u"files", files);
    return object;
}

std::optional<ManifestExport> exportFromJson(const QJsonObject &object)
{
    ManifestExport exported;
    exported.format = object.value(u"format").toString();
    exported.dateStart = object.value(u"dateStart").toString();
    exported.dateStep = object.value(u"dateStep").toInteger(-1);
    exported.status = object.value(u"status").toString();
    exported.tagsColumn = object.value(u"tagsColumn").toString();
    exported.categoryColumn = object.value(u"categoryColumn").toString();
    exported.keepTitleInBody = object.value(u"keepTitleInBody").toBool();
    exported.wxrItems = int(object.value(u"wxrItems").toInteger(0));
    if (exported.format.isEmpty() || exported.dateStep < 1)
        return std::nullopt;
    for (const QJsonValue &value : object.value(u"files").toArray()) {
        const QJsonObject entry = value.toObject();
        ManifestExportFile file { entry.value(u"file").toString(), entry.value(u"size").toInteger(-1),
            entry.value(u"sha256").toString().toLatin1(), entry.value(u"records").toInteger(-1) };
        if (file.file.isEmpty() || file.size < 0 || file.records < 0)
            return std::nullopt;
        exported.files.append(file);
    }
    return exported;
}

bool isSeed(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() >= 0 && value.toDouble() <= 4294967295.0
        && value.toDouble() == double(value.toInteger());
}

std::optional<ManifestDocument> documentFromJson(const QJsonObject &object)
{
    ManifestDocument entry;
    entry.index = object.value(u"index").toInteger(-1);
    if (entry.index < 0 || !isSeed(object.value(u"seed")))
        return std::nullopt;
    entry.seed = uint32_t(object.value(u"seed").toInteger());
    entry.file = object.value(u"file").toString();
    entry.length = object.value(u"length").toInteger();
    entry.sha256 = object.value(u"sha256").toString().toLatin1();
    const QJsonObject uniqueness = object.value(u"uniqueness").toObject();
    if (uniqueness.contains(u"history"))
        entry.uniqueAgainstHistory = uniqueness.value(u"history").toDouble();
    if (uniqueness.contains(u"batch"))
        entry.uniqueInBatch = uniqueness.value(u"batch").toDouble();
    entry.slug = object.value(u"slug").toString();
    entry.attempt = int(object.value(u"attempt").toInteger(-1));
    entry.belowFloor = object.value(u"belowFloor").toBool();
    entry.notRecorded = object.value(u"recorded") == QJsonValue(false);
    entry.figures = FigureValues::fromJson(object.value(u"figures").toObject());
    return entry;
}

} // namespace

void Manifest::computeFigureMeans()
{
    figureMeans = {};
    for (int i = 0; i < FigureCount; ++i) {
        double sum = 0;
        qint64 count = 0;
        for (const ManifestDocument &document : std::as_const(documents))
            if (const std::optional<double> value = document.figures.get(Figure(i))) {
                sum += *value;
                ++count;
            }
        if (count > 0)
            figureMeans.set(Figure(i), sum / double(count));
    }
}

QByteArray Manifest::toJson() const
{
    QJsonObject root;
    root.insert(u"program", QStringLiteral("Lorewind2"));
    root.insert(u"version", version);
    root.insert(u"created", created);
    root.insert(u"state", state);
    root.insert(u"seed", qint64(seed));
    root.insert(u"count", count);
    root.insert(u"shard", QStringLiteral("%1/%2").arg(shardIndex).arg(shardCount));
    root.insert(u"encoding", encoding);
    root.insert(u"namePattern", namePattern);
    QJsonObject settingsObject;
    for (const auto &[name, text] : settings)
        settingsObject.insert(name, text);
    root.insert(u"settings", settingsObject);
    root.insert(u"baseFolder", baseFolder);
    root.insert(u"noRepeat", noRepeat);
    if (data) {
        QJsonObject dataObject;
        dataObject.insert(u"file", data->file);
        dataObject.insert(u"size", data->size);
        dataObject.insert(u"sha256", QString::fromLatin1(data->sha256));
        dataObject.insert(u"rows", data->rows);
        root.insert(u"data", dataObject);
    }
    if (exported)
        root.insert(u"export", exportToJson(*exported));
    if (minUniqueness) {
        QJsonObject floor;
        floor.insert(u"minUniqueness", *minUniqueness);
        floor.insert(u"attempts", attempts);
        root.insert(u"floor", floor);
    }
    if (!figureMeans.isEmpty())
        root.insert(u"figureMeans", figureMeans.toJson());
    QJsonArray baseArray;
    for (const ManifestBase &base : bases)
        baseArray.append(baseToJson(base));
    root.insert(u"bases", baseArray);
    QJsonArray documentArray;
    for (const ManifestDocument &document : documents)
        documentArray.append(documentToJson(document));
    root.insert(u"documents", documentArray);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<Manifest> Manifest::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!document.isObject())
        return fail(QStringLiteral("not a manifest (%1)").arg(parseError.errorString()));
    const QJsonObject root = document.object();
    if (root.value(u"program").toString() != u"Lorewind2" || !isSeed(root.value(u"seed")))
        return fail(QStringLiteral("not a Lorewind2 manifest"));
    Manifest manifest;
    manifest.version = root.value(u"version").toString();
    manifest.created = root.value(u"created").toString();
    // Manifests of earlier versions were complete or their batch listed what it had when it ended.
    manifest.state = root.value(u"state").toString(QString::fromUtf16(ManifestComplete));
    manifest.seed = uint32_t(root.value(u"seed").toInteger());
    manifest.count = root.value(u"count").toInteger();
    const QStringList shard = root.value(u"shard").toString(QStringLiteral("1/1")).split(u'/');
    if (shard.size() == 2) {
        manifest.shardIndex = shard[0].toInt();
        manifest.shardCount = shard[1].toInt();
    }
    if (manifest.count < 0 || manifest.shardCount < 1 || manifest.shardIndex < 1
        || manifest.shardIndex > manifest.shardCount)
        return fail(QStringLiteral("the count or the share is not valid"));
    manifest.encoding = root.value(u"encoding").toString();
    manifest.namePattern = root.value(u"namePattern").toString();
    const QJsonObject settingsObject = root.value(u"settings").toObject();
    for (auto it = settingsObject.begin(); it != settingsObject.end(); ++it)
        manifest.settings.append({ it.key(), it.value().toString() });
    manifest.baseFolder = root.value(u"baseFolder").toString();
    manifest.noRepeat = root.value(u"noRepeat").toString(QStringLiteral("off"));
    if (root.contains(u"data")) {
        const QJsonObject dataObject = root.value(u"data").toObject();
        ManifestData data;
        data.file = dataObject.value(u"file").toString();
        data.size = dataObject.value(u"size").toInteger(-1);
        data.sha256 = dataObject.value(u"sha256").toString().toLatin1();
        data.rows = dataObject.value(u"rows").toInteger(-1);
        if (data.file.isEmpty() || data.size < 0 || data.rows < 0)
            return fail(QStringLiteral("a data entry without a file name, size or row count"));
        manifest.data = data;
    }
    if (root.contains(u"export")) {
        manifest.exported = exportFromJson(root.value(u"export").toObject());
        if (!manifest.exported)
            return fail(QStringLiteral("an export entry without a format, a date step or whole files"));
    }
    if (root.contains(u"floor")) {
        const QJsonObject floor = root.value(u"floor").toObject();
        manifest.minUniqueness = floor.value(u"minUniqueness").toDouble();
        manifest.attempts = int(floor.value(u"attempts").toInteger());
    }
    manifest.figureMeans = FigureValues::fromJson(root.value(u"figureMeans").toObject());
    for (const QJsonValue &value : root.value(u"bases").toArray()) {
        const QJsonObject object = value.toObject();
        ManifestBase base;
        base.nativeName = object.contains(u"fileBytes")
            ? QByteArray::fromHex(object.value(u"fileBytes").toString().toLatin1())
            : object.value(u"file").toString().toUtf8();
        base.size = object.value(u"size").toInteger(-1);
        base.sha256 = object.value(u"sha256").toString().toLatin1();
        base.readable = object.value(u"readable").toBool(true);
        if (base.nativeName.isEmpty() || base.size < 0)
            return fail(QStringLiteral("a base entry without a file name or size"));
        manifest.bases.append(base);
    }
    for (const QJsonValue &value : root.value(u"documents").toArray()) {
        const std::optional<ManifestDocument> entry = documentFromJson(value.toObject());
        if (!entry)
            return fail(QStringLiteral("a document entry without an index or seed"));
        manifest.documents.append(*entry);
    }
    return manifest;
}

QByteArray journalLine(const ManifestDocument &document)
{
    return QJsonDocument(documentToJson(document)).toJson(QJsonDocument::Compact) + '\n';
}

QList<ManifestDocument> documentsFromJournal(const QByteArray &journal)
{
    QMap<qint64, ManifestDocument> byIndex;
    for (const QByteArray &line : journal.split('\n')) {
        const QJsonDocument json = QJsonDocument::fromJson(line);
        if (!json.isObject())
            continue;
        if (const std::optional<ManifestDocument> entry = documentFromJson(json.object()))
            byIndex.insert(entry->index, *entry);
    }
    return byIndex.values();
}

QString journalFileName(int shardIndex, int shardCount)
{
    QString name = manifestFileName(shardIndex, shardCount);
    name.chop(int(std::char_traits<char>::length(".json")));
    return name + QStringLiteral(".journal");
}

QString manifestFileName(int shardIndex, int shardCount)
{
    if (shardCount <= 1)
        return QStringLiteral("manifest.json");
    return QStringLiteral("manifest-%1-of-%2.json").arg(shardIndex).arg(shardCount);
}

} // namespace lw
