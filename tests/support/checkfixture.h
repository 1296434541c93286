#pragma once

// A base folder holding one case of every problem the check finds, and the problems it must give.

#include "bytefiles.h"

#include <QDir>
#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct ExpectedProblem
{
    QString file;
    int line;
    QString severity;
    QString code;
};

// Writes the folder (it must exist) and returns what the check must report, file by file.
inline QList<ExpectedProblem> writeProblemFolder(const QString &folder)
{
    const auto utf8 = [&](const char *name, const QString &text) {
        testfiles::writeBytes(folder + QString::fromUtf8(name), "\xEF\xBB\xBF" + text.toUtf8());
    };
    utf8("shablon.txt",
        QStringLiteral("Заголовок {nouns/1}.cat1\r\n" // 1
                       "Фраза {missing/1}.cat2\r\n" // 2: no such base
                       "Фраза {nouns/7}.cat3\r\n" // 3: nouns has no category 7, falls back to 2
                       "Открытая { скобка.cat2\r\n" // 4: "{" without "}"
                       "Плохой тег.cat01\r\n" // 5: not a category number
                       "строка без тега\r\n" // 6: never picked
                       "Пятая.cat5\r\n" // 7: category 4 has no line, so 5 is never reached
                       "Цикл {loop/1}.cat3\r\n" // 8
                       "Фраза {nouns/1}.cat2\r\n" // 9
                       "Фраза {nouns/1}.cat2\r\n" // 10: the same line again
                       "{br}.cat3\r\n" // 11: names no base
                       "{empty/1}.cat3\r\n" // 12: a base without any tag
                       "{nocat/3}.cat3\r\n")); // 13: neither 3 nor its fallbacks 2 and 1
    utf8("nouns.txt", QStringLiteral("дом.cat1\r\nсад.cat2\r\nлес.cat4\r\n")); // 4 is never asked for
    utf8("loop.txt", QStringLiteral("петля {loop/1}.cat1\r\n"));
    utf8("empty.txt", QStringLiteral("без тегов\r\n"));
    utf8("nocat.txt", QStringLiteral("x.cat5\r\n"));
    utf8("unused.txt", QStringLiteral("ничей.cat1\r\n"));
    utf8("dup.txt", QStringLiteral("a.cat1\r\n"));
    utf8("Dup.txt", QStringLiteral("b.cat1\r\n"));
    testfiles::writeBytes(folder + QStringLiteral("invalid.txt"), "\xEF\xBB\xBF\xC3x.cat1\r\n");
    QDir(folder).mkdir(QStringLiteral("folder.txt"));
    ::mkfifo(testfiles::native(folder + QStringLiteral("pipe.txt")).constData(), 0644);
    // A name copied byte for byte from Windows-1251: "Абв.txt".
    const int fd = ::open(testfiles::native(folder).append("\xC0\xE1\xE2.txt").constData(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, "a.cat1\r\n", 8);
        ::close(fd);
    }
    return {
        { QStringLiteral("shablon.txt"), 0, QStringLiteral("warning"), QStringLiteral("template-category") },
        { QStringLiteral("shablon.txt"), 2, QStringLiteral("error"), QStringLiteral("missing-base") },
        { QStringLiteral("shablon.txt"), 3, QStringLiteral("warning"), QStringLiteral("missing-category") },
        { QStringLiteral("shablon.txt"), 4, QStringLiteral("warning"), QStringLiteral("unclosed-brace") },
        { QStringLiteral("shablon.txt"), 5, QStringLiteral("error"), QStringLiteral("bad-tag") },
        { QStringLiteral("shablon.txt"), 6, QStringLiteral("warning"), QStringLiteral("untagged-line") },
        { QStringLiteral("shablon.txt"), 7, QStringLiteral("warning"), QStringLiteral("unreachable-category") },
        { QStringLiteral("shablon.txt"), 10, QStringLiteral("warning"), QStringLiteral("duplicate-line") },
        { QStringLiteral("shablon.txt"), 11, QStringLiteral("warning"), QStringLiteral("no-base-name") },
        { QStringLiteral("shablon.txt"), 12, QStringLiteral("error"), QStringLiteral("untagged-base") },
        { QStringLiteral("shablon.txt"), 13, QStringLiteral("error"), QStringLiteral("missing-category") },
        { QStringLiteral("nouns.txt"), 3, QStringLiteral("warning"), QStringLiteral("unreachable-category") },
        { QStringLiteral("nocat.txt"), 1, QStringLiteral("warning"), QStringLiteral("unreachable-category") },
        { QStringLiteral("loop.txt"), 1, QStringLiteral("warning"), QStringLiteral("cycle") },
        { QStringLiteral("unused.txt"), 0, QStringLiteral("warning"), QStringLiteral("unused-base") },
        { QStringLiteral("Dup.txt"), 0, QStringLiteral("warning"), QStringLiteral("case-duplicate") },
        { QStringLiteral("dup.txt"), 0, QStringLiteral("warning"), QStringLiteral("unused-base") },
        { QStringLiteral("invalid.txt"), 0, QStringLiteral("error"), QStringLiteral("invalid-utf8") },
        { QStringLiteral("folder.txt"), 0, QStringLiteral("error"), QStringLiteral("unreadable") },
        { QStringLiteral("pipe.txt"), 0, QStringLiteral("error"), QStringLiteral("unreadable") },
        { QStringLiteral("Абв.txt"), 0, QStringLiteral("warning"), QStringLiteral("name-encoding") },
        { QStringLiteral("Абв.txt"), 0, QStringLiteral("warning"), QStringLiteral("unused-base") },
    };
}
