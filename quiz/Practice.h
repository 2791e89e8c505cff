#pragma once
// What the learner chose to practise and at what pace: the notes questions are drawn from,
// how many questions a quiz asks, the gap between a question's notes, and the context (a
// cadence in the key of the tonic) sounded before questions. Plain data and the tables that
// turn the stored choices into notes; no Qt, no MIDI.

#include "Question.h"

#include <bitset>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quiz {

// The notes a quiz may ask, as pitch classes (0 = C .. 11 = B).
using PitchClasses = std::bitset<12>;

// How many questions a quiz at levels 0 to 3 asks.
enum class QuizLength {
    Usual, // the level's own count (36, 192, 25, 65), however few the notes
    Ten,
    Twenty,
    Fifty,
    All, // every question drawn from the chosen notes, once
};

// The gap between a question's notes, around the usual one.
enum class Tempo { Slowest, Slower, Usual, Faster };

// How often a cadence comes before a question: never, or before every n-th question asked
// (1: each, 2, 3 or 5), counting from the first.
enum class ContextEvery { Off = 0, Each = 1, Two = 2, Three = 3, Five = 5 };

struct SPracticeOptions {
    PitchClasses notes = PitchClasses().set(); // all twelve
    QuizLength length = QuizLength::Usual;

    bool Allows(Note note) const { return notes.test(note % 12); }
};

// One chord or note of a cadence: its notes sounded together on a channel.
struct SCadenceStep {
    std::vector<Note> notes;
};

// The cadence a question player sounds before a question, and how.
struct SCadence {
    std::uint8_t channel = 0;
    std::optional<std::uint8_t> program; // sent on the channel first, when set
    std::uint8_t velocity = 100;
    std::vector<SCadenceStep> steps;
};

class CPractice {
public:
    // The stored "notes to practise": 0 for all twelve, kRagaBase + i for raga i of the raga
    // table, kScaleBase + i for scale i.
    static constexpr int kAllTwelve = 0;
    static constexpr int kRagaBase = 100;
    static constexpr int kScaleBase = 200;
    static bool IsValidNotesChoice(int stored);
    // The pitch classes of that choice from the tonic (0..11): the union of the raga's or
    // scale's ascent and descent; all twelve for kAllTwelve or an unknown value.
    static PitchClasses NotesOf(int stored, int tonic);
    // The choice's name as a menu shows it ("All Twelve", the raga's or scale's name).
    static std::string NameOf(int stored);

    // The question count a quiz of that length asks at a level whose usual count is usual
    // and whose draw from the chosen notes gives drawn questions.
    static std::size_t Count(QuizLength length, std::size_t usual, std::size_t drawn);

    // The gap between the notes of a question: the usual gap scaled by the tempo.
    static std::chrono::milliseconds Gap(Tempo tempo, std::chrono::milliseconds usual);

    // Whether the question of that index (0 for the first) gets a cadence before it.
    static bool CadenceDue(ContextEvery every, int questionIndex);

    // I-IV-V-I in four parts in the major key of the tonic (pitch class 0..11), on the
    // question's channel.
    static SCadence WesternCadence(int tonic);
    // Sa, Pa, upper Sa from the middle Sa of the tonic, one at a time on the given channel
    // and program (the drone's).
    static SCadence CarnaticCadence(int tonic, std::uint8_t channel, std::uint8_t program);
};

} // namespace quiz
