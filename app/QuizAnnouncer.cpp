#include "QuizAnnouncer.h"

#include "AnswerText.h"
#include "MessageArea.h"
#include "Speech.h"

#include <QGroupBox>
#include <QLabel>
#include <QTextDocumentFragment>

namespace {

// Spoken when they come: the status that follows the question's playing (the learner's turn:
// "Awaiting Answer...", or "Submit the Answer.." when a retry keeps the answer), and each
// verdict, short, with the count it leaves (the whole score at the end). The steps in between (preparing, playing, verifying) are
// read on demand only, so no speech covers the notes of a question.
const QString kPlaying = "Playing the Notes ... Listen carefully !!";
// Spoken when a quiz is stopped, so the learner knows the keys now only play the piano; not
// after "Test Complete", whose final score must not be covered.
const QString kIdle = "- No active QA Session in progress -";
// What the answer region reads while no note has been played (the window shows "-").
const QString kNoAnswer = "No notes";

QString PlainText(const QString& html) {
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

} // namespace

CQuizAnnouncer::CQuizAnnouncer(const SRegions& ui)
    : m_ui(ui), m_status(*ui.statusLine, "Status", QAccessible::Notification),
      m_question(*ui.questionGroup, "Question", QAccessible::Grouping),
      m_answer(*ui.answerText, "Answer", QAccessible::StaticText),
      m_results(*ui.scoreLine, "Results", QAccessible::StaticText),
      m_messages(*ui.messageArea, "Messages", QAccessible::StaticText) {
    m_status.SetText(ui.statusLine->text().trimmed());
    Refresh();
}

void CQuizAnnouncer::SetStatus(const QString& status) {
    Refresh();
    const QString previous = m_status.Text();
    const QString steady = status.trimmed();
    if (!m_status.SetText(steady))
        return;
    if (const QString verdict = speech::Verdict(steady, m_ui.scoreLine->text());
        !verdict.isEmpty())
        m_status.Announce(verdict);
    else if (previous == kPlaying || (steady == kIdle && previous != "Test Complete"))
        m_status.Announce(steady);
}

void CQuizAnnouncer::Say(const QString& words) {
    m_status.Announce(words);
}

void CQuizAnnouncer::SetAnswer(const QString& shown, const QString& spoken) {
    m_shownAnswer = shown;
    m_spokenAnswer = spoken;
    Refresh();
}

void CQuizAnnouncer::Refresh() {
    m_question.SetText(m_ui.questionGroup->title());
    // The answer as speech says its notes, while the window shows the answer it was told of.
    const QString answer = m_ui.answerText->text();
    m_answer.SetText(answer == m_shownAnswer     ? m_spokenAnswer
                     : answer.trimmed() == "-" ? kNoAnswer
                                               : answer.trimmed());
    m_results.SetText(speech::Score(m_ui.scoreLine->text()));
    m_messages.SetText(PlainText(m_ui.messageArea->Html()));
}
