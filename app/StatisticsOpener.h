#pragma once
// The Statistics window's life beside the main window: made when first asked for (its own
// window, a child of the main one), then shown and raised on each request; it names notes as
// the learner's choices do, reads the record again after each answer, and closes with the
// program. Whenever it may need the drill's plan afresh it says so with planWanted.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class CChoices;
class CQuizRecorder;
class CStatisticsDlg;
class QWidget;

class CStatisticsOpener : public QObject {
    Q_OBJECT
public:
    // clock: milliseconds since the epoch for the window's date filters; the system clock when
    // empty.
    CStatisticsOpener(QWidget& owner, const CQuizRecorder& recorder, CChoices& choices,
                      std::function<std::int64_t()> clock);

    // The "Statistics..." command.
    void Open();
    // An answer was written: the open window reads it.
    void Refresh();
    // The program ends: the window goes with it.
    void Close();
    // nullptr until first asked for.
    CStatisticsDlg* Window() const;

signals:
    // The window is open and its drill plan may be out of date.
    void planWanted();

private:
    QWidget& m_owner;
    const CQuizRecorder& m_recorder;
    CChoices& m_choices;
    std::function<std::int64_t()> m_clock;
    QPointer<CStatisticsDlg> m_window; // a child of the owner
};
