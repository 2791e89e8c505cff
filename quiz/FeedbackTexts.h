#pragma once
// The texts the quiz chooses rather than fixes: the feedback message of a verdict, wrapped
// for the message area, and the instructions that depend on how the level is answered.

#include "music/Level.h"

#include <string>

class CFeedbackTexts {
public:
    static constexpr int kMessages = 10;

    // Feedback for a wrong or right verdict, as an HTML fragment; an index outside 0 to 9
    // gives the first message.
    static std::string WrongAnswer(int index);
    static std::string RightAnswer(int index);

    // Shown once an answer exists, and while none exists yet. A scale or raga is answered
    // with the list, every other level on the piano.
    static std::string AlterText(music::Level level);
    static std::string AnswerText(music::Level level);
};
