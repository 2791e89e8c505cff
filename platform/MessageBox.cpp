/*
 * Routes every message box through one process-wide handler slot guarded by a mutex.
 * ShowMessageBox copies the handler out under the lock and passes it the box's fields; with an
 * empty slot it shows a modal QMessageBox with a single OK button, owned by the given widget.
 */
#include "MessageBox.h"

#include <QMessageBox>

#include <mutex>
#include <utility>

namespace platform {
namespace {

struct SHandlerSlot {
    std::mutex mutex;
    MessageBoxHandler handler;
};

SHandlerSlot& HandlerSlot() {
    static SHandlerSlot slot;
    return slot;
}

// Error, and any value outside the enum, fall through to Critical, so every input yields an icon.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        break;
    }
    return QMessageBox::Critical;
}

} // namespace

void ShowMessageBox(QWidget* owner, const QString& text, const QString& title, MessageIcon icon) {
    MessageBoxHandler handler;
    {
        std::lock_guard lock(HandlerSlot().mutex);
        handler = HandlerSlot().handler;
    }
    // The handler runs outside the lock, so it may itself install or restore a handler.
    if (handler) {
        handler(SMessageBox{owner, text, title, icon});
        return;
    }
    QMessageBox box(ToQtIcon(icon), title, text, QMessageBox::Ok, owner);
    box.exec();
}

void ShowError(QWidget* owner, const QString& text) {
    ShowMessageBox(owner, text, "Error", MessageIcon::Error);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(HandlerSlot().mutex);
    return std::exchange(HandlerSlot().handler, std::move(handler));
}

} // namespace platform
