#pragma once
// The values Harmovo remembers between runs, read once at start-up and written once at
// close, in the group "LastSettings" of a QSettings store (the native per-user store in the
// application, a temporary file in tests): the learner's choices and the last score below,
// with the devices kept by index and by name, so a port that moved in the list is still found.

#include "music/Color.h"
#include "quiz/DroneVolume.h"

#include <QString>

#include <cstdint>

class QSettings;

class CSettings {
public:
    static constexpr std::uint32_t kDefaultNoteColor = music::kDefaultNoteColor;

    int m_nInputDevice = 0;
    int m_nOutputDevice = 0;
    int m_nMode = 1; // 0 Carnatic, 1 Western
    int m_nKeyNames = 1;
    std::uint32_t m_nNoteColor = kDefaultNoteColor;
    int m_nOctave = 2;
    int m_nInstrument = 0;
    int m_nLevel = 0; // a music::Level's number
    bool m_bWaitBeforeRetry = true;
    bool m_bWaitBeforeNewQuestion = true;
    QString m_strScore;        // the last quiz's score line, empty when none was kept
    QString m_inputDeviceName; // empty: none stored (older settings), or none open
    QString m_outputDeviceName;
    int m_nSa = 0;             // the tonic's pitch class, 0 (C) to 11
    int m_nDrone = 0;          // 1: the drone sounds during practice and quizzes
    int m_nJustIntonation = 0; // 1: the built-in synthesizer tunes to Sa in Carnatic mode
    int m_nAllRagas = 0;       // 1: a raga quiz asks every raga, 0: the first three
    int m_droneVolume = CDroneVolume::kDefaultStep; // softest first
    // The learner chose no MIDI input ("None"): none is opened at start-up. Kept apart from
    // "InputDevice", which then reads 0 with no name, as when no input was open.
    bool m_noInputDevice = false;
    // The arrow keys move a focus mark between the piano's keys.
    bool m_arrowKeyNavigation = false;
    // The piano's keys show the computer keys that play them.
    bool m_showComputerKeys = false;

    // Reads every value in the stored order. Missing values keep their defaults; values that
    // would index past a table or select nothing fall back to their defaults too.
    void Load(QSettings& store);

    // Writes every value in the stored order; the score only when writeScore is true (the
    // last quiz had questions), so a run without a quiz keeps the previous score. False when
    // the store could not be written (a folder or file that refuses the write).
    [[nodiscard]] bool Save(QSettings& store, bool writeScore) const;
};
