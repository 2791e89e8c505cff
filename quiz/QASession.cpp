/*
 * Drives one test through the session states: Step dispatches on m_state to one handler per state,
 * and each handler sets the status and instruction texts, may move to another state, and may pause
 * so the owner stops stepping. Commands such as Start, Submit, OnEnter and ReplayQuestion move the
 * machine with MoveTo, which also lifts the pause. The end of the session's own playback, reported
 * through OnPlayed, moves Playing on to Played. Questions come from the generator when the test
 * starts, or one by one from a question source, and observers hear of each milestone in the order
 * they were added.
 */
#include "QASession.h"

#include "FeedbackTexts.h"
#include "QuestionGenerator.h"
#include "RagaTable.h"
#include "Score.h"

#include <cstdio>

namespace {
const char* const kAwaitingAnswer = "Awaiting Answer...";
}

// Delegates to the seeded constructor, so both share the subscription to the link's playback
// event.
CQASession::CQASession(CPlaybackLink& owner) : CQASession(owner, CRandomSource::TimeSeed()) {}

CQASession::CQASession(CPlaybackLink& owner, std::uint32_t seed)
    : m_pOwner(&owner), m_random(seed) {
    owner.m_evtPlayed.Subscribe(this, &CQASession::OnPlayed);
}

// Lifts the pause as well as changing state; SetState alone keeps whatever pause the current step
// set.
void CQASession::MoveTo(SessionState state) {
    SetState(state);
    m_bPaused = false;
}

const quiz::Question* CQASession::CurrentQuestion() const {
    // Checks against both the test's count and the questions held, since a source-driven test
    // holds only the questions drawn so far.
    if (m_nCurrent < 0 || m_nCurrent >= m_nQuestions ||
        static_cast<std::size_t>(m_nCurrent) >= m_vecQuestions.size())
        return nullptr;
    return &m_vecQuestions[static_cast<std::size_t>(m_nCurrent)];
}

void CQASession::Step() {
    switch (m_state) {
    case SessionState::Idle:
        return StepIdle();
    case SessionState::Starting:
        return StepStarting();
    case SessionState::Generating:
        return StepGenerating();
    case SessionState::PreparingQuestion:
        return StepPreparingQuestion();
    case SessionState::Playing:
        return StepPlaying();
    case SessionState::Played:
        return StepPlayed();
    case SessionState::AwaitingAnswer:
        return StepAwaitingAnswer();
    case SessionState::AnswerPending:
        return StepAnswerPending();
    case SessionState::Verifying:
        return StepVerifying();
    case SessionState::WrongAnswer:
        return StepWrongAnswer();
    case SessionState::RetryCheck:
        return StepRetryCheck();
    case SessionState::RightAnswer:
        return StepRightAnswer();
    default:
        return; // not a state: nothing to do
    }
}

void CQASession::StepIdle() {
    m_strInstructions = "Use the Piano below to practice the notes or the <i>Test | Start</i> "
                        "menu option to start a QA Session";
    m_strStatus = " - No active QA Session in progress - ";
    // Pausing here stops the owner's ticks until a command such as Start moves the session on.
    m_bPaused = true;
}

void CQASession::StepStarting() {
    m_strStatus = "Preparing Questionnaire ... ";
    m_strInstructions = " ";
    // The next tick builds the questionnaire, so this status shows for one step first.
    SetState(SessionState::Generating);
}

void CQASession::StepGenerating() {
    // Reset first: BuildQuestionnaire returns without setting the count when the level has no
    // question set, and a count of 0 makes the next step end the test at once.
    m_nQuestions = 0;
    BuildQuestionnaire();
    m_nScore = 0;
    m_dAccuracy = 1.0;
    m_dEfficiency = 1.0;
    m_bFirstQuestion = true;
    m_nCurrent = -1;
    m_vecAccuracy.clear();
    m_vecEfficiency.clear();
    SetState(SessionState::PreparingQuestion);
    // Observers hear of a start only when there is a question to ask; an empty questionnaire still
    // ends with OnQuizEnded on the next step.
    if (m_nQuestions > 0)
        TellObservers([this](CQuizObserver& o) { o.OnQuizStarted(*this); });
}

