#pragma once
// The learning record's tables and their history. The file carries its version in
// PRAGMA user_version; Migrate brings a file of any earlier version (0: a new, empty file)
// up to kVersion step by step, each step in its own transaction, and leaves a file written
// by a newer Harmovo untouched.
//
//   quizzes        one row per quiz: when, level, naming mode, instrument, output device,
//                  questions, whether it was a weak-notes drill (its level is then the
//                  level whose range it drilled), its score (the line so far, then the
//                  final one), the cadence it was asked with (before every n-th question,
//                  0 for none) and the pitch classes it practised (NULL for all twelve)
//   questions      one row per question asked: its number in the quiz and its notes
//   attempts       one row per answer submitted: the answer, right or wrong, the replays and
//                  retries so far and the seconds from the end of the playback to Submit
//   attempt_notes  one row per question note of an attempt: the note asked and the note
//                  played in its place (NULL when nothing was), which counts the confusions
//   drill_states   one row per level of the weak-notes drill: its schedule as it had learnt
//                  up to the answer last_attempt (the attempts' id), to resume from
//   sung_notes, sa_checks and their summaries: see IntonationSchema.h
//
// Notes are MIDI numbers; a list of them is a text of numbers separated by spaces.
//
// A record is marked as Harmovo's by its PRAGMA application_id. Nothing that changes a file
// (its journal mode, its mark, its tables) runs before Inspect has found the file to be ours.

#include <QString>

#include <cstdint>

class QSqlDatabase;

namespace record {

inline constexpr int kVersion = 7;
inline constexpr std::int32_t kApplicationId = 0x486D766F; // "Hmvo"

enum class FileKind {
    New,      // no tables and no mark: a record may be started in it
    Ours,     // marked as ours, or an older record of ours (unmarked) whose tables are ours
    Newer,    // marked as ours, written by a newer Harmovo
    Foreign,  // another program's database: never written to
    Unreadable, // the inspection failed; error says why
};

// What the file open on db is, from reads alone.
FileKind Inspect(QSqlDatabase& db, QString* error);

enum class MigrationResult {
    Current, // the file is at kVersion (perhaps after migrating)
    Newer,   // written by a newer Harmovo: left as it is
    Failed,  // the file could not be read or changed; error says why
};

// On a file Inspect found New or Ours only: brings its tables up to `version` (kVersion but
// for tests and benchmarks that make older records) and marks it.
MigrationResult Migrate(QSqlDatabase& db, QString* error, int version = kVersion);

// The file's user_version, or -1 when it cannot be read.
int FileVersion(QSqlDatabase& db, QString* error = nullptr);

} // namespace record
