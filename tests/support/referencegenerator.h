#pragma once

// A plain, literal generator used as the yardstick for TextGenerator: every pick scans its whole list,
// the base cache is a list searched from its first entry, and macros are replaced in place in the line
// and the scan goes on at the start of the inserted text. It shares nothing with lw_generator but the
// text helpers and the public bounds, so the tests can compare the two draw for draw and the benchmark
// can use it as its baseline.

#include "generator/generatetext.h"

#include <QList>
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
    QString pickCategoryLine(const QStringList &list, QString category);
    QString pickFromBase(const QString &rawName, int number);
    QString expandMacros(QString text);
    static QString capitalize(QString line);

private:
    QString m_folder;
    bool m_headings = false;
    QStringList m_names;
    QList<QStringList> m_lists;
};

} // namespace lwref
