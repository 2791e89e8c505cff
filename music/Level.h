#pragma once
// A quiz level and what it means: how its questions are answered, how many notes they hold,
// which notes they ask, what the weak-notes drill makes of it, and its name. Settings, the
// learning record and the session keep a level as its number, 0 to 5; this is the one place
// that reads the number.

#include "music/Naming.h"
#include "music/NoteRange.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace music {

// What one question (or drill item) of a level is.
enum class ItemSize {
    None,   // the level asks nothing
    Single, // one note
    Pairs,  // two notes, in order (the drill's intervals)
    Multi,  // a group of notes
    Scale,  // a whole scale or raga, answered by its name
};

class Level {
public:
    // Level numbers 0 to 5; the form has a radio for each of 0 to 3 and one for 4 and 5.
    static constexpr int kCount = 6;
    static constexpr int kRadios = 5;
    static constexpr int kScaleRagaRadio = 4;

    // From a stored number (a setting, the record, the session), whatever it holds: a number
    // outside 0..5 is no level, and says no to every question below. Implicit, as the number
    // is how every store keeps a level.
    constexpr Level(int number = 0) : m_number(number) {}

    // The Scale / Raga choice asks ragas in Carnatic naming (4) and scales in Western (5).
    static constexpr Level ScaleRaga(Naming naming) {
        return naming == Naming::Carnatic ? Level(4) : Level(5);
    }
    // The level of a radio of the form (0 to 4) in the naming in force.
    static constexpr Level OfRadio(int radio, Naming naming) {
        return radio == kScaleRagaRadio ? ScaleRaga(naming) : Level(radio);
    }

    constexpr int Number() const { return m_number; }
    constexpr bool IsValid() const { return m_number >= 0 && m_number < kCount; }
    // The radio that shows the level, -1 for none.
    constexpr int Radio() const {
        return IsScaleOrRaga() ? kScaleRagaRadio : AnsweredOnPiano() ? m_number : -1;
    }

    // Its questions are answered by playing notes (0 to 3), not chosen from a list.
    constexpr bool AnsweredOnPiano() const { return m_number >= 0 && m_number <= 3; }
    constexpr bool IsScaleOrRaga() const { return IsRaga() || IsScale(); }
    constexpr bool IsRaga() const { return m_number == 4; }
    constexpr bool IsScale() const { return m_number == 5; }
    // The two "Mid Octave" levels ask around middle C.
    constexpr bool IsMidOctave() const { return m_number == 0 || m_number == 2; }

    ItemSize Questions() const;
    // The notes its questions are drawn from; none for the levels without notes of their own
    // (a scale or raga is sounded from a tonic).
    std::optional<NoteRange> Range() const;

    // The weak-notes drill asks the levels answered on the piano: single notes, or pairs of
    // notes for the multi-note levels, from the middle octave or the whole piano.
    constexpr bool IsDrillable() const { return AnsweredOnPiano(); }
    ItemSize DrillItems() const;
    // The notes in one drill item: 1, 2, or 0 at a level the drill does not ask.
    std::size_t DrillItemNotes() const;
    std::optional<NoteRange> DrillRange() const;

    // As the form's radio reads: "Single Note - Mid Octave" ... "Scale / Raga"; empty for no
    // level.
    std::string_view Name() const;

    friend constexpr bool operator==(Level, Level) = default;

private:
    int m_number;
};

} // namespace music
