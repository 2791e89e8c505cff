/*
 * Spells note numbers as pitch names and octave numbers, shown and spoken, in Western letters or
 * Carnatic svaras. Each name starts from PitchClass and each octave from OctaveNumber, both
 * measured from Origin. Origin is kOctaveOneC, moved up by a valid Sa in Carnatic naming. The
 * answer and label builders only join these pieces, and floor division keeps both defined for
 * notes below the origin.
 */
#include "music/NoteNames.h"

#include "music/Svaras.h"

#include <array>
#include <initializer_list>

namespace music {

namespace {

// Each letter name as shown and as spoken.
struct SLetter {
    std::string_view shown;
    std::string_view spoken;
};
constexpr std::array<SLetter, 12> kLetters = {{{"C", "C"},
                                               {"C#", "C sharp"},
                                               {"D", "D"},
                                               {"D#", "D sharp"},
                                               {"E", "E"},
                                               {"F", "F"},
                                               {"F#", "F sharp"},
                                               {"G", "G"},
                                               {"G#", "G sharp"},
                                               {"A", "A,"},
                                               {"A#", "A, sharp"},
                                               {"B", "B"}}};

// With Sa on C the labels keep their own spacing; the blanks place each name over its key.
constexpr std::string_view kCarnaticNaturalLabel = "S  R2  G3 M1  P  D2  N3";
constexpr std::string_view kCarnaticSharpLabel = "R1 G2        M2 D1 N2";
constexpr std::string_view kWesternNaturalLabel = "C   D    E    F    G    A   B";
constexpr std::string_view kWesternSharpLabel = "C# D#        F# G# A#";

// Floor division, so a note below octave 1 (never played, but possible in a stored answer)
// still gets a name and a number.
int FloorDiv(int a, int b) {
    // Needs b > 0; rounds toward minus infinity, so FloorDiv(-1, 12) is -((1 + 11) / 12) = -1
    // where plain division would give 0.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool IsCarnatic(Spelling spelling) {
    return spelling.naming == Naming::Carnatic;
}

// Where the names start: C, or Sa in Carnatic naming.
int Origin(Spelling spelling) {
    // Western naming ignores sa; with Sa D in Carnatic naming the origin is 38, so note 62 is
    // offset 24 and lands in octave 3.
    return kOctaveOneC + (IsCarnatic(spelling) ? ValidSa(spelling.sa) : 0);
}

int PitchClass(Spelling spelling, int note) {
    const int offset = note - Origin(spelling);
    // The result is always 0..11: note 35 with origin 36 gives offset -1, FloorDiv -1, pitch class
    // 11.
    return offset - 12 * FloorDiv(offset, 12);
}

// The names of these pitch classes (0 = C) separated by blanks.
std::string Names(Spelling spelling, std::initializer_list<int> pitchClasses) {
    std::string text;
    for (int pc : pitchClasses) {
        // Two blanks go between names only, with none before the first.
        if (!text.empty())
            text += "  ";
        // The pitch class is counted from C, and PitchName measures it again from Sa: with Sa D,
        // pc 0 is note 36, offset -2, pitch class 10, named N2.
        text += PitchName(spelling, kOctaveOneC + pc);
    }
    return text;
}

template <class Note>
std::string SpokenAnswer(Spelling spelling, std::span<const Note> notes) {
    // An empty answer is spoken as a phrase rather than as silence.
    if (notes.empty())
        return "No notes";
    std::string text;
    for (Note note : notes) {
        // ". " separates notes, so each becomes its own sentence with no stop after the last.
        if (!text.empty())
            text += ". ";
        text += SpokenNoteText(spelling, note);
    }
    return text;
}

template <class Note> std::string Answer(Spelling spelling, std::span<const Note> notes) {
    if (notes.empty())
        return "-";
    std::string text;
    for (Note note : notes) {
        text += NoteText(spelling, note);
        // A blank follows every note, the last included, as the "%s[%d] " pattern requires.
        text += ' ';
    }
    return text;
}

} // namespace

std::string_view PitchName(Spelling spelling, int note) {
    const int pitchClass = PitchClass(spelling, note);
    return IsCarnatic(spelling) ? SvaraOfPitchClass(pitchClass)
                                : kLetters[static_cast<std::size_t>(pitchClass)].shown;
}

std::string_view SpokenPitchName(Spelling spelling, int note) {
    const int pitchClass = PitchClass(spelling, note);
    return IsCarnatic(spelling) ? SpokenSvaraOfPitchClass(pitchClass)
                                : kLetters[static_cast<std::size_t>(pitchClass)].spoken;
}

std::string SpokenNoteText(Spelling spelling, int note) {
    std::string text(SpokenPitchName(spelling, note));
    // A comma is added to a Carnatic name unless it already ends in one, so "Ree 2" becomes "Ree
    // 2, 3"; Western names keep their own commas, as in "A,".
    if (IsCarnatic(spelling) && text.back() != ',')
        text += ',';
    return text + ' ' + std::to_string(OctaveNumber(spelling, note));
}

std::string SpokenAnswerText(Spelling spelling, std::span<const std::uint8_t> notes) {
    return SpokenAnswer(spelling, notes);
}

std::string SpokenAnswerText(Spelling spelling, std::span<const int> notes) {
    return SpokenAnswer(spelling, notes);
}

int OctaveNumber(Spelling spelling, int note) {
    // The +1 makes the origin's octave number 1: note 36 is octave 1 and note 60 octave 3 under
    // Western naming.
    return FloorDiv(note - Origin(spelling), 12) + 1;
}

std::string NoteText(Spelling spelling, int note) {
    return std::string(PitchName(spelling, note)) + '[' +
           std::to_string(OctaveNumber(spelling, note)) + ']';
}

std::string AnswerText(Spelling spelling, std::span<const std::uint8_t> notes) {
    return Answer(spelling, notes);
}

std::string AnswerText(Spelling spelling, std::span<const int> notes) {
    return Answer(spelling, notes);
}

std::string NaturalKeyLabel(Spelling spelling) {
    if (!IsCarnatic(spelling))
        return std::string(kWesternNaturalLabel);
    // The fixed label fits only Sa on C; any other Sa has its labels built by Names from the keys'
    // pitch classes counted from C.
    if (ValidSa(spelling.sa) == 0)
        return std::string(kCarnaticNaturalLabel);
    // The natural keys C D E F G A B, each named by the svara it is under the chosen Sa.
    return Names(spelling, {0, 2, 4, 5, 7, 9, 11});
}

std::string SharpKeyLabel(Spelling spelling) {
    if (!IsCarnatic(spelling))
        return std::string(kWesternSharpLabel);
    if (ValidSa(spelling.sa) == 0)
        return std::string(kCarnaticSharpLabel);
    // The sharp keys C# D# F# G# A#, named the same way.
    return Names(spelling, {1, 3, 6, 8, 10});
}

} // namespace music
