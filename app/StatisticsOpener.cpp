/*
 * Creates the Statistics dialog on the first Open and reuses it afterwards. The QPointer clears if
 * the dialog is destroyed, so the next Open builds it again. Each Open, each naming change and
 * each Refresh of an open window emits planWanted.
 */
#include "StatisticsOpener.h"

#include "Choices.h"
#include "QuizRecorder.h"
#include "quiz/RagaTable.h"
#include "stats/StatisticsDlg.h"

#include <utility>

CStatisticsOpener::CStatisticsOpener(QWidget& owner, const CQuizRecorder& recorder,
                                     CChoices& choices, std::function<std::int64_t()> clock)
    : m_owner(owner), m_recorder(recorder), m_choices(choices), m_clock(std::move(clock)) {}

CStatisticsDlg* CStatisticsOpener::Window() const {
    return m_window;
}

void CStatisticsOpener::Open() {
    if (!m_window) {
        SStatisticsOptions options;
        // Without a clock, the options keep their own nowMs.
        if (m_clock)
            options.nowMs = m_clock;
        // A scale unknown to the raga table yields an empty name.
        options.scaleSameAs = [](const QString& name) {
            const SScaleEntry* entry = CRagaTable::Find(name.toStdString());
            return entry != nullptr
                       ? QString::fromUtf8(entry->sameAs.data(), qsizetype(entry->sameAs.size()))
                       : QString();
        };
        m_window = new CStatisticsDlg(m_recorder.Path(), std::move(options), &m_owner);
        // Its own window beside the quiz, not a sheet over it.
        m_window->setWindowFlag(Qt::Window);
        m_window->SetSpelling(m_choices.Spelling());
        // A change of Naming or Sa respells the window and asks for a new plan.
        m_choices.Follow({CChoices::Choice::Naming, CChoices::Choice::Sa}, m_window, [this] {
            m_window->SetSpelling(m_choices.Spelling());
            emit planWanted();
        });
    }
    emit planWanted();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void CStatisticsOpener::Refresh() {
    if (m_window) {
        m_window->Refresh();
        emit planWanted();
    }
}

void CStatisticsOpener::Close() {
    if (m_window)
        m_window->close();
}
