#pragma once
// Every answer of the learning record, in the order given, for the weak-notes drill to learn
// the learner's picture from. Read-only, on a connection of its own.

#include "RecordTypes.h"

#include <QString>

#include <optional>
#include <vector>

namespace record {

struct SRecordedAnswer {
    Notes asked;
    Notes answer;
    int attempt = 1; // 1: the first try
    bool right = false;
    std::optional<double> seconds;
};

struct SAnswerHistory {
    std::vector<SRecordedAnswer> answers;
    QString problem; // why the file could not be read; empty when it was (or is not there yet)
};

// The answers to questions of at most maxNotes notes, oldest first.
SAnswerHistory ReadAnswerHistory(const QString& path, int maxNotes);

} // namespace record
