#include "music/Svaras.h"

#include <algorithm>
#include <array>

namespace music {

namespace {

constexpr std::array<Svara, 17> kSvaras = {{
    {"S", 0, 0, true},
    {"R1", 1, 1, true},
    {"R2", 2, 1, true},
    {"R3", 3, 1, false},
    {"G1", 2, 2, false},
    {"G2", 3, 2, true},
    {"G3", 4, 2, true},
    {"M1", 5, 3, true},
    {"M2", 6, 3, true},
    {"P", 7, 4, true},
    {"D1", 8, 5, true},
    {"D2", 9, 5, true},
    {"D3", 10, 5, false},
    {"N1", 9, 6, false},
    {"N2", 10, 6, true},
    {"N3", 11, 6, true},
    {"S'", 12, 7, false},
}};

// The naming svara of each pitch class, found once in the table above.
constexpr std::array<std::string_view, 12> PitchClassNames() {
    std::array<std::string_view, 12> names{};
    for (const Svara& svara : kSvaras)
        if (svara.namesPitchClass)
            names[static_cast<std::size_t>(svara.semitones)] = svara.name;
    return names;
}
constexpr std::array<std::string_view, 12> kPitchClassNames = PitchClassNames();

} // namespace

std::span<const Svara> Svaras() {
    return kSvaras;
}

std::optional<Svara> FindSvara(std::string_view name) {
    const auto found = std::find_if(kSvaras.begin(), kSvaras.end(),
                                    [name](const Svara& s) { return s.name == name; });
    if (found == kSvaras.end())
        return std::nullopt;
    return *found;
}

std::string_view SvaraOfPitchClass(int semitones) {
    return kPitchClassNames[static_cast<std::size_t>(((semitones % 12) + 12) % 12)];
}

} // namespace music
