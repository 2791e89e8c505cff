/*
 * Drives the quiz area from the session. Each Tick first fits the widgets to the state the session
 * is in, then steps the session, then copies its status, instructions and steady status into the
 * window and the announcer. The learner's actions (links, Enter, raga list, piano notes) go to the
 * session, and most of them first stop any playback through the link's stop event. A link is taken
 * away by setting its text to kHidden. Its key then raises refused, which TellWhyNot answers in
 * words. Focus goes back to the piano after each action, so the keys keep playing notes.
 */
#include "QuizPresenter.h"

#include "AnswerText.h"
#include "Choices.h"
#include "LinkLabel.h"
#include "MessageArea.h"
#include "Speech.h"
#include "music/NoteNames.h"
#include "piano/MIDIKeyboard.h"
#include "piano/PianoKeyAccessible.h"
#include "quiz/PlaybackLink.h"
#include "quiz/QASession.h"
#include "quiz/RagaTable.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Each offered link is an anchor. kHidden, a single space, takes the link away while keeping its
// place in the form.
const QString kReplayQuestion = "<a>Replay Question</a>";
const QString kNextQuestion = "<a>Next Question</a>";
const QString kSubmit = "<a>Submit</a>";
const QString kPlayTheAnswer = "<a>Play the Answer</a>";
const QString kHidden = " ";

// The answer region and Submit, as laid out in the form, and while a comparison is shown: the
// region takes the row to the group's edge, and Submit (offered still after "Play the Answer")
// moves down beside Compare.
const QRect kAnswerPlace(231, 132, 130, 22);
// The comparison keeps the answer's place but widens it from 130 to 352, reaching x = 583. Submit
// moves 22 down, one row of the answer region, from (370, 132) to (392, 154).
const QRect kComparisonPlace(231, 132, 352, 22);
const QRect kSubmitPlace(370, 132, 46, 15);
const QRect kSubmitBesideCompare(392, 154, 46, 23);

// Compares the session's state with one state. Used wherever a branch depends on a single state.
bool Is(const CQASession& session, SessionState state) {
    return session.State() == state;
}

// Spoken for the learner's own actions, short, so they end before the notes they start.
const QString kSaidNextQuestion = "Next question.";
const QString kSaidReplay = "Replay.";
const QString kSaidPlayTheAnswer = "Your answer.";

