#pragma once
// Opens the user manual, UserManual.html beside the executable, in the desktop's browser at
// one of its anchors, and tells the learner when the file is missing.

#include <QString>
#include <QUrl>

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

    // Opens the manual at anchor, or shows "Unable to locate UserManual.html".
    void Open(QWidget* owner, const QString& anchor) const;

private:
    QString m_folder;
};
