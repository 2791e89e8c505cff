#pragma once
// The quiz area as assistive technology meets it: the status, the question caption, the
// answer, the score and the messages are live regions with names of their own ("Status",
// "Question", "Answer", "Results", "Messages"), and the status changes a learner must hear are
// spoken as they come. The answer and the score are read in words (see speech::), not in the
// symbols the window shows. The status read is the steady one: the blink of "Awaiting Answer..." is
// painted, never read, so it is spoken once per playing of the question, not every tick.

#include "LiveRegion.h"

#include <QString>

class CAnswerText;
class CMessageArea;
class QGroupBox;
class QLabel;

class CQuizAnnouncer {
public:
    // The quiz area's widgets it reads, by their names in the form; the presenter shows them.
    struct SRegions {
        QLabel* statusLine;
        QGroupBox* questionGroup;
        CAnswerText* answerText;
        QLabel* scoreLine;
        CMessageArea* messageArea;
    };

    explicit CQuizAnnouncer(const SRegions& ui);

    // The quiz's steady status changed, or may have: reads every region afresh.
    void SetStatus(const QString& status);
    // Reads the texts the window shows now into the regions.
    void Refresh();
    // Speaks words now (what a learner's action did), the regions unchanged.
    void Say(const QString& words);
    // The answer shown, and the same notes as speech says them, read in the answer region
    // for as long as the window shows that answer.
    void SetAnswer(const QString& shown, const QString& spoken);

private:
    SRegions m_ui;
    CLiveRegion m_status;
    CLiveRegion m_question;
    CLiveRegion m_answer;
    CLiveRegion m_results;
    CLiveRegion m_messages;
    QString m_shownAnswer;
    QString m_spokenAnswer;
};
