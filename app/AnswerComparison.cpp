/*
 * Sets the learner's answer beside the question. Update follows the session: it shows or clears
 * the piano marks and the comparison text, and it offers the Compare link. Compare queues the
 * notes to sound as steps, and a single-shot timer walks through them at one step per period.
 * m_sounding holds the note that is on, so each step, and StopSounding, can release it and unlight
 * its key first. The link's words also serve as state: Compare does nothing unless the link shows
 * kCompare.
 */
#include "AnswerComparison.h"

#include "Choices.h"
#include "LinkLabel.h"
#include "QuizPresenter.h"
#include "SoundDesk.h"
#include "music/NoteNames.h"
#include "piano/MIDIKeyboard.h"
#include "quiz/PlaybackLink.h"
#include "quiz/QASession.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace {

constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kVelocity = 127;

// Names each note in the given spelling and joins them with single blanks; an empty question gives
// an empty string.
QString Spelt(const music::Spelling& spelling, const quiz::Question& notes) {
    QStringList names;
    for (quiz::Note note : notes)
        names << QString::fromStdString(music::NoteText(spelling, note));
    return names.join(' ');
}

} // namespace

CAnswerComparison::CAnswerComparison(CLinkLabel& compareLink, CQASession& session,
                                     CQuizPresenter& quiz, CMIDIKeyboard& piano, CChoices& choices,
                                     CSoundDesk& desk, CPlaybackLink& link, QObject* parent)
    : QObject(parent), m_compareLink(compareLink), m_session(session), m_quiz(quiz), m_piano(piano),
      m_choices(choices), m_desk(desk), m_link(link) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CAnswerComparison::NextStep);
    // A single blank is the link's hidden state, which ShowCompareLink also uses.
    m_compareLink.SetLinkText(" ");
    // A change of naming or Sa respells a comparison already on show.
    choices.Follow({CChoices::Choice::Naming, CChoices::Choice::Sa}, this, [this] {
        if (m_shown)
            m_quiz.ShowComparison(Text());
    });
}

QString CAnswerComparison::Text() const {
    const quiz::Question* question = m_session.CurrentQuestion();
    if (question == nullptr)
        return {};
    const music::Spelling spelling = m_choices.Spelling();
    return QString("You played %1; the question was %2")
        .arg(Spelt(spelling, m_session.Answer()), Spelt(spelling, *question));
}

void CAnswerComparison::Update() {
    // over also requires a current question, because Show dereferences it.
    const bool over = m_session.IsQuestionOver() && m_session.CurrentQuestion() != nullptr;
    // A question sounding again, or the next one, silences a comparison still under way.
    if (m_session.State() == SessionState::Playing ||
        m_session.State() == SessionState::PreparingQuestion || (!over && m_shown))
        StopSounding();
    if (over && !m_shown)
        Show();
    else if (!over && m_shown)
        Clear();
    if (m_shown)
        m_quiz.ShowComparison(Text());
    // Compare is offered once the question is over, or while an answer with at least one note
    // waits to be judged.
    const bool answerInHand =
        m_session.State() == SessionState::AnswerPending && !m_session.Answer().empty();
    ShowCompareLink(over || answerInHand);
}

void CAnswerComparison::ShowCompareLink(bool offered) {
    const QString text = offered ? kCompare : " ";
    if (m_compareLink.LinkText() != text)
        m_compareLink.SetLinkText(text);
}

void CAnswerComparison::Show() {
    m_shown = true;
    const quiz::Question& question = *m_session.CurrentQuestion();
    const quiz::Question& answer = m_session.Answer();
    // An asked note is Right if it was played and Missing if not; a played note that was not asked
    // is Wrong. Example: asked F G and played F# G gives F Missing, G Right and F# Wrong.
    std::map<unsigned char, piano::KeyMark> marks;
    for (quiz::Note note : question)
        marks[note] = std::ranges::find(answer, note) != answer.end() ? piano::KeyMark::Right
                                                                      : piano::KeyMark::Missing;
    for (quiz::Note note : answer)
        if (std::ranges::find(question, note) == question.end())
            marks[note] = piano::KeyMark::Wrong;
    m_piano.SetKeyMarks(marks);
    m_quiz.ShowComparison(Text());
}

void CAnswerComparison::Clear() {
    m_shown = false;
    m_piano.SetKeyMarks({});
    m_quiz.HideComparison();
}

void CAnswerComparison::Compare() {
    const quiz::Question* question = m_session.CurrentQuestion();
    if (question == nullptr || m_compareLink.LinkText() != kCompare)
        return;
    const bool over = m_session.IsQuestionOver();
    // A Compare that counts as a replay rescores at once and shows the new score.
    if (m_session.CountComparison()) {
        m_session.ComputeScore();
        m_quiz.ShowScore();
    }
    // Whatever the question player sounds gives way.
    m_link.m_evtStop.Set();
    StopSounding();
    m_steps.clear();
    // A right answer is the question: it is heard once.
    if (!(over && m_session.IsAnswerRight())) {
        for (quiz::Note note : m_session.Answer())
            m_steps.push_back({note, true});
        m_steps.push_back({});
    }
    // Before the question is over its keys stay dark: the learner hears it as in a replay.
    for (quiz::Note note : *question)
        m_steps.push_back({note, over});
    m_next = 0;
    NextStep();
    m_piano.setFocus();
}

void CAnswerComparison::NextStep() {
    // Releases the note of the previous step and unlights its key if it was lit.
    if (m_sounding >= 0) {
        const auto note = static_cast<std::uint8_t>(m_sounding);
        m_desk.SendNote(kNoteOff, note, 0);
        if (m_soundingLit)
            m_piano.LightKey(note, m_piano.GetNoteColor(), false);
        m_sounding = -1;
    }
    if (m_next >= m_steps.size())
        return;
    const SStep step = m_steps[m_next++];
    if (step.note >= 0) {
        const auto note = static_cast<std::uint8_t>(step.note);
        m_sounding = step.note;
        m_soundingLit = step.lit;
        if (step.lit)
            m_piano.LightKey(note, m_piano.GetNoteColor(), true);
        m_desk.SendNote(kNoteOn, note, kVelocity);
    }
    // The timer restarts after a pause and after the last note too, so the last note is released
    // one period later.
    m_timer.start(m_period);
}

void CAnswerComparison::StopSounding() {
    m_timer.stop();
    m_steps.clear();
    m_next = 0;
    // With the steps cleared, NextStep only releases the held note and does not restart the timer.
    NextStep(); // ends the note held, if any
}
