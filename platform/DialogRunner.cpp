/*
 * Keeps one process-wide replaceable dialog runner in a mutex-guarded slot. When the slot is
 * empty, RunDialog falls back to QDialog::exec.
 */
#include "DialogRunner.h"

#include <QDialog>

#include <mutex>
#include <utility>

namespace platform {
namespace {

struct SRunnerSlot {
    std::mutex mutex;
    DialogRunner runner;
};

SRunnerSlot& RunnerSlot() {
    static SRunnerSlot slot;
    return slot;
}

} // namespace

int RunDialog(QDialog& dialog) {
    DialogRunner runner;
    {
        std::lock_guard lock(RunnerSlot().mutex);
        // The runner is copied out and run after the lock is released, so a runner that calls
        // SetDialogRunner does not block on the same mutex.
        runner = RunnerSlot().runner;
    }
    return runner ? runner(dialog) : dialog.exec();
}

DialogRunner SetDialogRunner(DialogRunner runner) {
    std::lock_guard lock(RunnerSlot().mutex);
    return std::exchange(RunnerSlot().runner, std::move(runner));
}

} // namespace platform
