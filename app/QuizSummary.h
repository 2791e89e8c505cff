#pragma once
// What a finished quiz leaves on the window until the learner moves on: the final score line,
// the questions missed at first, run out of or skipped (each with the question and the
// learner's answer in the naming in use), the time taken, and a link to the Statistics window.
// A panel of its own, a live region named for screen readers. It learns
// the quiz as an observer of the session; a new quiz hides it. GUI thread only.

#include "LiveRegion.h"
#include "quiz/Question.h"
#include "quiz/QuizObserver.h"

#include <QLabel>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CChoices;

class QAction;
class QWidget;

class CQuizSummary : public CQuizObserver {
public:
    // now: milliseconds of a steady count (the system clock when empty).
    // The panel is made on parent; its link triggers statistics.
    CQuizSummary(QWidget& parent, QAction& statistics, CChoices& choices,
                 std::function<std::int64_t()> now);
    ~CQuizSummary() override;

    QLabel& Panel() { return *m_panel; }
    // The summary as words, what a screen reader is told.
    QString PlainText() const;

    void OnQuizStarted(const CQASession& session) override;
    void OnQuestionAsked(const CQASession& session) override;
    void OnQuestionPlayed(const CQASession&) override {}
    void OnAnswerSubmitted(const CQASession&) override {}
    void OnAnswerJudged(const CQASession& session, bool right) override;
    void OnQuizEnded(const CQASession& session, bool complete) override;

private:
    struct SQuestion {
        quiz::Question asked;
        quiz::Question answer; // the latest judged; the latest wrong one once missed
        bool judged = false;
        bool right = false;
        bool missedFirst = false;
        bool ranOut = false;
    };
    QString Html(const CQASession& session) const;
    QString Line(const char* title, bool (*pick)(const SQuestion&)) const;

    CChoices& m_choices;
    std::function<std::int64_t()> m_now;
    QLabel* m_panel; // a child of the window's central widget
    std::unique_ptr<CLiveRegion> m_region;
    std::vector<SQuestion> m_questions;
    std::int64_t m_started = 0;
    std::int64_t m_ended = 0;
};
