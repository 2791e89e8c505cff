/*
 * Opens the manual in the folder given at construction at an anchor: it checks the file is there,
 * asks the desktop to open its address, and when nothing answers reuses or makes a CHelpWindow,
 * reporting an error when each way fails.
 */
#include "HelpLauncher.h"

#include "HelpWindow.h"
#include "platform/MessageBox.h"
#include "platform/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

CHelpLauncher::CHelpLauncher(QString folder) : m_folder(std::move(folder)) {}

QUrl CHelpLauncher::ManualUrl(const QString& anchor) const {
    // fromLocalFile encodes the joined path, so blanks or other characters in the folder's name
    // stay part of the address.
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).absoluteFilePath(kManualFile));
    url.setFragment(anchor);
    return url;
}

void CHelpLauncher::Open(QWidget* owner, const QString& anchor) const {
    // The browser gives no reliable answer for a missing file, so look first.
    if (!QFileInfo(QDir(m_folder).absoluteFilePath(kManualFile)).isFile()) {
        platform::ShowMessageBox(owner, "Unable to locate UserManual.html", "Error",
                                 platform::MessageIcon::Error);
        return;
    }
    if (platform::OpenUrl(ManualUrl(anchor)))
        return;
    // A desktop without a browser: the manual in a window of our own, at the same anchor.
    CHelpWindow* window = FindHelpWindow(owner);
    // A window made with an owner is found again as that owner's direct child named kObjectName;
    // an ownerless one deletes itself when closed, so a later request makes another.
    if (window == nullptr)
        window = new CHelpWindow(owner);
    if (window->ShowAt(ManualUrl(anchor)))
        return;
    platform::ShowMessageBox(
        owner,
        QString("Unable to open UserManual.html: no web browser answered and the file could not "
                "be read. The manual is %1")
            .arg(QDir::toNativeSeparators(QDir(m_folder).absoluteFilePath(kManualFile))),
        "Error", platform::MessageIcon::Error);
}

CHelpWindow* CHelpLauncher::FindHelpWindow(QWidget* owner) {
    if (owner != nullptr)
        return owner->findChild<CHelpWindow*>(CHelpWindow::kObjectName, Qt::FindDirectChildrenOnly);
    // Only top-level windows without a parent count, so an owner's window is never taken for the
    // ownerless one.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<CHelpWindow*>(widget); window && !window->parent())
            return window;
    return nullptr;
}
