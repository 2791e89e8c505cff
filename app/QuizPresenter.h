#pragma once
// The window's side of a quiz: shows the session's progress (status line, caption, message
// area, question caption, score line, answer text and the four links), turns the learner's
// notes into the answer, and carries Start, Stop, the links and Enter to the session. The
// level radios set the level chosen; the level and the two waits are followed from the
// learner's choices into the session and the form. GUI thread only.

#include <QString>

#include "QuizAnnouncer.h"
#include "music/Level.h"

#include <cstdint>

class CAnswerText;
class CChoices;
class CLinkLabel;
class CMessageArea;
class CMIDIKeyboard;
class CPlaybackLink;
class CQuestionSource;
class CQASession;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMainWindow;
class QRadioButton;

class CQuizPresenter {
public:
    // The form's widgets it shows the quiz in, by their names in the form.
    struct SWidgets {
        QLabel* statusLine;
        QGroupBox* questionGroup;
        CAnswerText* answerText;
        QLabel* scoreLine;
        CMessageArea* messageArea;
        CLinkLabel* replayQuestionLink;
        CLinkLabel* playAnswerLink;
        CLinkLabel* submitLink;
        CLinkLabel* nextQuestionLink;
        QComboBox* ragaList;
        QRadioButton* level0Radio;
        QRadioButton* level1Radio;
        QRadioButton* level2Radio;
        QRadioButton* level3Radio;
        QRadioButton* scaleRagaRadio;
        QAction* actionStart;
        QAction* actionStop;
        QAction* actionDrill;
    };

    // The naming and Sa are read from choices whenever the answer is spelt; its level and waits
    // are followed from here on. The level radios get their names here.
    CQuizPresenter(QMainWindow& window, const SWidgets& ui, CQASession& session,
                   CPlaybackLink& link, CMIDIKeyboard& piano, CChoices& choices);

    // One tick of the 500 ms timer.
    void Tick();

    // Start refuses to run without the tick (tickRunning false) beyond disabling the levels.
    // With a source, its questions are asked (the weak-notes drill) instead of the level's.
    void Start(bool tickRunning, CQuestionSource* source = nullptr);
    void Stop();
    bool IsRunning() const;

    // A level radio was clicked: 0..3, or 4 for "Scale / Raga" (ragas or scales by naming).
    void ChooseLevelRadio(int radio);
    void OnRagaSelected();

    void Submit();
    void ReplayQuestion();
    void NextQuestion();
    void PlayAnswer();
    // The end of the playback with this number.
    void OnPlayed(std::uint64_t playback);
    void OnEnter();

    // A note the learner played (already sounded by the window) or released.
    void OnNotePlayed(std::uint8_t note);
    void OnNoteReleased();

    // Spells the answer afresh, e.g. after a mode change.
    void ShowAnswer();
    // The learner's answer beside the question, in the answer region widened to the group's
    // edge, Submit moved down out of its way; HideComparison puts both back as in the form.
    void ShowComparison(const QString& text);
    void HideComparison();
    void ShowScore();
    // The score of the last quiz, shown until a quiz starts.
    void ShowLastScore(const QString& score);
    // The list holds the ragas or scales a quiz may ask.
    void FillCandidates();

private:
    void HideLinks();
    void ShowQuestionCaption();
    // The level chosen: into the session, its radio checked, the answer or the list shown.
    void ShowLevel();

    // Says why a link's key did nothing (the link is hidden in this state).
    void TellWhyNot();
    // The drill is offered at the levels whose answers are played on the piano.
    void EnableDrill();
    void FocusPiano();

    QMainWindow& m_window;
    SWidgets m_ui;
    CQASession& m_session;
    CPlaybackLink& m_link;
    CMIDIKeyboard& m_piano;
    CChoices& m_choices;
    std::uint64_t m_answerPlayback = 0; // the latest "Play the Answer" request
    CQuizAnnouncer m_announcer;
};
