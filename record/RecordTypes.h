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

// A note the learner sang as (part of) an answer: the question's note it was judged against,
// the median pitch of its held stretch, how far that lies from the target, and how long it
// was held.
struct SSungNote {
    int targetNote = 0;   // MIDI
    double medianHz = 0.0;
    double centsOffset = 0.0; // above the target (negative: flat)
    int durationMs = 0;
};

// Sa sung against the drone for a few seconds ("Check My Sa").
struct SSaCheck {
    std::int64_t checkedAt = 0; // ms UTC
    int utcOffset = 0;          // seconds east of UTC
    int saNote = 0;             // MIDI
    double meanCents = 0.0;     // of the whole stretch, from Sa
    double spreadCents = 0.0;   // standard deviation
    double driftCents = 0.0;    // from the start to the end
    int durationMs = 0;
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
    // The notes sung, in the order they were; empty for an answer played on keys.
    std::vector<SSungNote> sung = {};
};

// "60 64 67" and back; anything that is not a note in 0..127 is left out when reading.
QString FormatNotes(const Notes& notes);
Notes ParseNotes(const QString& text);

} // namespace record
