#pragma once
// Puts a quiz session where a test needs it, when no sequence of the learner's commands gets
// there in a few steps: a state number outside the machine, a chosen question in hand, or
// counts that only many attempts would reach. Reading goes through the session's accessors.

#include "quiz/QASession.h"

#include <cstdint>
#include <string>
#include <utility>

class CSessionProbe {
public:
    explicit CSessionProbe(CQASession& session) : m_session(session) {}

    // Any number, also one that names no state.
    void SetState(int state) { m_session.m_state = static_cast<SessionState>(state); }
    void SetState(SessionState state) { m_session.m_state = state; }
    void SetPaused(bool paused) { m_session.m_bPaused = paused; }
    void SetStatus(std::string status) { m_session.m_strStatus = std::move(status); }

    // A questionnaire of this one question, asked now, with no answer and no score entry yet.
    void AskOnly(quiz::Question question) {
        m_session.m_vecQuestions = {std::move(question)};
        m_session.m_nQuestions = 1;
        m_session.m_nCurrent = 0;
        m_session.m_vecAnswer.clear();
        m_session.m_vecAccuracy.clear();
        m_session.m_vecEfficiency.clear();
    }
    // A questionnaire of these questions, the first asked now, with no answer and no score yet.
    void AskFrom(std::vector<quiz::Question> questions) {
        m_session.m_nQuestions = static_cast<int>(questions.size());
        AskOnlyKeepingCount(std::move(questions));
    }
    // The question in hand becomes another one.
    void ReplaceCurrentQuestion(quiz::Question question) {
        m_session.m_vecQuestions.at(static_cast<std::size_t>(m_session.m_nCurrent)) =
            std::move(question);
    }
    void AskOnlyKeepingCount(std::vector<quiz::Question> questions) {
        m_session.m_vecQuestions = std::move(questions);
        m_session.m_nCurrent = 0;
        m_session.m_vecAnswer.clear();
        m_session.m_vecAccuracy.clear();
        m_session.m_vecEfficiency.clear();
    }
    void SetCurrentIndex(int current) { m_session.m_nCurrent = current; }
    void SetCounts(std::uint32_t keyPresses, std::uint32_t replays, std::uint32_t retries) {
        m_session.m_nKeyPresses = keyPresses;
        m_session.m_nReplays = replays;
        m_session.m_nRetries = retries;
    }
    void SetRetries(std::uint32_t retries) { m_session.m_nRetries = retries; }

private:
    CQASession& m_session;
};
