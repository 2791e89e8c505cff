#pragma once
// The learner's answer beside the question, once the question is over (answered right, the
// retries run out, or the answer played back with "Play the Answer"): the piano marks the
// asked notes and the notes played, the answer region spells both in the naming in use, and
// the Compare link (and its key) sounds the answer, a short pause, then the question, lighting
// each key as it sounds. Before the question is over Compare sounds the question unlit and
// counts as a replay. Everything is cleared when the next question starts. GUI thread only.

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <vector>

class CChoices;
class CMIDIKeyboard;
class CQASession;
class CQuizPresenter;
class CSoundDesk;
class CPlaybackLink;
class CLinkLabel;

class CAnswerComparison : public QObject {
    Q_OBJECT
public:
    static inline const QString kCompare = "<a>Compare</a>";

    // Its own link; the words are shown, and placed, by the presenter.
    CAnswerComparison(CLinkLabel& compareLink, CQASession& session, CQuizPresenter& quiz,
                      CMIDIKeyboard& piano, CChoices& choices, CSoundDesk& desk,
                      CPlaybackLink& link, QObject* parent);

    // The length of each note Compare sounds, and of the pause between answer and question.
    void SetPeriod(std::chrono::milliseconds period) { m_period = period; }

    // Follows the session: shows or clears the comparison and offers Compare when it can.
    void Update();
    // The Compare command.
    void Compare();
    bool IsComparing() const { return m_timer.isActive() || m_sounding >= 0; }

    // "You played F#[3] G[3]; the question was F[3] G[3]" in the naming in use.
    QString Text() const;

private:
    struct SStep {
        int note = -1; // -1: a pause
        bool lit = false;
    };
    void Show();
    void Clear();
    void StopSounding();
    void NextStep();
    void ShowCompareLink(bool offered);

    CLinkLabel& m_compareLink;
    CQASession& m_session;
    CQuizPresenter& m_quiz;
    CMIDIKeyboard& m_piano;
    CChoices& m_choices;
    CSoundDesk& m_desk;
    CPlaybackLink& m_link;
    std::chrono::milliseconds m_period{500};
    bool m_shown = false;
    std::vector<SStep> m_steps;
    std::size_t m_next = 0;
    int m_sounding = -1; // the note Compare holds on, lit or not
    bool m_soundingLit = false;
    QTimer m_timer;
};
