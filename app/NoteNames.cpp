#include "NoteNames.h"

#include <array>
#include <initializer_list>

namespace {

constexpr int kLowestC = 36;

constexpr std::array<std::array<std::string_view, 12>, 2> kNames = {{
    {"S", "R1", "R2", "G2", "G3", "M1", "M2", "P", "D1", "D2", "N2", "N3"},
    {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"},
}};

// The blanks place each name over its key.
constexpr std::array<std::string_view, 2> kNaturalLabels = {"S  R2  G3 M1  P  D2  N3",
                                                            "C   D    E    F    G    A   B"};
constexpr std::array<std::string_view, 2> kSharpLabels = {"R1 G2        M2 D1 N2",
                                                          "C# D#        F# G# A#"};

int Table(int mode) {
    return mode == CNoteNames::kCarnatic ? 0 : 1;
}

// Floor division, so a note below 36 (never played, but possible in a stored answer) still
// gets a name instead of an index out of the table.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Where the names start: C, or Sa in Carnatic mode.
int Origin(int mode, int sa) {
    return kLowestC + (Table(mode) == 0 ? CNoteNames::ValidSa(sa) : 0);
}

// The names of these pitch classes (0 = C) separated by blanks.
std::string Names(int mode, int sa, std::initializer_list<int> pitchClasses) {
    std::string text;
    for (int pc : pitchClasses) {
        if (!text.empty())
            text += "  ";
        text += CNoteNames::NoteName(mode, static_cast<std::uint8_t>(kLowestC + pc), sa);
    }
    return text;
}

} // namespace

std::string_view CNoteNames::NoteName(int mode, std::uint8_t note, int sa) {
    const int offset = note - Origin(mode, sa);
    const int pitchClass = offset - 12 * FloorDiv(offset, 12);
    return kNames[Table(mode)][pitchClass];
}

int CNoteNames::OctaveNumber(std::uint8_t note) {
    return FloorDiv(note - kLowestC, 12) + 1;
}

int CNoteNames::OctaveNumber(int mode, std::uint8_t note, int sa) {
    return FloorDiv(note - Origin(mode, sa), 12) + 1;
}

std::string CNoteNames::FormatAnswer(int mode, const std::vector<std::uint8_t>& answer, int sa) {
    if (answer.empty())
        return "-";
    std::string text;
    for (std::uint8_t note : answer) {
        text += NoteName(mode, note, sa);
        text += '[' + std::to_string(OctaveNumber(mode, note, sa)) + "] ";
    }
    return text;
}

std::string CNoteNames::NaturalKeyLabel(int mode, int sa) {
    // With Sa on C the labels keep their own spacing.
    if (Table(mode) != 0 || ValidSa(sa) == 0)
        return std::string(kNaturalLabels[Table(mode)]);
    return Names(mode, sa, {0, 2, 4, 5, 7, 9, 11});
}

std::string CNoteNames::SharpKeyLabel(int mode, int sa) {
    if (Table(mode) != 0 || ValidSa(sa) == 0)
        return std::string(kSharpLabels[Table(mode)]);
    return Names(mode, sa, {1, 3, 6, 8, 10});
}
