#pragma once
// The stretches of notes Harmovo works in: the piano's keys and the middle octave.

namespace music {

// Inclusive at both ends.
struct NoteRange {
    int lowest = 0;
    int highest = -1;

    constexpr bool Contains(int note) const { return lowest <= note && note <= highest; }
    constexpr int Count() const { return highest < lowest ? 0 : highest - lowest + 1; }
    friend bool operator==(const NoteRange&, const NoteRange&) = default;
};

inline constexpr int kMiddleC = 60;
// The on-screen piano's keys, from the C two octaves below middle C to the E above the
// second C over it.
inline constexpr NoteRange kPianoRange{36, 100};
// The octave from middle C up, where the mid-octave levels ask and Sa is chosen.
inline constexpr NoteRange kMiddleOctave{kMiddleC, kMiddleC + 11};

} // namespace music
