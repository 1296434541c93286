#pragma once

// What the generator tests share: a base folder in a temporary directory, written line by line or as whole
// text, with the generator tab's initial settings reading from it.

#include "bytefiles.h"
#include "generator/generatetext.h"
#include "referencegenerator.h"
#include "text/textfile.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// A base folder in a temporary directory.
class Bases
{
public:
    Bases() { QVERIFY(m_dir.isValid()); }
    QString folder() const { return m_dir.path() + u'/'; }
    void write(const QString &fileName, const QStringList &lines)
    {
        QString text;
        for (const QString &line : lines)
            text += line + QStringLiteral("\r\n");
        writeText(fileName, text);
    }
    void writeText(const QString &fileName, const QString &text)
    {
        QVERIFY(testfiles::writeBytes(folder() + fileName, lw::encodeText(text)));
    }
    void remove(const QString &fileName) { QVERIFY(QFile::remove(folder() + fileName)); }

    lw::GeneratorSettings settings() const { return lwref::defaultSettings(folder()); }

private:
    QTemporaryDir m_dir;
};
