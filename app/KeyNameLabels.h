#pragma once
// The ten key-name labels: for each of the computer keyboard's five octaves, the names of its
// natural keys below the piano and of its sharp keys above it. At most one pair is visible,
// the pair of the current octave, and only while key names are on. When the computer keyboard
// starts at Sa rather than C, so do the labelled octaves: the naturals of D..C#, say.

#include "music/Naming.h"

#include <QHash>
#include <QString>

#include <array>

class CChoices;
class CKeyNameLabel;
class CPianoCtrl;
class QObject;

class CKeyNameLabels {
public:
    static constexpr int kOctaves = 5;

    CKeyNameLabels(std::array<CKeyNameLabel*, kOctaves> naturalLabels,
                   std::array<CKeyNameLabel*, kOctaves> sharpLabels);

    // Sets the texts of all ten labels for the naming (Carnatic names relative to Sa).
    void SetSpelling(music::Spelling spelling);
    // Starts each labelled octave this many semitones (0..11) above its C, as the computer
    // keyboard does; anything else starts it at C. Re-places the labels once placed.
    void SetKeyShift(int semitones);
    // Spreads each label over its octave's keys on the piano and tells it where each named
    // key lies. Call once the piano is laid out.
    void Place(const CPianoCtrl& piano);
    // After either, the names of a row (natural or sharp) are drawn at one size in every
    // octave: the largest at which no two names of any octave touch.

    // From here on the labels spell notes in the naming chosen and show the octave's pair
    // while key names are chosen, for as long as context lives.
    void Follow(CChoices& choices, QObject& context);

    // Hides every label, then shows the octave's pair when names are shown. An octave outside
    // 0..4 shows nothing.
    void Show(int octave, bool namesShown);

    CKeyNameLabel* NaturalLabel(int octave) const { return m_natural[octave]; }
    CKeyNameLabel* SharpLabel(int octave) const { return m_sharp[octave]; }

private:
    void FitNames();
    void SetTexts();
    qreal FittingPointSize(const CKeyNameLabel& label);

    std::array<CKeyNameLabel*, kOctaves> m_natural;
    std::array<CKeyNameLabel*, kOctaves> m_sharp;
    music::Spelling m_spelling{};
    int m_shift = 0;
    const CPianoCtrl* m_piano = nullptr; // once placed
    // Each size tried is a font looked up anew, the dearest step of building the window; the
    // octaves' labels ask the same question, and start-up asks it again for the naming.
    QHash<QString, qreal> m_fittingSizes;
};
