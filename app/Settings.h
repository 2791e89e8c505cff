#pragma once
// What Harmovo remembers between runs besides the learner's choices (those are CChoices):
// the MIDI devices, kept by index and by name so a port that moved in the list is still
// found, and the last quiz's score. Read at start-up and written at close, in the group
// "LastSettings" of a QSettings store (the native per-user store in the application, a
// temporary file in tests).

#include <QString>

class QSettings;

class CSettings {
public:
    int m_nInputDevice = 0;
    int m_nOutputDevice = 0;
    QString m_strScore;        // the last quiz's score line, empty when none was kept
    QString m_inputDeviceName; // empty: none stored (older settings), or none open
    QString m_outputDeviceName;
    // The learner chose no MIDI input ("None"): none is opened at start-up. Kept apart from
    // "InputDevice", which then reads 0 with no name, as when no input was open.
    bool m_noInputDevice = false;
    QString m_microphoneName; // the capture device the quiz listens to; empty: Off

    // Reads every value. Missing values keep their defaults, as do values that are not numbers
    // where a number is kept.
    void Load(QSettings& store);

    // Writes every value; the score only when writeScore is true (the last quiz had
    // questions), so a run without a quiz keeps the previous score. Then writes the store out
    // (with whatever else was set in it, such as the choices): false when it could not be
    // written (a folder or file that refuses the write).
    [[nodiscard]] bool Save(QSettings& store, bool writeScore) const;
};
