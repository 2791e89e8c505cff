#pragma once
// What the learning record finds at its path before it writes a byte there, and how a file
// that is not to be written is set aside: renamed with its journals under a dated name that
// no file has, its bytes untouched.

#include <QString>

#include <cstdint>

namespace record {

enum class Opening {
    Opened,  // a file of ours (or none, or an empty one): it may be opened for writing
    Damaged, // damaged: to be set aside
    Foreign, // another program's: to be set aside
    Failed,  // cannot be used now (newer, unreadable); error says why
};

// Reads the file at path (not empty) on a read-only connection named connection, changing
// nothing of it; error says why when it is not to be opened.
Opening InspectRecordFile(const QString& path, const QString& connection, QString* error);

// Opens the file at path (inspected, or empty) on the writer's connection named connection,
// in WAL, and brings it up to date, unless that takes long and deferLongUpgrade lets the
// caller do it on another thread (upgradeLater). Tries a write, undone at once, so that a read-only or locked
// file is told at opening. The connection stays for the caller to close, whatever the result.
Opening OpenForWriting(const QString& path, const QString& connection, bool deferLongUpgrade,
                       bool* upgradeLater, QString* error);

// Renames the file at path and its journals to "<name>-<why>-<date of now>[-n].<suffix>";
// target gets the new name. Only with no connection open on it.
bool SetFileAside(const QString& path, std::int64_t now, const QString& why, QString* target,
                  QString* error);

} // namespace record
