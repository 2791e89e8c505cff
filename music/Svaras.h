#pragma once
// The Carnatic svaras, S R1 ... N3 and upper S': how far each lies above Sa, where it stands
// in the order S R G M P D N S', and which of them name the twelve pitch classes.

#include <optional>
#include <span>
#include <string_view>

namespace music {

struct Svara {
    std::string_view name;
    // The name as a screen reader's speech says it well: "Ree 1" for R1, not "R one".
    std::string_view spoken;
    int semitones; // above Sa; upper Sa is 12
    int position;  // in the order S R G M P D N S', 0 to 7
    // The svara that names its pitch class in Carnatic naming. A raga keeps the names it
    // gives its svaras (G1 sounds as R2 does), but a single note is named R2.
    bool namesPitchClass;
};

// Every svara a raga may use, in the order S R G M P D N S'.
std::span<const Svara> Svaras();

// The svara of that name ("S", "R1" ... "N3", "S'"); nothing for any other text.
std::optional<Svara> FindSvara(std::string_view name);

// The name of a pitch class above Sa, 0 (S) to 11 (N3).
std::string_view SvaraOfPitchClass(int semitones);
// The same svara as speech says it: "Ree 1" for R1.
std::string_view SpokenSvaraOfPitchClass(int semitones);

} // namespace music