void CQASession::StepPreparingQuestion() {
    m_strStatus = m_bFirstQuestion ? "Preparing the Question ..." : "Preparing Next Question ...";
    m_strInstructions.clear();
    // Every per-question count is reset here and m_nCurrent moves on; it starts at -1, so the
    // first pass lands on 0.
    m_vecAnswer.clear();
    m_nChosen = -1;
    m_end = QuestionEnd::Open;
    ++m_nCurrent;
    m_nRetries = 0;
    m_nReplays = 0;
    m_nKeyPresses = 0;
    // A source chooses each question now, from the answers given so far.
    if (m_pSource != nullptr && m_nCurrent < m_nQuestions &&
        m_vecQuestions.size() <= static_cast<std::size_t>(m_nCurrent))
        m_vecQuestions.push_back(m_pSource->Next());
    if (m_nCurrent < m_nQuestions) {
        SetState(SessionState::Playing);
        m_bFirstQuestion = false;
        return;
    }
    // Past the last question the test is over, and the source is released before observers and
    // TestComplete handlers run.
    m_strStatus = "Test Complete";
    m_strInstructions = "No more questions";
    MoveTo(SessionState::Idle);
    m_pSource = nullptr;
    TellObservers([this](CQuizObserver& o) { o.OnQuizEnded(*this, true); });
    Tamsu::CEventHandlerArgs args;
    m_evtTestComplete.Raise(this, &args);
}

void CQASession::StepPlaying() {
    const quiz::Question* question = CurrentQuestion();
    if (question == nullptr) {
        // Only a replay or retry outside a running test gets here: with nothing to sound,
        // waiting for the end of a playback would wait forever.
        MoveTo(SessionState::Idle);
        return;
    }
    m_strStatus = "Playing the Notes ... Listen carefully !!";
    // A retry or a replay sounds the question again. The first sounding goes through
    // RequestQuestion with its index and later ones through RequestPlay, and only the first tells
    // observers OnQuestionAsked.
    const char* prefix = (m_nRetries > 0 || m_nReplays > 0) ? "Replaying " : "";
    char text[64];
    // For example, the first sounding of the third of 25 questions reads "Question: 3/25".
    std::snprintf(text, sizeof text, "%sQuestion: %d/%d", prefix, m_nCurrent + 1, m_nQuestions);
    m_strInstructions = text;
    // The request's id is kept so OnPlayed can recognise the end of this playback and no other.
    m_playback = *prefix == '\0' ? m_pOwner->RequestQuestion(*question, m_nCurrent)
                                  : m_pOwner->RequestPlay(*question);
    // Paused until that playback ends; OnPlayed then resumes the steps.
    m_bPaused = true;
    if (*prefix == '\0')
        TellObservers([this](CQuizObserver& o) { o.OnQuestionAsked(*this); });
}

void CQASession::StepPlayed() {
    // Notes played while the question sounded already make an answer, so that case skips the
    // awaiting state.
    if (m_vecAnswer.empty()) {
        SetState(SessionState::AwaitingAnswer);
        // Blink restarts at 0 and the awaiting step runs at once, so the blank phase shows now
        // rather than a tick later.
        m_nBlink = 0;
        StepAwaitingAnswer();
        return;
    }
    m_strStatus = "  Submit the Answer..";
    SetState(SessionState::AnswerPending);
    m_strInstructions = CFeedbackTexts::AlterText(m_nLevel);
    m_bPaused = true;
}

void CQASession::StepAwaitingAnswer() {
    // Blinks with the tick, starting blank.
    m_strStatus = (m_nBlink % 2 != 0) ? kAwaitingAnswer : "";
    m_strInstructions = CFeedbackTexts::AnswerText(m_nLevel);
    ++m_nBlink;
}

std::string CQASession::GetSteadyStatus() const {
    // While awaiting, m_strStatus alternates with a blank; the steady text is the constant one.
    return m_state == SessionState::AwaitingAnswer ? kAwaitingAnswer : m_strStatus;
}

