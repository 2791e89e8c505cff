/*
 * Maps a stored level number to its kind of question, its note range, its drill items and its
 * name, building each answer from the header's predicates. A number outside 0..5 falls through to
 * None, nullopt or an empty name.
 */
#include "music/Level.h"

#include <array>

namespace music {

namespace {

constexpr std::array<std::string_view, 4> kNoteLevelNames = {
    "Single Note - Mid Octave", "Single Note - Anywhere", "Multi Note - Mid Octave",
    "Multi Note - Anywhere"};
constexpr std::string_view kScaleRagaName = "Scale / Raga";

// Groups from around the middle: a fifth below middle C to a fifth above the octave.
constexpr NoteRange kAroundTheMiddle{55, 79};

} // namespace

ItemSize Level::Questions() const {
    if (IsScaleOrRaga())
        return ItemSize::Scale;
    if (!AnsweredOnPiano())
        return ItemSize::None;
    // Levels 0 and 1 ask single notes, 2 and 3 groups.
    return m_number < 2 ? ItemSize::Single : ItemSize::Multi;
}

std::optional<NoteRange> Level::Range() const {
    // Level 2, multi-note mid octave, draws from the wider kAroundTheMiddle rather than
    // kMiddleOctave; 4, 5 and invalid numbers have no range.
    switch (m_number) {
    case 0:
        return kMiddleOctave;
    case 2:
        return kAroundTheMiddle;
    case 1:
    case 3:
        return kPianoRange;
    default:
        return std::nullopt;
    }
}

// Derived from Questions, so multi-note levels drill as pairs: level 3 gives Pairs, and
// DrillItemNotes gives 2.
ItemSize Level::DrillItems() const {
    switch (Questions()) {
    case ItemSize::Single:
        return ItemSize::Single;
    case ItemSize::Multi:
        return ItemSize::Pairs;
    default:
        return ItemSize::None;
    }
}

std::size_t Level::DrillItemNotes() const {
    switch (DrillItems()) {
    case ItemSize::Single:
        return 1;
    case ItemSize::Pairs:
        return 2;
    default:
        return 0;
    }
}

std::optional<NoteRange> Level::DrillRange() const {
    if (!IsDrillable())
        return std::nullopt;
    // Unlike Range, level 2 drills from kMiddleOctave itself.
    return IsMidOctave() ? kMiddleOctave : kPianoRange;
}

std::string_view Level::Name() const {
    if (AnsweredOnPiano())
        return kNoteLevelNames[static_cast<std::size_t>(m_number)];
    return IsScaleOrRaga() ? kScaleRagaName : std::string_view();
}

} // namespace music
