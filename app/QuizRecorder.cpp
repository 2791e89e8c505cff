/*
 * Records a quiz as the session tells of it, through a record writer. OnQuizStarted begins a quiz,
 * OnQuestionAsked adds a question, OnAnswerJudged adds an attempt with its timing, and OnQuizEnded
 * closes the quiz. Each later call needs the ids the earlier ones kept, and without them it writes
 * nothing. m_handedAt is shared with the writer as its clock: each step stores the time it hands
 * over. The writer's changes come back queued to m_gui's thread, where Written and Report turn the
 * writer's counts and notices into the hooks' reports and status. Open comes first; after Close,
 * writes and reports stop.
 */
#include "QuizRecorder.h"

#include "quiz/QASession.h"
#include "quiz/RagaTable.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QStringList>

namespace {

// Copies the question's notes into the record's type.
record::Notes NotesOf(const quiz::Question& notes) {
    return record::Notes(notes.begin(), notes.end());
}

// The name of a scale or raga of the session's list of candidates; empty for none (or at the
// levels of notes).
QString CandidateName(const CQASession& session, long long index) {
    // An index that is negative or past the list gives an empty name.
    const auto candidates =
        CRagaTable::Candidates(session.Level(), session.ScaleOptions().allRagas);
    if (index < 0 || static_cast<std::size_t>(index) >= candidates.size())
        return {};
    const std::string_view name = candidates[static_cast<std::size_t>(index)].name;
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The local offset from UTC, in seconds, at that moment.
int UtcOffsetAt(std::int64_t msUtc) {
    return QDateTime::fromMSecsSinceEpoch(msUtc).offsetFromUtc();
}

} // namespace

// The clock is held through a shared pointer, so the writer's clock keeps it whatever the order of
// destruction.
CQuizRecorder::CQuizRecorder(SHooks hooks)
    : m_hooks(std::move(hooks)), m_handedAt(std::make_shared<std::atomic<std::int64_t>>(0)) {
    // The window's clock is read on the GUI thread only; the writer dates what it does by the
    // last hand-over.
    m_writer.SetClock([at = m_handedAt] { return at->load(); });
    // A record of years takes seconds to bring up to date: the quiz goes on meanwhile.
    m_writer.SetUpgradeInBackground(true);
    m_writer.SetUpgradeHold(m_hooks.upgradeHold);
    // Whichever thread the writer reports from, Written runs queued on m_gui's thread.
    m_writer.SetChanged([this] {
        QMetaObject::invokeMethod(
            &m_gui, [this] { Written(); }, Qt::QueuedConnection);
    });
    // Damage found by the check is told when it is found, not at the next answer.
    m_checkPoll.setInterval(250);
    // PollCheck returns true once the check is done, which stops the timer.
    m_checkPoll.callOnTimeout([this] {
        // Its findings come back as any write's; done as of the last poll.
        if (m_writer.PollCheck())
            m_checkPoll.stop();
    });
}

CQuizRecorder::~CQuizRecorder() = default;

// The clock is set before Open, so the opening is dated now. The count of answers already in the
// record is taken as told, so they do not raise recorded.
void CQuizRecorder::Open(const QString& path) {
    const std::int64_t now = m_hooks.now();
    m_handedAt->store(now);
    m_writer.Open(path, now);
    if (m_hooks.writeHold)
        m_writer.AfterWrites(m_hooks.writeHold);
    if (m_writer.IsRecording())
        m_checkPoll.start();
    m_answersTold = m_writer.AnswersWritten();
    Report();
}

// After Close, late changes are ignored.
void CQuizRecorder::Written() {
    if (m_closed)
        return;
    // The answers kept during an upgrade are in the file once it ends: the figures shown
    // follow, as they do each answer written.
    const bool upgradeEnded = m_writer.TakeUpgradeEnded();
    const std::int64_t answers = m_writer.AnswersWritten();
    const bool newAnswers = answers != m_answersTold;
    m_answersTold = answers;
    // recorded fires only when the count of answers moved or an upgrade ended, and only while
    // recording.
    if ((newAnswers || upgradeEnded) && m_writer.IsRecording() && m_hooks.recorded)
        m_hooks.recorded();
    Report();
}

void CQuizRecorder::AfterWrites(QObject* context, std::function<void()> then) {
    // QPointer: if the context is destroyed before the writes end, then is skipped.
    m_writer.AfterWrites([this, context = QPointer<QObject>(context), then = std::move(then)] {
        QMetaObject::invokeMethod(
            &m_gui,
            [context, then] {
                if (context)
                    then();
            },
            Qt::QueuedConnection);
    });
}

// Written follows the flush, so the figures shown include what it wrote.
void CQuizRecorder::Flush() {
    if (m_closed)
        return;
    m_writer.Flush();
    Written();
}

void CQuizRecorder::Close() {
    if (m_closed)
        return;
    // Flush runs before m_closed is set, because Flush does nothing once closed.
    Flush();
    m_checkPoll.stop();
    m_writer.Close();
    m_closed = true;
}

void CQuizRecorder::ShowUpgrade() {
    // The status is set only on a change. An empty string clears it when the upgrade ends.
    const bool upgrading = m_writer.IsRecording() && m_writer.IsUpgrading();
    if (upgrading == m_upgradeShown)
        return;
    m_upgradeShown = upgrading;
    if (m_hooks.status)
        m_hooks.status(upgrading ? "The learning record is being brought up to date; your "
                                   "answers are kept and written when it ends."
                                 : QString());
}

// Notices are gathered into one report. atOpening stays true only if every notice came at opening,
// and a damaged or foreign file means a new record was started. A single Damaged notice at opening
// ends the report with "your answers from now on are recorded".
void CQuizRecorder::Report() {
    const QString file = QDir::toNativeSeparators(m_writer.Path());
    QStringList texts;
    bool newRecord = false;
    bool atOpening = true;
    for (const record::CRecordWriter::SNotice& notice : m_writer.TakeNotices()) {
        const QString aside = QDir::toNativeSeparators(notice.setAside);
        atOpening = atOpening && notice.atOpening;
        switch (notice.kind) {
        case record::CLearningRecord::NoticeKind::Damaged:
            texts << QString(notice.atOpening
                                 ? "Harmovo's learning record in\n%1\nwas damaged. It has been "
                                   "kept as\n%2\n"
                                 : "Harmovo's learning record in\n%1\nwas found damaged. It has "
                                   "been kept as\n%2\n")
                         .arg(file, aside);
            newRecord = true;
            break;
        case record::CLearningRecord::NoticeKind::Foreign:
            texts << QString("The file\n%1\nis not a Harmovo learning record: it belongs to "
                             "another program. It has been kept, unchanged, as\n%2\n")
                         .arg(file, aside);
            newRecord = true;
            break;
        // NotKept goes to report at once, apart from the texts, even when not recording.
        case record::CLearningRecord::NoticeKind::NotKept:
            // Not a change of file: told on its own.
            if (m_hooks.report)
                m_hooks.report(
                    QString("The answers given while Harmovo's learning record in\n%1\nis "
                            "brought up to date could not be kept on disk beside it (%2). They "
                            "are written into the record when that ends, but would be lost if "
                            "Harmovo stopped before. The quiz and every setting are unaffected.")
                        .arg(file, notice.setAside));
            break;
        case record::CLearningRecord::NoticeKind::Replaced:
            // A replaced file is told once for the recorder's life.
            if (m_toldReplaced)
                break;
            m_toldReplaced = true;
            texts << QString("Harmovo's learning record in\n%1\nwas moved, deleted or "
                             "overwritten while Harmovo was running.\n")
                         .arg(file);
            break;
        }
    }
    if (!texts.isEmpty() && m_writer.IsRecording() && m_hooks.report) {
        QString text = texts.join('\n');
        if (newRecord)
            text += QString("and a new record was started; your answers %1 are recorded in it. ")
                        .arg(atOpening ? "from now on" : "of this run");
        else
            text += "Your answers of this run are recorded in the record at that place. ";
        text += "The quiz and every setting are unaffected.";
        m_hooks.report(text);
    }
    ReportIfStopped();
    ShowUpgrade();
}

// Told once, and only when recording has stopped with a problem named.
void CQuizRecorder::ReportIfStopped() {
    if (m_writer.IsRecording() || m_reported || m_writer.Problem().isEmpty())
        return;
    m_reported = true;
    if (!m_hooks.report)
        return;
    QString text = QString("Harmovo cannot keep its learning record in\n%1\n(%2).\n\n")
                       .arg(QDir::toNativeSeparators(m_writer.Path()), m_writer.Problem());
    if (!m_writer.SetAside().isEmpty())
        text += QString("The damaged file has been kept as\n%1\n\n")
                    .arg(QDir::toNativeSeparators(m_writer.SetAside()));
    text += "The quiz, the piano and every setting work as before, but the answers of this run "
            "are not recorded. The Statistics window shows what was recorded before.";
    m_hooks.report(text);
}

bool CQuizRecorder::KeepDrillState(int level, const QByteArray& state) {
    return m_writer.KeepDrillState(level, state);
}

record::SQuizScore CQuizRecorder::ScoreOf(const CQASession& session) {
    return {QString::fromStdString(session.GetScoreLine()), session.Score(), session.Accuracy(),
            session.Efficiency()};
}

// The ids are cleared first, so when nothing is recorded, later events of this quiz cannot join
// the previous quiz.
void CQuizRecorder::OnQuizStarted(const CQASession& session) {
    m_questionId.reset();
    m_quizId.reset();
    if (!m_writer.IsRecording())
        return;
    const SContext context = m_hooks.context ? m_hooks.context() : SContext{};
    const std::int64_t now = m_hooks.now();
    // The notes chosen narrow only the questionnaires of levels 0 to 3.
    QStringList practised;
    const quiz::PitchClasses notes = session.PracticeOptions().notes;
    // The notes are listed as pitch-class numbers joined by spaces, as {0, 4, 7} gives "0 4 7".
    // The list is empty when every note is chosen, at levels not answered on the piano, and in a
    // drill.
    if (!notes.all() && session.Level().AnsweredOnPiano() && !session.HasQuestionSource())
        for (int pc = 0; pc < 12; ++pc)
            if (notes.test(std::size_t(pc)))
                practised << QString::number(pc);
    m_handedAt->store(now);
    m_quizId =
        m_writer.BeginQuiz({now, UtcOffsetAt(now), session.Level().Number(), context.mode,
                            context.instrument, context.outputDevice, session.QuestionCount(),
                            session.HasQuestionSource(), context.context, practised.join(' ')});
}

// The attempts and timing restart with each question, even when none is recorded.
void CQuizRecorder::OnQuestionAsked(const CQASession& session) {
    m_questionId.reset();
    m_attempts = 0;
    m_timing.NewQuestion();
    if (!m_quizId || session.CurrentIndex() < 0 ||
        static_cast<std::size_t>(session.CurrentIndex()) >= session.Questions().size())
        return;
    m_questionNumber = session.CurrentIndex() + 1;
    const auto current = static_cast<std::size_t>(session.CurrentIndex());
    m_asked = NotesOf(session.Questions()[current]);
    // A name is kept only when the session has a candidate for this question; otherwise it stays
    // empty.
    m_askedName =
        current < session.Candidates().size()
            ? CandidateName(session, static_cast<long long>(session.Candidates()[current]))
            : QString();
    m_questionId = m_writer.AddQuestion(*m_quizId, m_questionNumber, m_asked, m_askedName);
}

void CQuizRecorder::OnQuestionPlayed(const CQASession&) {
    m_timing.Played(m_hooks.now());
}

void CQuizRecorder::OnAnswerSubmitted(const CQASession&) {
    m_timing.Submitted(m_hooks.now());
}

void CQuizRecorder::OnAnswerJudged(const CQASession& session, bool right) {
    // An answer judged between questions belongs to none that was asked.
    if (!m_quizId || !m_questionId || session.CurrentIndex() + 1 != m_questionNumber)
        return;
    record::SAttempt attempt;
    attempt.questionId = *m_questionId;
    // Attempts are numbered from 1 within each question.
    attempt.attempt = ++m_attempts;
    // The moment of Submit; the judging follows at the next tick.
    const CAnswerTiming::SAnswer timing = m_timing.Judged(m_hooks.now());
    attempt.answeredAt = timing.at;
    attempt.seconds = timing.seconds;
    attempt.asked = m_asked;
    attempt.answer = NotesOf(session.Answer());
    attempt.askedName = m_askedName;
    if (!m_askedName.isEmpty())
        attempt.answerName = CandidateName(session, session.Chosen());
    attempt.right = right;
    attempt.replays = static_cast<int>(session.Replays());
    attempt.retries = static_cast<int>(session.Retries());
    // The writer's clock moves to the moment of Submit, which dates this attempt.
    m_handedAt->store(timing.at);
    // Told through recorded once it is in the file.
    m_writer.AddAttempt(*m_quizId, attempt, ScoreOf(session));
}

// The ids are cleared even when no quiz was begun, so nothing later joins this one.
void CQuizRecorder::OnQuizEnded(const CQASession& session, bool /*complete*/) {
    if (m_quizId) {
        const std::int64_t now = m_hooks.now();
        m_handedAt->store(now);
        m_writer.EndQuiz(*m_quizId, now, ScoreOf(session));
    }
    m_quizId.reset();
    m_questionId.reset();
}