void CQASession::StepAnswerPending() {
    m_strStatus = "  Submit the Answer..";
    m_strInstructions = CFeedbackTexts::AlterText(m_nLevel);
    // Paused until Submit, called directly or through Enter.
    m_bPaused = true;
}

void CQASession::StepVerifying() {
    m_strStatus = "Verifying the Answer...";
    m_strInstructions.clear();
    // Judged before the state changes. The tick count restarts at 0, so a verdict shown without
    // waiting lasts the same three steps whichever verdict it is.
    const bool right = IsAnswerRight();
    m_nTicks = 0;
    SetState(right ? SessionState::RightAnswer : SessionState::WrongAnswer);
    // The message index is drawn from the session's random source, so a fixed seed gives fixed
    // messages.
    m_nMessage = quiz::MessageIndex(m_random.Next());
    if (right) {
        ++m_nScore;
        // A question already over (ran out or answer played) still scores the right answer but
        // keeps the end it had.
        if (m_end == QuestionEnd::Open)
            m_end = QuestionEnd::Right;
    }
    TellObservers([this, right](CQuizObserver& o) { o.OnAnswerJudged(*this, right); });
}

void CQASession::StepWrongAnswer() {
    m_strStatus = "Wrong Answer...";
    m_strInstructions = CFeedbackTexts::WrongAnswer(m_nMessage);
    // Waiting: paused until Enter, which moves to RetryCheck.
    if (m_bWaitBeforeRetry) {
        m_bPaused = true;
        m_strInstructions += "<br/><p>Press <i>Enter</i> to Retry a new answer..</p>";
        return;
    }
    // Without waiting the verdict stays for three steps.
    if (m_nTicks >= 2)
        MoveTo(SessionState::RetryCheck);
    ++m_nTicks;
}

void CQASession::StepRetryCheck() {
    m_strStatus = "Verifiying Retry options...";
    m_strInstructions = " ";
    // Once the learner has heard the answer beside the question, a retry would only copy it.
    if (m_nRetries < 9 && m_end == QuestionEnd::Open) {
        // Up to nine retries: while m_nRetries counts 0 to 8 the question is sounded again, and
        // the tenth check gives up.
        SetState(SessionState::Playing);
    } else {
        m_strStatus = "Run out of Retries";
        m_strInstructions =
            "No more retries possible...<br/><p>Press <i>Enter</i> to go to next question..</p>";
        // Paused in RightAnswer, so Enter goes on to the next question, as it does after a right
        // answer.
        m_bPaused = true;
        SetState(SessionState::RightAnswer);
        if (m_end == QuestionEnd::Open)
            m_end = QuestionEnd::RanOut;
    }
    // Counted in both branches, so Retries also counts the check that ran out.
    ++m_nRetries;
}

void CQASession::StepRightAnswer() {
    m_strStatus = "Right Answer...";
    m_strInstructions = CFeedbackTexts::RightAnswer(m_nMessage);
    // As with a wrong answer: waiting pauses for Enter; otherwise the verdict shows for three
    // steps and then the next question starts.
    if (m_bWaitBeforeNewQuestion) {
        m_bPaused = true;
        m_strInstructions += "<br/><p>Press <i>Enter</i> when ready to goto next question..</p>";
        return;
    }
    if (m_nTicks >= 2)
        MoveTo(SessionState::PreparingQuestion);
    ++m_nTicks;
}

void CQASession::OnPlayed(const Tamsu::CEventSource*, Tamsu::CEventHandlerArgs* args) {
    // Only the end of the question's own playback moves the test on. An end handed over late
    // (the learner's answer, or an earlier sounding of the question) must not: the question
    // would not be sounded again although the test went on as if it had been.
    if (m_state == SessionState::Playing && m_playback != 0 &&
        CPlayedArgs::Of(args) == m_playback) {
        MoveTo(SessionState::Played);
        TellObservers([this](CQuizObserver& o) { o.OnQuestionPlayed(*this); });
    }
}

