#pragma once
// Test | "Drill Weak Notes" from command to start: asks the drill for the schedule of the
// level chosen (got ready off the GUI thread), starts the drill once it arrives if the learner
// still wants it, tells once a run when the record could not be read, and keeps the
// Statistics window's drill plan in step with the level, the naming and the answers. GUI
// thread only.

#include "quiz/Practice.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CChoices;
class CQASession;
class CQuestionSource;
class CQuizPresenter;
class CQuizRecorder;
class CStatisticsOpener;
class CWeakNotesDrill;
class QWidget;

class CDrillLauncher : public QObject {
    Q_OBJECT
public:
    // now: milliseconds since the epoch (UTC); seed: the drill's random choices.
    CDrillLauncher(QWidget& owner, const CQASession& session, const CQuizPresenter& quiz,
                   CQuizRecorder& recorder, CChoices& choices, CStatisticsOpener& statistics,
                   std::function<std::int64_t()> now, std::uint32_t seed);
    ~CDrillLauncher() override;

    // The drill, to be told of every answer.
    CWeakNotesDrill& Drill() { return *m_drill; }

    // The "Drill Weak Notes" command: nothing while a quiz runs or at a level without a drill.
    void Launch();
    // Gives the Statistics window, when open, the drill's plan of the level chosen.
    void ShowPlan();

signals:
    // The drill's questions are ready: a quiz asking them may start.
    void ready(CQuestionSource* drill);

private:
    // A level's schedule arrived from the record.
    void Arrived(int level, const QString& problem);
    // The pitch classes the learner chose to practise, from Sa.
    quiz::PitchClasses Notes() const;

    QWidget& m_owner;
    const CQASession& m_session;
    const CQuizPresenter& m_quiz;
    CQuizRecorder& m_recorder;
    CChoices& m_choices;
    CStatisticsOpener& m_statistics;
    std::unique_ptr<CWeakNotesDrill> m_drill;
    bool m_problemTold = false; // the record's history could not be read
    std::optional<int> m_asked; // the level of a drill waiting for its schedule
};
