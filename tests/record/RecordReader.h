#pragma once
// Reads a record file back as the tests expect it: each row's columns as texts (NULL as
// "NULL"), through a connection of its own that is closed again at once.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <vector>

using Rows = std::vector<QStringList>;

inline Rows ReadRows(const QString& path, const QString& sql) {
    static int serial = 0;
    const QString name = QString("test-reader-%1").arg(++serial);
    Rows rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (!query.exec(sql))
                rows.push_back({"ERROR", query.lastError().text()});
            while (query.next()) {
                QStringList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row << (query.value(i).isNull() ? QString("NULL") : query.value(i).toString());
                rows.push_back(row);
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// One statement on a connection of its own, for preparing files.
inline bool ExecOn(const QString& path, const QStringList& statements) {
    static int serial = 0;
    const QString name = QString("test-writer-%1").arg(++serial);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            ok = ok && query.exec(statement);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
