/*
 * Holds the table of seventeen svaras and answers lookups on it. A name is found by a linear
 * search. A pitch class is looked up in two twelve-entry arrays of shown and spoken names, built
 * from the table at compile time. Only entries marked namesPitchClass fill those arrays, so R3,
 * G1, D3, N1 and upper Sa never name a single note.
 */
#include "music/Svaras.h"

#include <algorithm>
#include <array>

namespace music {

namespace {

// The spoken names are spelt for espeak-ng: "Ri" would be said "rye", "Ni" "nye" and "Dha"
// spelt out letter by letter.
constexpr std::array<Svara, 17> kSvaras = {{
    {"S", "Sa", 0, 0, true},
    {"R1", "Ree 1", 1, 1, true},
    {"R2", "Ree 2", 2, 1, true},
    {"R3", "Ree 3", 3, 1, false},
    {"G1", "Ga 1", 2, 2, false},
    {"G2", "Ga 2", 3, 2, true},
    {"G3", "Ga 3", 4, 2, true},
    {"M1", "Ma 1", 5, 3, true},
    {"M2", "Ma 2", 6, 3, true},
    {"P", "Pa", 7, 4, true},
    {"D1", "Da 1", 8, 5, true},
    {"D2", "Da 2", 9, 5, true},
    {"D3", "Da 3", 10, 5, false},
    {"N1", "Nee 1", 9, 6, false},
    {"N2", "Nee 2", 10, 6, true},
    {"N3", "Nee 3", 11, 6, true},
    {"S'", "upper Sa", 12, 7, false},
}};

// The naming svara of each pitch class, found once in the table above.
constexpr std::array<std::string_view, 12> PitchClassNames() {
    // Each semitone from 0 to 11 has exactly one marked entry in the table, so every slot gets
    // filled; a second marked entry for the same semitone would overwrite the first, and a marked
    // S' would index 12.
    std::array<std::string_view, 12> names{};
    for (const Svara& svara : kSvaras)
        if (svara.namesPitchClass)
            names[static_cast<std::size_t>(svara.semitones)] = svara.name;
    return names;
}
// Evaluated at compile time, so a lookup is a plain array index.
constexpr std::array<std::string_view, 12> kPitchClassNames = PitchClassNames();

constexpr std::array<std::string_view, 12> SpokenPitchClassNames() {
    std::array<std::string_view, 12> names{};
    for (const Svara& svara : kSvaras)
        if (svara.namesPitchClass)
            names[static_cast<std::size_t>(svara.semitones)] = svara.spoken;
    return names;
}
constexpr std::array<std::string_view, 12> kSpokenPitchClassNames = SpokenPitchClassNames();

std::size_t PitchClassIndex(int semitones) {
    // Wraps any integer into 0..11: -1 gives 11 and 13 gives 1.
    return static_cast<std::size_t>(((semitones % 12) + 12) % 12);
}

} // namespace

std::span<const Svara> Svaras() {
    return kSvaras;
}

std::optional<Svara> FindSvara(std::string_view name) {
    // An exact, case-sensitive match on the shown name only; the first hit wins.
    const auto found = std::find_if(kSvaras.begin(), kSvaras.end(),
                                    [name](const Svara& s) { return s.name == name; });
    if (found == kSvaras.end())
        return std::nullopt;
    // The copy's string_views point into literals with static storage, so they outlive the call.
    return *found;
}

std::string_view SvaraOfPitchClass(int semitones) {
    return kPitchClassNames[PitchClassIndex(semitones)];
}

std::string_view SpokenSvaraOfPitchClass(int semitones) {
    return kSpokenPitchClassNames[PitchClassIndex(semitones)];
}

} // namespace music
