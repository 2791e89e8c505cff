/*
 * Wires each learner choice to the piano, the sound desk or the quiz session through
 * CChoices::Follow, so each lambda reruns only when one of its listed choices is announced. Tuning
 * and drone go through ApplyTuning and ApplyDrone, which StartSound also calls. The drone follower
 * stays idle until StartSound sets m_soundStarted.
 */
#include "ChoiceFollowers.h"

#include "Choices.h"
#include "QuizPresenter.h"
#include "SoundDesk.h"
#include "piano/MIDIKeyboard.h"
#include "quiz/QASession.h"

CChoiceFollowers::CChoiceFollowers(CChoices& choices, CMIDIKeyboard& piano, CSoundDesk& desk,
                                   CQASession& session, CQuizPresenter& quiz)
    : m_choices(choices), m_piano(piano), m_desk(desk), m_session(session), m_quiz(quiz) {
    using Choice = CChoices::Choice;
    CChoices& c = m_choices;
    c.Follow({Choice::Naming, Choice::Sa}, this, [this] {
        // A screen reader names the piano's keys as the answer text spells the notes.
        m_piano.SetSpelling(m_choices.Spelling());
        // The tuning takes the spelling as well, so a change of naming or Sa also retunes.
        ApplyTuning();
    });
    c.Follow({Choice::ArrowKeys}, this,
             [this] { m_piano.SetArrowKeyNavigation(m_choices.ArrowKeys()); });
    c.Follow({Choice::ComputerKeys}, this,
             [this] { m_piano.SetShowComputerKeys(m_choices.ComputerKeys()); });
    c.Follow({Choice::NoteColor}, this, [this] { m_piano.SetNoteColor(m_choices.NoteColor()); });
    c.Follow({Choice::Octave}, this, [this] {
        if (m_piano.GetOctave() != m_choices.Octave())
            m_piano.SetOctave(static_cast<unsigned char>(m_choices.Octave()));
    });
    c.Follow({Choice::Sa, Choice::Drone}, this, [this] {
        // Before StartSound the drone is left alone; StartSound applies it once, and from then on
        // this follower does.
        if (m_soundStarted)
            ApplyDrone();
    });
    c.Follow({Choice::JustIntonation}, this, [this] { ApplyTuning(); });
    c.Follow({Choice::Instrument}, this, [this] { m_desk.SetProgram(m_choices.Instrument()); });
    c.Follow({Choice::Sa, Choice::AllRagas}, this, [this] {
        // A running quiz keeps the Sa and raga set it began with, so the candidates are refilled
        // only between quizzes.
        if (!m_quiz.IsRunning()) {
            m_session.SetScaleOptions({m_choices.Sa(), m_choices.AllRagas()});
            m_quiz.FillCandidates();
        }
    });
}

void CChoiceFollowers::StartSound() {
    ApplyTuning();
    ApplyDrone();
    m_soundStarted = true;
}

void CChoiceFollowers::ApplyTuning() {
    m_desk.SetJustIntonation(m_choices.JustIntonation(), m_choices.Spelling());
}

void CChoiceFollowers::ApplyDrone() {
    m_desk.SetDrone(m_choices.Drone(), m_choices.Sa());
}