void CQASession::Start() {
    m_pSource = nullptr;
    m_end = QuestionEnd::Open;
    // MoveTo lifts the pause left by Idle, so the owner's next tick runs Starting.
    MoveTo(SessionState::Starting);
}

void CQASession::StartWith(CQuestionSource& source) {
    Start();
    // Set after Start, because Start clears the source.
    m_pSource = &source;
}

void CQASession::AddObserver(CQuizObserver* observer) {
    m_observers.push_back(observer);
}

void CQASession::RemoveObserver(CQuizObserver* observer) {
    std::erase(m_observers, observer);
}

void CQASession::Stop() {
    // Read before the move, so observers hear OnQuizEnded(false) only when a test was running.
    const bool running = m_state != SessionState::Idle;
    MoveTo(SessionState::Idle);
    m_end = QuestionEnd::Open;
    m_pSource = nullptr;
    if (running)
        TellObservers([this](CQuizObserver& o) { o.OnQuizEnded(*this, false); });
}

void CQASession::Submit() {
    // Moves whatever the state; Verifying judges whatever answer is held.
    MoveTo(SessionState::Verifying);
    TellObservers([this](CQuizObserver& o) { o.OnAnswerSubmitted(*this); });
}

void CQASession::NextQuestion() {
    MoveTo(SessionState::PreparingQuestion);
}

void CQASession::ReplayQuestion() {
    // Outside a test there is nothing to replay; inside one, the replay counts in the question's
    // efficiency entry.
    if (m_state == SessionState::Idle)
        return;
    ++m_nReplays;
    MoveTo(SessionState::Playing);
}

void CQASession::OnEnter() {
    // Enter acts only in the three states that wait for it; any other state ignores it.
    switch (m_state) {
    case SessionState::AnswerPending:
        Submit();
        break;
    case SessionState::WrongAnswer:
        MoveTo(SessionState::RetryCheck);
        break;
    case SessionState::RightAnswer:
        MoveTo(SessionState::PreparingQuestion);
        break;
    default:
        break;
    }
}

void CQASession::SetWaitBeforeRetry(bool wait) {
    m_bWaitBeforeRetry = wait;
    // Turning the wait off releases a wrong verdict held for Enter at once.
    if (!wait && m_state == SessionState::WrongAnswer)
        MoveTo(SessionState::RetryCheck);
}

void CQASession::SetWaitBeforeNewQuestion(bool wait) {
    m_bWaitBeforeNewQuestion = wait;
    // Likewise for a right verdict held for Enter.
    if (!wait && m_state == SessionState::RightAnswer)
        MoveTo(SessionState::PreparingQuestion);
}

void CQASession::AnswerHeard() {
    // Only a pending, non-empty answer in an open question ends it; a question already over keeps
    // its first end.
    if (m_state == SessionState::AnswerPending && !m_vecAnswer.empty() &&
        m_end == QuestionEnd::Open)
        m_end = QuestionEnd::AnswerPlayed;
}

bool CQASession::CountComparison() {
    // Nothing to count outside a test or once the question is over, when the comparison is free.
    if (m_state == SessionState::Idle || CurrentQuestion() == nullptr || IsQuestionOver())
        return false;
    ++m_nReplays;
    return true;
}

void CQASession::AddAnswerNote(quiz::Note note) {
    // The answer that was compared with the question stays as it was heard.
    if (IsQuestionOver())
        return;
    switch (music::Level(m_nLevel).Questions()) {
    case music::ItemSize::Single:
        // One-note questions: the latest note is the answer.
        m_vecAnswer.assign(1, note);
        break;
    case music::ItemSize::Multi:
        // The answer is the latest notes played, at most as many as the question has.
        if (const quiz::Question* question = CurrentQuestion()) {
            // For example, a three-note question with 60, 62, 64 held: playing 65 drops 60, giving
            // 62, 64, 65.
            if (!m_vecAnswer.empty() && m_vecAnswer.size() >= question->size())
                m_vecAnswer.erase(m_vecAnswer.begin());
            m_vecAnswer.push_back(note);
        }
        break;
    default:
        break; // answered elsewhere, not on the piano
    }
    // Every note counts as a key press, even when it replaces an earlier one.
    ++m_nKeyPresses;
    // SetState keeps the pause as it is, so a note played while paused does not restart the ticks.
    SetState(SessionState::AnswerPending);
}

