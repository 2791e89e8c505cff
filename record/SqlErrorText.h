#pragma once
// What SQLite said about a failure, for the texts that tell the learner why.

#include <QSqlError>
#include <QString>

namespace record {

inline QString SqlErrorText(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

} // namespace record
