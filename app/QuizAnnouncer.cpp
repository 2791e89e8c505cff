#include "QuizAnnouncer.h"

#include "ui_HarmovoDlg.h"

#include <QTextDocumentFragment>

namespace {

// Spoken when they come: what the learner waits for or must act on. The steps in between
// (preparing, playing, verifying) are only read on demand, so no speech covers the notes of a
// question. A verdict is spoken with the score it leaves.
const QString kAwaitingAnswer = "Awaiting Answer...";
const QString kVerdicts[] = {"Right Answer...", "Wrong Answer...", "Run out of Retries",
                             "Test Complete"};

bool IsVerdict(const QString& status) {
    for (const QString& verdict : kVerdicts)
        if (status == verdict)
            return true;
    return false;
}

QString PlainText(const QString& html) {
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

} // namespace

CQuizAnnouncer::CQuizAnnouncer(Ui::HarmovoDlg& ui)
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
    const QString steady = status.trimmed();
    if (!m_status.SetText(steady))
        return;
    if (IsVerdict(steady))
        m_status.Announce(steady + " " + m_results.Text());
    else if (steady == kAwaitingAnswer)
        m_status.Announce(steady);
}

void CQuizAnnouncer::Refresh() {
    m_question.SetText(m_ui.questionGroup->title());
    m_answer.SetText(m_ui.answerText->text());
    m_results.SetText(m_ui.scoreLine->text());
    m_messages.SetText(PlainText(m_ui.messageArea->Html()));
}
