#pragma once
// The quiz ("QA Session"): runs one test at a time as a twelve-state machine that its owner
// steps every 500 ms while it is not paused. It builds the questionnaire, has the question
// player sound each question, takes the learner's answer, gives feedback, offers retries and
// keeps the score, and holds the status and instruction texts the window shows. Its state is
// its own: the owner reads it through the accessors and changes it only by the commands.
//
// Every operation runs on the GUI thread, one at a time; the session takes no lock. Calls
// from the question player and MIDI input threads are handed over to the GUI thread by the
// window. The session registers on the link's m_evtPlayed and cannot unregister, so the
// link's event must not be raised once the session is gone.

#include "PlaybackLink.h"
#include "Question.h"
#include "QuestionEnd.h"
#include "QuestionGenerator.h"
#include "QuestionSource.h"
#include "QuizObserver.h"
#include "RandomSource.h"
#include "SessionState.h"
#include "Shuffle.h"
#include "events/Event.h"
#include "music/Level.h"

#include <cstdint>
#include <string>
#include <vector>

class CQASession : public Tamsu::CEventSource, public Tamsu::CEventReceiver {
public:
    // Seeds the draws from the current time.
    explicit CQASession(CPlaybackLink& owner);
    // A fixed seed, so tests know the questionnaire and the verdict messages.
    CQASession(CPlaybackLink& owner, std::uint32_t seed);
    CQASession(const CQASession&) = delete;
    CQASession& operator=(const CQASession&) = delete;

    // One step of the state machine; the owner never calls it while the session is paused.
    void Step();
    // Handler of the link's m_evtPlayed: the end of the playback the session asked for moves
    // Playing on to Played; the end of any other playback (the learner's answer, a question
    // sounded before a replay) changes nothing.
    void OnPlayed(const Tamsu::CEventSource* sender, Tamsu::CEventHandlerArgs* args);

    // The learner's commands. The owner stops the question player before each of Submit,
    // NextQuestion, ReplayQuestion and Stop.
    void Start();
    // Starts a quiz whose questions the source chooses one by one; the session uses it until
    // the quiz ends and does not own it.
    void StartWith(CQuestionSource& source);
    bool HasQuestionSource() const { return m_pSource != nullptr; }
    void Stop();
    void Submit();
    void NextQuestion();
    void ReplayQuestion();
    void OnEnter();
    void SetWaitBeforeRetry(bool wait);
    void SetWaitBeforeNewQuestion(bool wait);

    // One note played while an answer is awaited or pending.
    void AddAnswerNote(quiz::Note note);
    // At the Scale / Raga levels: the learner chose entry `chosen` of the list of candidates.
    // The answer becomes that scale or raga sounded from the question's tonic; each choice
    // counts as a key press.
    void ChooseCandidate(int chosen);
    bool IsAnswerRight() const;
    // Refreshes the current question's accuracy and efficiency entries and both means.
    void ComputeScore();
    std::string GetScoreLine() const;

    std::string GetStatus() const { return m_strStatus; }
    // The status without the blink of "Awaiting Answer...": what is read aloud.
    std::string GetSteadyStatus() const;
    std::string GetInstructions() const { return m_strInstructions; }

    void BuildQuestionnaire();
    template <class T> void Shuffle(std::vector<T>& list) { quiz::Shuffle(list, m_random); }

    CRandomSource& Random() { return m_random; }

    // Observers are not owned and are told in the order added; each must outlive the session
    // or be removed first.
    void AddObserver(CQuizObserver* observer);
    void RemoveObserver(CQuizObserver* observer);

    // The choices the next test is built with, written by the window from the settings, the
    // level radios and the menu.
    void SetLevel(music::Level level) { m_nLevel = level.Number(); }
    void SetScaleOptions(const SScaleQuizOptions& options) { m_scaleOptions = options; }
    // The notes levels 0 to 3 draw from and how many questions they ask.
    void SetPracticeOptions(const quiz::SPracticeOptions& practice) { m_practice = practice; }
    const quiz::SPracticeOptions& PracticeOptions() const { return m_practice; }
    music::Level Level() const { return m_nLevel; }
    const SScaleQuizOptions& ScaleOptions() const { return m_scaleOptions; }
    bool WaitBeforeRetry() const { return m_bWaitBeforeRetry; }
    bool WaitBeforeNewQuestion() const { return m_bWaitBeforeNewQuestion; }

    SessionState State() const { return m_state; }
    // True: the owner does not call Step until a command or the end of a playback resumes it.
    bool IsPaused() const { return m_bPaused; }
    bool IsFirstQuestion() const { return m_bFirstQuestion; }
    int Blink() const { return m_nBlink; }
    // Steps spent showing a verdict.
    std::uint32_t Ticks() const { return m_nTicks; }

