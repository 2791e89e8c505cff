#pragma once
// How notes are named: Western letters, or Carnatic svaras counted from Sa. Stored settings
// and the learning record keep the naming as a number, 0 for Carnatic and 1 for Western.

#include <string_view>

namespace music {

enum class Naming { Carnatic = 0, Western = 1 };

// A stored naming: 0 is Carnatic, and any other number Western, as the name tables read it.
constexpr Naming NamingFromStored(int value) {
    return value == static_cast<int>(Naming::Carnatic) ? Naming::Carnatic : Naming::Western;
}
constexpr int StoredNaming(Naming naming) {
    return static_cast<int>(naming);
}

// "Carnatic" or "Western", as the Statistics window's filter and export call them.
constexpr std::string_view NamingName(Naming naming) {
    return naming == Naming::Carnatic ? "Carnatic" : "Western";
}

// Everything it takes to spell a note: the naming and the tonic Carnatic names count from.
struct Spelling {
    Naming naming = Naming::Western;
    int sa = 0; // pitch class of Sa, 0 (C) to 11; any other value counts as C

    friend bool operator==(const Spelling&, const Spelling&) = default;
};

} // namespace music
