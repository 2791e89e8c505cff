#pragma once
// What the learning record stores and what its readers get back. Times are milliseconds
// since the epoch (UTC); a quiz also keeps the UTC offset of the place it was taken, so the
// day it counts for is the learner's own calendar day there.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace record {

using Notes = std::vector<int>; // MIDI note numbers

// A quiz as it starts.
struct SQuizStart {
    std::int64_t startedAt = 0; // ms UTC
    int utcOffset = 0;          // seconds east of UTC
    int level = 0;
    int mode = 0; // the naming mode: 0 Carnatic, 1 Western
    int instrument = 0;
    QString outputDevice;
    int questions = 0;  // in the questionnaire
    bool drill = false; // a weak-notes drill over the level's range
    int context = 0;    // a cadence before every n-th question; 0 none
    QString practiceNotes = {}; // pitch classes as "0 1 4", empty for all twelve
};

// The score of a quiz: after each attempt so far, and its final line at the end.
struct SQuizScore {
    QString scoreLine;
    int score = 0;
    double accuracy = 1.0;   // 0..1
    double efficiency = 1.0; // 0..1
};

// One answer submitted for a question.
struct SAttempt {
    std::int64_t questionId = 0;
    int attempt = 1; // 1: the first try
    std::int64_t answeredAt = 0;
    Notes asked;  // the question's notes
    Notes answer; // what was submitted
    bool right = false;
    int replays = 0; // replays of the question so far
    int retries = 0; // retries of the question so far
    // From the end of the question's playback to Submit; none when no playback had ended.
    std::optional<double> seconds;
    // At the Scale / Raga level: the scale or raga asked and the one chosen (empty for none
    // chosen). A named question is judged by name, so its notes are not compared one by one.
    QString askedName = {};
    QString answerName = {};
};

// "60 64 67" and back; anything that is not a note in 0..127 is left out when reading.
QString FormatNotes(const Notes& notes);
Notes ParseNotes(const QString& text);

} // namespace record
