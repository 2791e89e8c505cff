#include "HelpWindow.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(kObjectName);
    setWindowTitle("Harmovo User Manual");
    if (parent == nullptr)
        setAttribute(Qt::WA_DeleteOnClose);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName("helpBrowser");
    // Links within the manual move here; links out of it go to the desktop, if it can.
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 560);
}

bool CHelpWindow::ShowAt(const QUrl& url) {
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    // Shown first, so the text is laid out at the window's width before it scrolls.
    show();
    raise();
    activateWindow();
    QUrl page = url;
    page.setFragment(QString());
    if (m_browser->source() != page)
        m_browser->setSource(page);
    if (!url.fragment().isEmpty())
        m_browser->scrollToAnchor(url.fragment());
    return true;
}