    // The questionnaire. A test driven by a question source holds only the questions asked
    // so far; QuestionCount is the whole test's.
    const std::vector<quiz::Question>& Questions() const { return m_vecQuestions; }
    int QuestionCount() const { return m_nQuestions; }
    // Index of the current question; -1 before the first.
    int CurrentIndex() const { return m_nCurrent; }
    // The question being asked, or nullptr when there is none (before the first question,
    // after the last, or outside a test).
    const quiz::Question* CurrentQuestion() const;
    // At the Scale / Raga levels: the candidate each question sounds, as an index into
    // CRagaTable::Candidates of the level.
    const std::vector<std::size_t>& Candidates() const { return m_vecCandidates; }

    // The answer being entered, and at the Scale / Raga levels the candidate it was chosen
    // as (-1 for none).
    const quiz::Question& Answer() const { return m_vecAnswer; }
    int Chosen() const { return m_nChosen; }
    // Of the current question: wrong answers that led to a retry, replays the learner asked
    // for, and answer notes over all attempts.
    std::uint32_t Retries() const { return m_nRetries; }
    std::uint32_t Replays() const { return m_nReplays; }
    std::uint32_t KeyPresses() const { return m_nKeyPresses; }

    // Whether and how the question in hand is over; Open again when the next one starts. Once
    // over, notes played no longer change the answer (the learner explores), and the retry
    // check gives no further retry.
    QuestionEnd End() const { return m_end; }
    bool IsQuestionOver() const { return m_end != QuestionEnd::Open; }
    // "Play the Answer" sounded the answer in hand to its end: with an answer pending, the
    // question is over.
    void AnswerHeard();
    // The learner asked to hear the answer beside the question. Before the question is over it
    // counts as a replay; after, it is free. True when it counted.
    bool CountComparison();

    // The feedback message of the last verdict, 0 to 9.
    int Message() const { return m_nMessage; }
    // Right answers in this test, and the means over the questions asked (0 to 1) with the
    // entry of each question in question order.
    int Score() const { return m_nScore; }
    double Accuracy() const { return m_dAccuracy; }
    double Efficiency() const { return m_dEfficiency; }
    const std::vector<double>& AccuracyEntries() const { return m_vecAccuracy; }
    const std::vector<double>& EfficiencyEntries() const { return m_vecEfficiency; }

    // Raised with the session as sender when a test ends because no question is left.
    Tamsu::CEvent& TestComplete() { return m_evtTestComplete; }

private:
    // Tests put the session in states and counts that no sequence of commands reaches.
    friend class CSessionProbe;

    void SetState(SessionState state) { m_state = state; }
    void MoveTo(SessionState state);
    template <class Tell> void TellObservers(Tell&& tell) {
        for (CQuizObserver* observer : m_observers)
            tell(*observer);
    }

    void StepIdle();
    void StepStarting();
    void StepGenerating();
    void StepPreparingQuestion();
    void StepPlaying();
    void StepPlayed();
    void StepAwaitingAnswer();
    void StepAnswerPending();
    void StepVerifying();
    void StepWrongAnswer();
    void StepRetryCheck();
    void StepRightAnswer();

    SessionState m_state = SessionState::Idle;
    QuestionEnd m_end = QuestionEnd::Open;
    int m_nLevel = 0;
    std::string m_strStatus;
    std::string m_strInstructions; // HTML fragment
    bool m_bFirstQuestion = true;
    int m_nBlink = 0;
    std::uint32_t m_nRetries = 0;
    std::uint32_t m_nReplays = 0;
    std::uint32_t m_nTicks = 0;
    bool m_bPaused = false;
    int m_nMessage = 0;
    int m_nScore = 0;
    double m_dAccuracy = 1.0;
    double m_dEfficiency = 1.0;
    std::uint32_t m_nKeyPresses = 0;
    std::vector<double> m_vecEfficiency;
    std::vector<double> m_vecAccuracy;
    bool m_bWaitBeforeNewQuestion = true;
    bool m_bWaitBeforeRetry = true;
    std::vector<quiz::Question> m_vecQuestions;
    SScaleQuizOptions m_scaleOptions;
    quiz::SPracticeOptions m_practice;
    std::vector<std::size_t> m_vecCandidates;
    int m_nChosen = -1;
    int m_nQuestions = 0;
    int m_nCurrent = -1;
    quiz::Question m_vecAnswer;
    Tamsu::CEvent m_evtTestComplete;

    CPlaybackLink* m_pOwner; // not owned
    std::vector<CQuizObserver*> m_observers;
    CQuestionSource* m_pSource = nullptr; // for the quiz under way only
    std::uint64_t m_playback = 0;         // the request whose end Playing waits for; 0 none
    CRandomSource m_random;
};
