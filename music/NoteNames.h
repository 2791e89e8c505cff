#pragma once
// The one way Harmovo spells a note to the learner, in either naming: the answer text, the
// piano's key names, the key-name labels, the Statistics window and the drill's plan all
// spell through here. Carnatic names count from Sa; Western names do not.

#include "music/Naming.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace music {

// Where octave 1 begins: the C at the piano's low end. Octaves are numbered from it, so
// note 60 is "C[3]" and note 36 "C[1]"; in Carnatic naming an octave begins at Sa instead
// (with Sa D, notes 62..73 are octave 3).
inline constexpr int kOctaveOneC = 36;

// A stored Sa, or 0 (C) when it is not a pitch class.
constexpr int ValidSa(int sa) {
    return sa >= 0 && sa < 12 ? sa : 0;
}

// The name of the note's pitch class: "C#" or "R1" for note 61 (with Sa C).
std::string_view PitchName(Spelling spelling, int note);

// The octave number shown after a name.
int OctaveNumber(Spelling spelling, int note);

// One note as the answer text spells it: "C#[3]", "M2[3]".
std::string NoteText(Spelling spelling, int note);

// The answer text: "%s[%d] " for each note in order, joined; "-" for no notes.
std::string AnswerText(Spelling spelling, std::span<const std::uint8_t> notes);
std::string AnswerText(Spelling spelling, std::span<const int> notes);

// What speech says for the same names, kept apart from what is shown: espeak-ng (a screen
// reader's usual voice) reads "C#[3]" as "C number left bracket 3 right bracket" with the
// punctuation most screen readers speak, so the spoken spelling uses words and no brackets.
// "C sharp 3", "A, 3" ("A" before a word or a number is read as the article), "Ree 2, 3" (the
// comma keeps the svara's number apart from the octave's).
std::string_view SpokenPitchName(Spelling spelling, int note);
std::string SpokenNoteText(Spelling spelling, int note);
// The answer as speech says it: the notes' spoken names, one sentence each ("C 3. E 3");
// "No notes" for none.
std::string SpokenAnswerText(Spelling spelling, std::span<const std::uint8_t> notes);
std::string SpokenAnswerText(Spelling spelling, std::span<const int> notes);

// The key-name labels below (natural keys C to B) and above (sharp keys C# to A#) the piano:
// the names separated by blanks, placed over their keys.
std::string NaturalKeyLabel(Spelling spelling);
std::string SharpKeyLabel(Spelling spelling);

} // namespace music