// Turns the library's text into a QString. Used for the answer as shown and as spoken.
QString Spoken(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The radios are named in Carnatic naming here, whatever the naming chosen. Each follower lives as
// long as the window, which is passed as its context.
CQuizPresenter::CQuizPresenter(QMainWindow& window, const SWidgets& ui, CQASession& session,
                               CPlaybackLink& link, CMIDIKeyboard& piano, CChoices& choices)
    : m_window(window), m_ui(ui), m_session(session), m_link(link), m_piano(piano),
      m_choices(choices),
      m_announcer({ui.statusLine, ui.questionGroup, ui.answerText, ui.scoreLine, ui.messageArea}) {
    QRadioButton* radios[] = {m_ui.level0Radio, m_ui.level1Radio, m_ui.level2Radio,
                              m_ui.level3Radio, m_ui.scaleRagaRadio};
    // The array holds five radios, so music::Level::kRadios must not exceed five.
    for (int radio = 0; radio < music::Level::kRadios; ++radio) {
        const std::string_view name = music::Level::OfRadio(radio, music::Naming::Carnatic).Name();
        radios[radio]->setText(QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    using Choice = CChoices::Choice;
    choices.Follow({Choice::Level}, &window, [this] { ShowLevel(); });
    choices.Follow({Choice::WaitBeforeRetry}, &window,
                   [this] { m_session.SetWaitBeforeRetry(m_choices.WaitBeforeRetry()); });
    choices.Follow({Choice::WaitBeforeNewQuestion}, &window, [this] {
        m_session.SetWaitBeforeNewQuestion(m_choices.WaitBeforeNewQuestion());
    });
    // A change of naming or Sa respells the answer only while a quiz runs; when idle the answer
    // region shows "-".
    choices.Follow({Choice::Naming, Choice::Sa}, &window, [this] {
        if (IsRunning())
            ShowAnswer();
    });
    // A link's key pressed while the link is hidden: the sighted learner sees why nothing
    // happens, so the learner who listens is told.
    for (CLinkLabel* link :
         {m_ui.replayQuestionLink, m_ui.playAnswerLink, m_ui.submitLink, m_ui.nextQuestionLink})
        QObject::connect(link, &CLinkLabel::refused, &window, [this] { TellWhyNot(); });
}

// Answers a refused link key with what the current state allows. States with no case of their own
// get the playing message.
void CQuizPresenter::TellWhyNot() {
    switch (m_session.State()) {
    case SessionState::Idle:
        m_announcer.Say("No quiz running.");
        break;
    case SessionState::AwaitingAnswer:
        m_announcer.Say("No answer yet.");
        break;
    case SessionState::AnswerPending:
        m_announcer.Say("Your answer is playing.");
        break;
    case SessionState::WrongAnswer:
        m_announcer.Say("Answer judged. Press Enter to retry.");
        break;
    case SessionState::RightAnswer:
        m_announcer.Say("Answer judged. Press Enter for the next question.");
        break;
    case SessionState::Verifying:
    case SessionState::RetryCheck:
        m_announcer.Say("Wait.");
        break;
    default:
        m_announcer.Say("Wait: the question is being played.");
        break;
    }
}

bool CQuizPresenter::IsRunning() const {
    return !Is(m_session, SessionState::Idle);
}

// While paused, nothing is shown and the session is not stepped, so the quiz stands still.
void CQuizPresenter::Tick() {
    if (m_session.IsPaused())
        return;
    switch (m_session.State()) {
    case SessionState::PreparingQuestion:
        // A new question starts blank: no answer, no raga chosen, the list closed and no links.
        // The score is recomputed for the question count so far.
        m_ui.answerText->setText("-");
        m_ui.ragaList->setCurrentIndex(-1);
        HideLinks();
        m_ui.ragaList->setEnabled(false);
        m_session.ComputeScore();
        ShowScore();
        break;
    case SessionState::Playing:
        HideLinks();
        m_ui.ragaList->setEnabled(false);
        // A replay or retry keeps the caption of the question it repeats.
        if (m_session.Answer().empty())
            ShowQuestionCaption();
        m_session.ComputeScore();
        ShowScore();
        break;
    // Replay and Next are offered once the question has been heard. Submit and Play the Answer are
    // offered only when an answer is kept, as after a retry.
    case SessionState::Played:
        m_ui.replayQuestionLink->SetLinkText(kReplayQuestion);
        m_ui.nextQuestionLink->SetLinkText(kNextQuestion);
        m_ui.ragaList->setEnabled(true);
        if (!m_session.Answer().empty()) {
            m_ui.submitLink->SetLinkText(kSubmit);
            m_ui.playAnswerLink->SetLinkText(kPlayTheAnswer);
        }
        break;
    case SessionState::WrongAnswer:
    case SessionState::RightAnswer:
        ShowScore();
        break;
    default:
        break;
    }

    // Stepped after the widgets are set, so this tick shows the state the step leaves only in the
    // status and messages below.
    m_session.Step();

    // The status line and the title show the status as it is now, blink included. The announcer
    // gets the steady status, so a blink is never spoken.
    const QString status = QString::fromStdString(m_session.GetStatus());
    m_ui.statusLine->setText(status);
    m_window.setWindowTitle("Harmovo: " + status);
    m_ui.messageArea->SetHtml(QString::fromStdString(m_session.GetInstructions()));
    m_announcer.SetStatus(QString::fromStdString(m_session.GetSteadyStatus()));
}

// The levels are locked and the list filled even when the tick is not running. Only the quiz
// itself waits for the tick.
void CQuizPresenter::Start(bool tickRunning, CQuestionSource* source) {
    for (QRadioButton* radio : {m_ui.level0Radio, m_ui.level1Radio, m_ui.level2Radio,
                                m_ui.level3Radio, m_ui.scaleRagaRadio})
        radio->setEnabled(false);
    FillCandidates();
    if (!tickRunning)
        return;
    // The mid-octave levels ask around middle C: put Z on note 60.
    if (m_session.Level().IsMidOctave())
        m_piano.SetOctave(2);
    m_ui.actionStop->setEnabled(true);
    m_ui.actionStart->setEnabled(false);
    m_ui.actionDrill->setEnabled(false);
    if (source != nullptr)
        m_session.StartWith(*source);
    else
        m_session.Start();
    FocusPiano();
}

// The playback is stopped before the session, and the session is stopped before EnableDrill.
// EnableDrill reads IsRunning, which is true until the session is Idle.
void CQuizPresenter::Stop() {
    m_link.m_evtStop.Set();
    m_ui.actionStart->setEnabled(true);
    m_ui.actionStop->setEnabled(false);
    m_session.Stop();
    EnableDrill();
    for (QRadioButton* radio : {m_ui.level0Radio, m_ui.level1Radio, m_ui.level2Radio,
                                m_ui.level3Radio, m_ui.scaleRagaRadio})
        radio->setEnabled(true);
    m_ui.answerText->setText("-");
    m_ui.ragaList->setCurrentIndex(-1);
    HideLinks();
    m_ui.ragaList->setEnabled(false);
    m_ui.questionGroup->setTitle("Question");
    m_announcer.Refresh();
    FocusPiano();
}

// Radio 4 is read under the naming chosen now, so the same radio may stand for ragas or for
// scales.
void CQuizPresenter::ChooseLevelRadio(int radio) {
    const music::Level level = music::Level::OfRadio(radio, m_choices.Naming());
    m_choices.SetLevel(level);
    m_announcer.Say(speech::LevelName(level.Name()));
    FocusPiano();
}

void CQuizPresenter::ShowLevel() {
    const music::Level level = m_choices.Level();
    m_session.SetLevel(level);
    EnableDrill();
    QRadioButton* radios[] = {m_ui.level0Radio, m_ui.level1Radio, m_ui.level2Radio,
                              m_ui.level3Radio, m_ui.scaleRagaRadio};
    // A level with no radio (Radio() outside 0..kRadios-1) leaves the radios as they were.
    if (const int radio = level.Radio(); radio >= 0 && radio < music::Level::kRadios)
        radios[radio]->setChecked(true);
    m_ui.ragaList->setVisible(level.IsScaleOrRaga());
    m_ui.answerText->setVisible(!level.IsScaleOrRaga());
    // The list is chosen from once a question has been played, not before.
    if (!IsRunning())
        m_ui.ragaList->setEnabled(false);
    FillCandidates();
}

// With the signals blocked, clearing and refilling the list does not report a selection. The
// selection ends at -1, none chosen.
void CQuizPresenter::FillCandidates() {
    // At the note levels the hidden list keeps the ragas, as the window first shows them.
    const music::Level level = m_session.Level().IsScaleOrRaga()
                                   ? m_session.Level()
                                   : music::Level::ScaleRaga(music::Naming::Carnatic);
    const QSignalBlocker quiet(m_ui.ragaList);
    m_ui.ragaList->clear();
    for (const SScaleEntry& entry :
         CRagaTable::Candidates(level, m_session.ScaleOptions().allRagas))
        m_ui.ragaList->addItem(QString::fromUtf8(entry.name.data(), qsizetype(entry.name.size())));
    m_ui.ragaList->setCurrentIndex(-1);
}

void CQuizPresenter::EnableDrill() {
    m_ui.actionDrill->setEnabled(!IsRunning() && m_session.Level().IsDrillable());
}

// A choice from the list counts only at the scale or raga level and only while an answer is
// awaited or pending. In those cases it offers Submit and Play the Answer and updates the score.
// Otherwise it only returns focus to the piano.
void CQuizPresenter::OnRagaSelected() {
    if (m_session.Level().IsScaleOrRaga() && (Is(m_session, SessionState::AwaitingAnswer) ||
                                              Is(m_session, SessionState::AnswerPending))) {
        m_ui.submitLink->SetLinkText(kSubmit);
        m_ui.playAnswerLink->SetLinkText(kPlayTheAnswer);
        m_session.ChooseCandidate(m_ui.ragaList->currentIndex());
        m_session.ComputeScore();
        ShowScore();
    }
    FocusPiano();
}

// Submit stops any playback, then hides Submit, Play the Answer and Replay. Only Next Question
// stays as it was.
void CQuizPresenter::Submit() {
    m_link.m_evtStop.Set();
    m_session.Submit();
    m_ui.submitLink->SetLinkText(kHidden);
    m_ui.playAnswerLink->SetLinkText(kHidden);
    m_ui.replayQuestionLink->SetLinkText(kHidden);
    m_ui.ragaList->setEnabled(false);
    FocusPiano();
}

// The playback is stopped even when no quiz runs. The replay is announced before it starts, so the
// short word ends before the notes.
void CQuizPresenter::ReplayQuestion() {
    m_link.m_evtStop.Set();
    if (IsRunning()) {
        m_announcer.Say(kSaidReplay);
        m_session.ReplayQuestion();
        m_session.ComputeScore();
        ShowScore();
    }
    FocusPiano();
}

// The session is told even when idle; only the spoken word depends on a running quiz.
void CQuizPresenter::NextQuestion() {
    m_link.m_evtStop.Set();
    if (IsRunning())
        m_announcer.Say(kSaidNextQuestion);
    m_session.NextQuestion();
    FocusPiano();
}

void CQuizPresenter::PlayAnswer() {
    // Plain text without an anchor: the link stays visible but is not offered while the answer
    // plays. OnPlayed restores it.
    m_ui.playAnswerLink->SetLinkText("Play the Answer");
    m_announcer.Say(kSaidPlayTheAnswer);
    // The number RequestPlay returns lets OnPlayed tell this playback's end from the end of any
    // other.
    m_answerPlayback = m_link.RequestPlay(m_session.Answer());
    FocusPiano();
}

void CQuizPresenter::OnPlayed(std::uint64_t playback) {
    // Only the end of the latest answer playback, while the answer is still pending, marks the
    // answer heard. Ends of the question's playbacks are ignored here.
    if (playback == m_answerPlayback && Is(m_session, SessionState::AnswerPending)) {
        m_ui.playAnswerLink->SetLinkText(kPlayTheAnswer);
        m_session.AnswerHeard();
    }
    FocusPiano();
}

// With an answer pending, Enter submits through the presenter, so playback stops and the links are
// hidden as for the Submit link.
void CQuizPresenter::OnEnter() {
    if (Is(m_session, SessionState::AnswerPending))
        Submit();
    else
        m_session.OnEnter();
}

void CQuizPresenter::OnNotePlayed(std::uint8_t note) {
    // The key lights for the eye; the ear gets its name, once for each note-on. The key with
    // the focus mark, where the screen reader is, also says it went down, in the same words:
    // Orca speaks no state or description change of a key (Qt's bridge sends it no text),
    // and one utterance a note keeps a chord from doubling its speech.
    QString words = Spoken(music::SpokenNoteText(m_choices.Spelling(), note));
    // FocusedKey counts from the lowest key. With GetLowNote() 48, note 60 matches focused key 12.
    if (m_piano.hasFocus() && m_piano.FocusedKey() >= 0 &&
        m_piano.FocusedKey() == int(note) - int(m_piano.GetLowNote()))
        words += ", " + CPianoKeyAccessible::kPressed;
    m_announcer.Say(words);
    // Once the question is over a key only sounds: the learner explores.
    if (!m_session.Level().AnsweredOnPiano() || m_session.IsQuestionOver())
        return;
    // The first note of an answer offers Submit and Play the Answer. Notes in any state other than
    // awaiting or pending are not added.
    if (Is(m_session, SessionState::AwaitingAnswer)) {
        m_ui.submitLink->SetLinkText(kSubmit);
        m_ui.playAnswerLink->SetLinkText(kPlayTheAnswer);
    } else if (!Is(m_session, SessionState::AnswerPending)) {
        return;
    }
    m_session.AddAnswerNote(note);
    ShowAnswer();
}

// The score is recomputed when a key is released, not when it is pressed.
void CQuizPresenter::OnNoteReleased() {
    if (IsRunning()) {
        m_session.ComputeScore();
        ShowScore();
    }
}

// The window shows the answer's symbols, and the announcer reads the spoken form for as long as
// those symbols stay shown.
void CQuizPresenter::ShowAnswer() {
    const QString shown = Spoken(music::AnswerText(m_choices.Spelling(), m_session.Answer()));
    m_ui.answerText->setText(shown);
    m_announcer.SetAnswer(
        shown, Spoken(music::SpokenAnswerText(m_choices.Spelling(), m_session.Answer())));
}

// The answer region is placed before its text is set, so the wide text is laid out in the wide
// region.
void CQuizPresenter::ShowComparison(const QString& text) {
    m_ui.answerText->setGeometry(kComparisonPlace);
    m_ui.submitLink->setGeometry(kSubmitBesideCompare);
    m_ui.answerText->setText(text);
}

void CQuizPresenter::HideComparison() {
    m_ui.answerText->setGeometry(kAnswerPlace);
    m_ui.submitLink->setGeometry(kSubmitPlace);
}

// The announcer is refreshed so the Results region reads the new score.
void CQuizPresenter::ShowScore() {
    m_ui.scoreLine->setText(QString::fromStdString(m_session.GetScoreLine()));
    m_announcer.Refresh();
}

void CQuizPresenter::ShowLastScore(const QString& score) {
    m_ui.scoreLine->setText("Last " + score);
    m_announcer.Refresh();
}

void CQuizPresenter::HideLinks() {
    for (CLinkLabel* link :
         {m_ui.replayQuestionLink, m_ui.playAnswerLink, m_ui.submitLink, m_ui.nextQuestionLink})
        link->SetLinkText(kHidden);
}

// CurrentIndex counts from 0. Index 2 of 10 questions shows "Question 3/10".
void CQuizPresenter::ShowQuestionCaption() {
    const QString caption =
        QString("Question %1/%2").arg(m_session.CurrentIndex() + 1).arg(m_session.QuestionCount());
    m_ui.questionGroup->setTitle(m_session.HasQuestionSource() ? "Weak Notes Drill: " + caption
                                                               : caption);
}

void CQuizPresenter::FocusPiano() {
    m_piano.setFocus();
}
