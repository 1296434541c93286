// Holds the write lock of an SQLite file until it is killed, as another program writing to the history
// would: prints "locked" once the lock is taken.

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QCoreApplication::arguments().value(1));
    QSqlQuery query(db);
    if (!db.open() || !query.exec(QStringLiteral("BEGIN EXCLUSIVE"))
        || !query.exec(QStringLiteral("INSERT INTO meta (key, value) VALUES ('held', 'by another program')"))) {
        std::puts("failed");
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}
