#pragma once
// What the piano, the sound and the next quiz take from the learner's choices: the piano
// spells, navigates, labels and colours its keys and keeps its octave as chosen; the sound
// plays the instrument, is tuned and sounds the drone; a quiz not under way takes Sa and the
// raga set (one under way keeps those it started with). GUI thread only.

#include <QObject>

class CChoices;
class CMIDIKeyboard;
class CQASession;
class CQuizPresenter;
class CSoundDesk;

class CChoiceFollowers : public QObject {
    Q_OBJECT
public:
    // Follows from now on; the drone waits for StartSound.
    CChoiceFollowers(CChoices& choices, CMIDIKeyboard& piano, CSoundDesk& desk, CQASession& session,
                     CQuizPresenter& quiz);

    // The end of the start-up: the sound takes its tuning and the drone, which follows its
    // choice from here on.
    void StartSound();

private:
    void ApplyTuning();
    void ApplyDrone();

    CChoices& m_choices;
    CMIDIKeyboard& m_piano;
    CSoundDesk& m_desk;
    CQASession& m_session;
    CQuizPresenter& m_quiz;
    bool m_soundStarted = false;
};
