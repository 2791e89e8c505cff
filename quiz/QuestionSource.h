#pragma once
// Questions chosen one at a time as a quiz goes, instead of a questionnaire built at its
// start: the session asks for each question just before it is asked, so a source can choose
// from the answers given so far (the weak-notes drill).

#include "Question.h"

class CQuestionSource {
public:
    virtual ~CQuestionSource() = default;

    // The questions in the quiz.
    virtual int Count() const = 0;
    // The next question to ask.
    virtual quiz::Question Next() = 0;
};
