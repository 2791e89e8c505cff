/*
 * Turns stored choices and settings into quiz parameters. A stored notes choice is looked up in
 * the raga or scale table to get its name and pitch classes. Quiz lengths and tempos become
 * question counts and gaps. The context cadences are built as sequences of chords or single notes
 * over a tonic.
 */
#include "Practice.h"

#include "RagaTable.h"

#include <algorithm>

namespace quiz {

namespace {

const SScaleEntry* EntryOf(int stored) {
    const auto ragas = CRagaTable::Ragas();
    const auto scales = CRagaTable::Scales();
    // Ragas are tried before scales, each table reached by an offset from its base; any value in
    // neither range gives null, so NotesOf gives all twelve and NameOf gives "All Twelve".
    if (stored >= CPractice::kRagaBase &&
        stored < CPractice::kRagaBase + static_cast<int>(ragas.size()))
        return &ragas[static_cast<std::size_t>(stored - CPractice::kRagaBase)];
    if (stored >= CPractice::kScaleBase &&
        stored < CPractice::kScaleBase + static_cast<int>(scales.size()))
        return &scales[static_cast<std::size_t>(stored - CPractice::kScaleBase)];
    return nullptr;
}

void AddLine(const SSvaraLine& line, int tonic, PitchClasses& classes) {
    for (int step : line.semitones)
        classes.set(static_cast<std::size_t>(((tonic + step) % 12 + 12) % 12));
}

} // namespace

bool CPractice::IsValidNotesChoice(int stored) {
    return stored == kAllTwelve || EntryOf(stored) != nullptr;
}

PitchClasses CPractice::NotesOf(int stored, int tonic) {
    const SScaleEntry* entry = EntryOf(stored);
    if (entry == nullptr)
        return PitchClasses().set();
    PitchClasses classes;
    AddLine(CRagaTable::Ascent(*entry), tonic, classes);
    // Ascent and descent are merged, so a note used in only one direction is still asked.
    AddLine(CRagaTable::Descent(*entry), tonic, classes);
    // A line that cannot be read leaves nothing to ask: practise all rather than none.
    return classes.none() ? PitchClasses().set() : classes;
}

std::string CPractice::NameOf(int stored) {
    const SScaleEntry* entry = EntryOf(stored);
    return entry != nullptr ? std::string(entry->name) : std::string("All Twelve");
}

std::size_t CPractice::Count(QuizLength length, std::size_t usual, std::size_t drawn) {
    switch (length) {
    case QuizLength::Ten:
        return 10;
    case QuizLength::Twenty:
        return 20;
    case QuizLength::Fifty:
        return 50;
    case QuizLength::All:
        return drawn;
    case QuizLength::Usual:
        break;
    }
    // Usual, and any value not listed above, gives the usual count; All gives the number drawn.
    return usual;
}

std::chrono::milliseconds CPractice::Gap(Tempo tempo, std::chrono::milliseconds usual) {
    switch (tempo) {
    case Tempo::Slowest:
        return usual * 2;
    case Tempo::Slower:
        return usual * 3 / 2;
    case Tempo::Faster:
        // Integer milliseconds: for usual 800 ms, Slowest gives 1600, Slower 1200 and Faster 600.
        return usual * 3 / 4;
    case Tempo::Usual:
        break;
    }
    return usual;
}

bool CPractice::CadenceDue(ContextEvery every, int questionIndex) {
    const int n = static_cast<int>(every);
    // Due on every n-th question, counting from the first: with n = 4, questions 0, 4 and 8. An n
    // of zero or less is never due.
    return n > 0 && questionIndex >= 0 && questionIndex % n == 0;
}

SCadence CPractice::WesternCadence(int tonic) {
    const int t = ((tonic % 12) + 12) % 12;
    auto chord = [t](std::initializer_list<int> steps) {
        SCadenceStep step;
        for (int s : steps)
            step.notes.push_back(static_cast<Note>(48 + t + s));
        return step;
    };
    // The bass steps are 0, 5, 7 and 0 above the tonic's note from 48 up; for tonic 2 the first
    // chord is 50, 66, 69 and 74.
    SCadence cadence;
    // Bass, then tenor, alto and soprano moving by the smallest steps.
    cadence.steps = {chord({0, 16, 19, 24}), chord({5, 17, 21, 24}), chord({7, 14, 19, 23}),
                     chord({0, 16, 19, 24})};
    return cadence;
}

SCadence CPractice::CarnaticCadence(int tonic, std::uint8_t channel, std::uint8_t program) {
    // sa lies in 60..71, so the steps are Sa, Pa a fifth up and Sa an octave up; tonic -3 gives
    // 69, 76 and 81.
    const int sa = 60 + ((tonic % 12) + 12) % 12;
    SCadence cadence;
    cadence.channel = channel;
    cadence.program = program;
    cadence.steps = {
        {{static_cast<Note>(sa)}}, {{static_cast<Note>(sa + 7)}}, {{static_cast<Note>(sa + 12)}}};
    return cadence;
}

} // namespace quiz
