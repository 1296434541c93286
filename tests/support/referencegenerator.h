#pragma once

// A plain, literal generator used as the yardstick for TextGenerator: every pick scans its whole list,
// the base cache is a list searched from its first entry, and macros are replaced in place in the line
// and the scan goes on at the start of the inserted text. It shares nothing with lw_generator but the
// text helpers and the public bounds, so the tests can compare the two draw for draw and the benchmark
// can use it as its baseline.

#include "generator/generatetext.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace lwref {

// The generator tab's initial markup and bounds, reading bases from folder.
lw::GeneratorSettings defaultSettings(const QString &folder);

class ReferenceGenerator
{
public:
    int CurrentCategory = 1;
    qsizetype ceiling = lw::DefaultTextCeiling;

    // The values the picks read outside a generation.
    void setSettings(const lw::GeneratorSettings &s);

    QString generate(int length, const lw::GeneratorSettings &s);
    // key names the list for its deck: the base's lower-case name, or "" for the template.
    QString pickCategoryLine(const QStringList &list, QString category, const QString &key = {});
    QString pickFromBase(const QString &rawName, int number);
    QString expandMacros(QString text);
    // Expands text[p, end) in place by the line's rules; end follows the replacements.
    void expandRange(QString &text, qsizetype p, qsizetype &end);
    static QString capitalize(QString line);

private:
    struct Deck
    {
        QList<int> order;
        int remaining = 0;
    };
    int deal(const QString &key, const QString &category, int count);

    QString m_folder;
    bool m_headings = false;
    lw::NoRepeat m_noRepeat = lw::NoRepeat::Off;
    std::shared_ptr<const lw::DataTable> m_data;
    qsizetype m_dataRow = 0;
    QHash<QString, QString> m_variables;
    QMap<std::pair<QString, QString>, Deck> m_decks;
    int m_expanded = 0;
    qsizetype m_inserted = 0;
    QStringList m_names;
    QList<QStringList> m_lists;
};

} // namespace lwref
