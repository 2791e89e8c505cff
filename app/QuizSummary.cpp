/*
 * Collects what happened to each question of a quiz and, when a quiz ends complete, shows it in
 * the panel and its live region. OnQuizStarted clears the entries, OnQuestionAsked adds an entry
 * at the session's current index, and OnAnswerJudged updates that entry. A judgement for an index
 * that was never asked is ignored. Html sorts the entries into three groups that never overlap,
 * each written by Line. PlainText turns the panel's rich text into the words the live region
 * speaks.
 */
#include "QuizSummary.h"

#include "Choices.h"
#include "music/NoteNames.h"
#include "quiz/QASession.h"

#include <QAction>
#include <QDateTime>
#include <QStringList>
#include <QTextDocument>

namespace {

// Below the status line, over the empty question area of a quiz that has ended.
const QRect kPlace(186, 114, 396, 88);
// So many questions of a kind are named; the Statistics window has them all.
constexpr int kNamed = 3;

// Names each note in the learner's current spelling, separated by spaces. An empty question, such
// as a question that got no answer, reads "nothing".
QString Spelt(const music::Spelling& spelling, const quiz::Question& notes) {
    if (notes.empty())
        return "nothing";
    QStringList names;
    for (quiz::Note note : notes)
        names << QString::fromStdString(music::NoteText(spelling, note));
    return names.join(' ');
}

} // namespace

// Without a clock the system time is used. The panel stays hidden until a quiz ends complete.
CQuizSummary::CQuizSummary(QWidget& parent, QAction& statistics, CChoices& choices,
                           std::function<std::int64_t()> now)
    : m_choices(choices), m_now(std::move(now)), m_panel(new QLabel(&parent)) {
    if (!m_now)
        m_now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_panel->setObjectName("quizSummary");
    m_panel->setGeometry(kPlace);
    m_panel->setTextFormat(Qt::RichText);
    m_panel->setWordWrap(true);
    m_panel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // It covers the idle question area, answer label included.
    m_panel->setAutoFillBackground(true);
    m_panel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_panel->setFocusPolicy(Qt::NoFocus);
    m_panel->hide();
    // Any link in the panel triggers the statistics action; the link's href is never checked.
    QObject::connect(m_panel, &QLabel::linkActivated, &statistics,
                     [&statistics] { statistics.trigger(); });
    m_region = std::make_unique<CLiveRegion>(*m_panel, "Quiz Summary", QAccessible::StaticText);
}

CQuizSummary::~CQuizSummary() = default;

void CQuizSummary::OnQuizStarted(const CQASession&) {
    // Hiding the panel and emptying the region keeps the last quiz's summary from outlasting the
    // start of the next one.
    m_questions.clear();
    m_started = m_now();
    m_panel->hide();
    m_region->SetText(QString());
}

void CQuizSummary::OnQuestionAsked(const CQASession& session) {
    const quiz::Question* question = session.CurrentQuestion();
    if (question == nullptr)
        return;
    // Growing the vector leaves any skipped index as a default entry. An entry never judged keeps
    // right and ranOut false, so Html counts it under Skipped.
    const auto index = static_cast<std::size_t>(session.CurrentIndex());
    if (m_questions.size() <= index)
        m_questions.resize(index + 1);
    m_questions[index].asked = *question;
}

void CQuizSummary::OnAnswerJudged(const CQASession& session, bool right) {
    const auto index = static_cast<std::size_t>(session.CurrentIndex());
    // Checks for a negative index first, because the cast above would turn it into a huge size.
    if (session.CurrentIndex() < 0 || m_questions.size() <= index)
        return;
    SQuestion& entry = m_questions[index];
    // A question missed at first is told with the wrong answer the learner gave last.
    if (!right || !entry.missedFirst)
        entry.answer = session.Answer();
    // Example: a wrong answer A, then a right answer B. The first call stores A and sets
    // missedFirst. The second call keeps A because missedFirst is set, and sets right. The entry
    // is then listed under "Missed at first, you played A".
    entry.judged = true;
    entry.right = right;
    if (!right) {
        entry.missedFirst = true;
        // The tenth wrong answer, or one judged after the question was heard beside it, ends
        // the question.
        entry.ranOut = session.Retries() >= 9 || session.End() == QuestionEnd::AnswerPlayed;
    }
}

// A quiz that does not end complete leaves the panel hidden and m_ended unchanged.
void CQuizSummary::OnQuizEnded(const CQASession& session, bool complete) {
    if (!complete)
        return;
    m_ended = m_now();
    m_panel->setText(Html(session));
    m_panel->show();
    m_panel->raise();
    // A live region's change, read when the learner turns to it: "Test Complete" with the score
    // stays the last words spoken of the quiz.
    m_region->SetText(PlainText());
}

// Counts every entry that pick selects, but names only the first kNamed of them, numbered from 1.
// Example: five picked gives three named and "; and 2 more". Returns empty when nothing is picked.
// The line is escaped as a whole because it goes into rich text.
QString CQuizSummary::Line(const char* title, bool (*pick)(const SQuestion&)) const {
    const music::Spelling spelling = m_choices.Spelling();
    QStringList named;
    int count = 0;
    for (std::size_t i = 0; i < m_questions.size(); ++i) {
        const SQuestion& entry = m_questions[i];
        if (!pick(entry))
            continue;
        if (++count <= kNamed)
            named << QString("%1: %2, you played %3")
                         .arg(i + 1)
                         .arg(Spelt(spelling, entry.asked), Spelt(spelling, entry.answer));
    }
    if (count == 0)
        return {};
    QString line = QString("%1 (%2): %3").arg(title).arg(count).arg(named.join("; "));
    if (count > kNamed)
        line += QString("; and %1 more").arg(count - kNamed);
    return line.toHtmlEscaped();
}

// The groups cannot overlap: missed needs right, run out needs ranOut and not right, and skipped
// needs neither right nor ranOut.
QString CQuizSummary::Html(const CQASession& session) const {
    QStringList lines;
    lines << "<b>Quiz over.</b> " + QString::fromStdString(session.GetScoreLine()).toHtmlEscaped();
    const QString missed =
        Line("Missed at first", [](const SQuestion& q) { return q.missedFirst && q.right; });
    const QString ranOut = Line("Run out", [](const SQuestion& q) { return q.ranOut && !q.right; });
    const QString skipped =
        Line("Skipped", [](const SQuestion& q) { return !q.right && !q.ranOut; });
    for (const QString& line : {missed, ranOut, skipped})
        if (!line.isEmpty())
            lines << line;
    if (missed.isEmpty() && ranOut.isEmpty() && skipped.isEmpty())
        lines << "Every question right at the first answer.";
    // A clock that went backwards gives zero. Example: 125400 ms gives 125 s, shown as "2 min 05
    // s".
    const std::int64_t seconds = std::max<std::int64_t>(0, (m_ended - m_started) / 1000);
    lines << QString("Time taken: %1 min %2 s. See <a href=\"statistics\">Statistics</a>.")
                 .arg(seconds / 60)
                 .arg(seconds % 60, 2, 10, QChar('0'));
    return "<font size=\"2\">" + lines.join("<br/>") + "</font>";
}

// Parsing the panel's HTML drops the tags. The line breaks that come from <br/> become spaces, so
// the text is one line.
QString CQuizSummary::PlainText() const {
    QTextDocument document;
    document.setHtml(m_panel->text());
    return document.toPlainText().replace('\n', ' ');
}
