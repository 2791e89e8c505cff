#pragma once
// The ragas of the Scale / Raga level in Carnatic naming and the scales of its Western
// naming, as data: each with its ascent and descent in svaras and what it is the same as,
// and the notes it sounds from a tonic.

#include "Question.h"
#include "SvaraLine.h"
#include "music/Level.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// One raga or scale.
struct SScaleEntry {
    std::string_view name;
    std::string_view ascent;  // svaras from S to S'
    std::string_view descent; // svaras from S' to S; empty: the ascent reversed
    std::string_view sameAs;  // the same notes under another name; empty for none
};

class CRagaTable {
public:
    // The ragas offered unless all are asked for; they come first in the table, in order.
    static constexpr std::size_t kFirstRagas = 3;

    static std::span<const SScaleEntry> Ragas();
    static std::span<const SScaleEntry> Scales();

    // The entries a quiz of the level asks and the learner chooses from, in list order: the
    // first three ragas or all of them at the raga level, the scales at the scale level;
    // empty for any other level. The first three ragas keep their indexes in the list of all
    // ragas.
    static std::span<const SScaleEntry> Candidates(music::Level level, bool allRagas);

    // The raga or scale of that name, nullptr for none.
    static const SScaleEntry* Find(std::string_view name);

    // The entry's lines in semitones above the tonic, or why they are not well-formed.
    static quiz::SSvaraLine Ascent(const SScaleEntry& entry);
    static quiz::SSvaraLine Descent(const SScaleEntry& entry);
    // The descent as svaras, written out when the table leaves it to the ascent.
    static std::string DescentText(const SScaleEntry& entry);

    // The ascent from the tonic, then the descent without repeating the top note: "S R2 G3 P
    // D2 S'" from 62 gives 62 64 66 69 71 74 71 69 66 64 62. Empty when a line is not
    // well-formed or the top note is past the last MIDI note.
    static quiz::Question Sounding(const SScaleEntry& entry, quiz::Note tonic);

    // The notes of the learner's answer: the candidate chosen (its index in Candidates, -1
    // for none) sounded from the question's tonic, its first note. Empty when nothing valid
    // was chosen or there is no question.
    static quiz::Question Answer(music::Level level, bool allRagas, int chosen,
                                 const quiz::Question& question);
};
