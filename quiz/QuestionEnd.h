#pragma once
// How the question in hand came to be over, if it is. Once over, the quiz may show the
// learner's answer beside the question; before, nothing may reveal the question.

enum class QuestionEnd : int {
    Open = 0,         // still being answered
    Right = 1,        // answered right
    RanOut = 2,       // the retries ran out
    AnswerPlayed = 3, // the learner's answer was played back to its end ("Play the Answer")
};
