#pragma once
// Every message box of the application goes through ShowMessageBox, so that tests can
// replace the modal box with a recorder and never block.

#include <QString>

#include <functional>

class QWidget;

namespace platform {

enum class MessageIcon { Information, Warning, Error };

struct SMessageBox {
    QWidget* owner = nullptr; // nullptr for an owner-less box
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::Error;
};

using MessageBoxHandler = std::function<void(const SMessageBox&)>;

// Shows a modal box with an OK button (or hands it to the installed handler).
void ShowMessageBox(QWidget* owner, const QString& text, const QString& title, MessageIcon icon);
// The box of a failure: titled "Error", with the error icon.
void ShowError(QWidget* owner, const QString& text);

// Installs a handler in place of the modal box; an empty handler restores the real box.
// Returns the handler that was installed before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform
