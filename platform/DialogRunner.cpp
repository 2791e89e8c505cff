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

SRunnerSlot& Slot() {
    static SRunnerSlot slot;
    return slot;
}

} // namespace

int RunDialog(QDialog& dialog) {
    DialogRunner runner;
    {
        std::lock_guard lock(Slot().mutex);
        runner = Slot().runner;
    }
    return runner ? runner(dialog) : dialog.exec();
}

DialogRunner SetDialogRunner(DialogRunner runner) {
    std::lock_guard lock(Slot().mutex);
    return std::exchange(Slot().runner, std::move(runner));
}

} // namespace platform
