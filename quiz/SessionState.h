#pragma once
// The twelve states of a quiz session, numbered 0 to 11 in the order a question passes
// through them; tests and failure messages print a state as its number.

enum class SessionState : int {
    Idle = 0,              // no test running
    Starting = 1,          // a test was started
    Generating = 2,        // the questionnaire is built
    PreparingQuestion = 3, // move to the next question, or end the test
    Playing = 4,           // the current question is being sounded
    Played = 5,            // playback finished; decide what the learner must do
    AwaitingAnswer = 6,    // no answer note yet
    AnswerPending = 7,     // answer notes entered; waiting for the learner to submit
    Verifying = 8,         // the answer is compared with the question
    WrongAnswer = 9,       // wrong verdict shown
    RetryCheck = 10,       // decide between a retry and giving up the question
    RightAnswer = 11,      // right verdict shown; also the wait after the retries ran out
};

// The state's number, 0 to 11.
constexpr int ToInt(SessionState state) {
    return static_cast<int>(state);
}
