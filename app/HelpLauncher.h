#pragma once
// Opens the user manual, UserManual.html beside the executable, in the desktop's browser at
// one of its anchors, or in Harmovo's own help window when no browser opens it, and tells the
// learner when the file is missing.

#include <QString>
#include <QUrl>

class CHelpWindow;
class QWidget;

class CHelpLauncher {
public:
    static constexpr auto kManualFile = "UserManual.html";
    static constexpr auto kHowItWorks = "How_It_Works";
    static constexpr auto kKeyBindings = "Key_Bindings";

    // folder: where the manual lies (the executable's folder in the application).
    explicit CHelpLauncher(QString folder);

    // The file address of the manual at anchor, properly encoded whatever the folder's name.
    QUrl ManualUrl(const QString& anchor) const;

    // Opens the manual at anchor, or shows "Unable to locate UserManual.html". When the
    // desktop opens nothing, the help window shows it: owner's (one per owner, raised on each
    // request), or a window of its own without an owner.
    void Open(QWidget* owner, const QString& anchor) const;

    // The help window already made for owner (for no owner: the one without a parent).
    static CHelpWindow* FindHelpWindow(QWidget* owner);

private:
    QString m_folder;
};
