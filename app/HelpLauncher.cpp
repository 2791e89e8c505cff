#include "HelpLauncher.h"

#include "platform/MessageBox.h"
#include "platform/UrlOpener.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

CHelpLauncher::CHelpLauncher(QString folder) : m_folder(std::move(folder)) {}

QUrl CHelpLauncher::ManualUrl(const QString& anchor) const {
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
    // A desktop without a browser would otherwise fail silently: say where the manual is.
    if (!platform::OpenUrl(ManualUrl(anchor))) {
        platform::ShowMessageBox(
            owner,
            QString("Unable to open UserManual.html: no web browser answered. "
                    "The manual is %1")
                .arg(QDir::toNativeSeparators(QDir(m_folder).absoluteFilePath(kManualFile))),
            "Error", platform::MessageIcon::Error);
    }
}