void CQASession::ChooseCandidate(int chosen) {
    const quiz::Question* question = CurrentQuestion();
    if (question == nullptr || IsQuestionOver() || !music::Level(m_nLevel).IsScaleOrRaga())
        return;
    // An answer the table cannot build comes back empty, and then no candidate counts as chosen.
    m_vecAnswer = CRagaTable::Answer(m_nLevel, m_scaleOptions.allRagas, chosen, *question);
    m_nChosen = m_vecAnswer.empty() ? -1 : chosen;
    ++m_nKeyPresses;
    SetState(SessionState::AnswerPending);
}

bool CQASession::IsAnswerRight() const {
    const quiz::Question* question = CurrentQuestion();
    // The notes must match in number and order, so a group played in another order is wrong.
    return question != nullptr && m_vecAnswer == *question;
}

void CQASession::ComputeScore() {
    const quiz::Question* question = CurrentQuestion();
    if (m_state == SessionState::Idle || question == nullptr)
        return;
    // Each question asked gets its entries; one never scored before (possible only when
    // the owner skipped the refresh) enters as a fresh question does, with 1 and 1.
    const std::size_t entries = static_cast<std::size_t>(m_nCurrent) + 1;
    if (m_vecAccuracy.size() < entries)
        m_vecAccuracy.resize(entries, 1.0);
    if (m_vecEfficiency.size() < entries)
        m_vecEfficiency.resize(entries, 1.0);

    const std::size_t current = static_cast<std::size_t>(m_nCurrent);
    // The accuracy entry follows from the retries this question took.
    m_vecAccuracy[current] = quiz::ScoreFactor(m_nRetries);
    // A scale or raga is one answer, however many notes it sounds: a learner who tries more
    // than two choices loses efficiency as one who hunts on the piano does.
    const std::size_t notes =
        music::Level(m_nLevel).Questions() == music::ItemSize::Scale ? 1 : question->size();
    m_vecEfficiency[current] = quiz::EfficiencyEntry(m_nKeyPresses, notes, m_nReplays);
    // Both means run over every question asked so far, the current one included.
    m_dAccuracy = quiz::Mean(m_vecAccuracy);
    m_dEfficiency = quiz::Mean(m_vecEfficiency);
}

std::string CQASession::GetScoreLine() const {
    return quiz::FormatScoreLine(m_nScore, m_nQuestions, m_dAccuracy, m_dEfficiency);
}

void CQASession::BuildQuestionnaire() {
    // A source-driven test starts with no questions held; StepPreparingQuestion draws each in
    // turn, up to the source's count.
    if (m_pSource != nullptr) {
        m_vecQuestions.clear();
        m_nQuestions = m_pSource->Count();
        m_nCurrent = -1;
        return;
    }
    m_vecCandidates.clear();
    // Scale and raga levels return the questions and the candidate each one sounds, kept side by
    // side by index.
    if (music::Level(m_nLevel).IsScaleOrRaga()) {
        if (!CQuestionGenerator::HasQuestionSet(m_nLevel, m_scaleOptions))
            return;
        SScaleQuestionnaire built =
            CQuestionGenerator(m_random).BuildScales(m_nLevel, m_scaleOptions);
        m_vecQuestions = std::move(built.questions);
        m_vecCandidates = std::move(built.candidates);
        m_nQuestions = static_cast<int>(m_vecQuestions.size());
        m_nCurrent = -1;
        return;
    }
    if (!CQuestionGenerator::HasQuestionSet(m_nLevel))
        return;
    // Levels answered on the piano draw from the practice options' notes and length.
    m_vecQuestions = CQuestionGenerator(m_random).Build(m_nLevel, m_practice);
    m_nQuestions = static_cast<int>(m_vecQuestions.size());
    m_nCurrent = -1;
}
