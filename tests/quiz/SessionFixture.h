#pragma once
// A quiz session with a playback link in place of the window, and the window's side of the
// loop: the tick, the end of a playback and the answer notes.

#include "SessionProbe.h"
#include "quiz/QASession.h"

#include <gtest/gtest.h>

class CTestCompleteCounter : public Tamsu::CEventReceiver {
public:
    void OnTestComplete(const Tamsu::CEventSource* sender, Tamsu::CEventHandlerArgs*) {
        ++m_nCount;
        m_pSender = sender;
    }
    int m_nCount = 0;
    const Tamsu::CEventSource* m_pSender = nullptr;
};

class SessionFixture : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSeed = 7;

    SessionFixture() {
        m_session.TestComplete().Subscribe(&m_completion, &CTestCompleteCounter::OnTestComplete);
    }

    int State() const { return ToInt(m_session.State()); }

    // One 500 ms tick as the window makes it: the score is refreshed before a step in
    // states 3 and 4, and a paused session is not stepped.
    void Tick() {
        if (m_session.IsPaused())
            return;
        if (State() == ToInt(SessionState::PreparingQuestion) ||
            State() == ToInt(SessionState::Playing))
            m_session.ComputeScore();
        m_session.Step();
    }

    // Ticks until the session pauses; bounded so a fault cannot hang the test.
    void TickUntilPaused() {
        for (int i = 0; i < 50 && !m_session.IsPaused(); ++i)
            Tick();
        ASSERT_TRUE(m_session.IsPaused()) << "state " << State();
    }

    // The question player reports the end of the latest playback requested.
    void FinishPlayback() { FinishPlayback(m_link.LatestRequest()); }
    void FinishPlayback(std::uint64_t playback) {
        CPlayedArgs args(playback);
        m_link.m_evtPlayed.Raise(nullptr, &args);
    }

    // A note played on the piano while an answer is taken, released at once.
    void Play(quiz::Note note) {
        m_session.AddAnswerNote(note);
        m_session.ComputeScore();
    }

    const quiz::Question& Current() const {
        return m_session.Questions().at(static_cast<std::size_t>(m_session.CurrentIndex()));
    }

    // A one-note answer that is certainly wrong for the current question.
    quiz::Note WrongNote() const { return Current().front() == 60 ? 61 : 60; }

    // Start a test and tick until the first question waits for its playback to end.
    void StartTest(int level) {
        m_session.SetLevel(level);
        m_session.Start();
        TickUntilPaused();
    }

    // From a question sounding to the verdict on screen: playback ends, the learner plays
    // the notes and presses Enter, the next ticks verify and show the verdict.
    void AnswerWith(const quiz::Question& notes) {
        ASSERT_EQ(State(), ToInt(SessionState::Playing));
        FinishPlayback();
        Tick();
        for (quiz::Note note : notes)
            Play(note);
        m_session.OnEnter();
        Tick();
        Tick();
    }

    CPlaybackLink m_link;
    CQASession m_session{m_link, kSeed};
    CTestCompleteCounter m_completion;
    CSessionProbe m_probe{m_session};
};
