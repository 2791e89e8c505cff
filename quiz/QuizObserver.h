#pragma once
// Told of the moments of a quiz that a learning record keeps. The session calls it on the GUI
// thread from inside its own steps and commands, after its state reflects the moment, so the
// observer reads the session to learn the details. It must not call back into the session's
// commands.

class CQASession;

class CQuizObserver {
public:
    virtual ~CQuizObserver() = default;

    // The questionnaire is built and the first question is about to be asked.
    virtual void OnQuizStarted(const CQASession& session) = 0;
    // Question CurrentIndex() is sounded for the first time.
    virtual void OnQuestionAsked(const CQASession& session) = 0;
    // A sounding of the current question (first, replay or retry) has ended.
    virtual void OnQuestionPlayed(const CQASession& session) = 0;
    // The learner submitted the answer in Answer(); it is judged at the next step.
    virtual void OnAnswerSubmitted(const CQASession& session) = 0;
    // The answer in Answer() was judged; Replays() and Retries() are those so far.
    virtual void OnAnswerJudged(const CQASession& session, bool right) = 0;
    // The quiz ended: complete (no question left) or stopped by the learner.
    virtual void OnQuizEnded(const CQASession& session, bool complete) = 0;
};
