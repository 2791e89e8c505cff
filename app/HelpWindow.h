#pragma once
// The user manual in a window of Harmovo's own, for a desktop that opens no browser: the
// manual's HTML in a text browser, scrolled to the anchor asked for. One window serves every
// request; a second request moves it to the new anchor and raises it.

#include <QUrl>
#include <QWidget>

class QTextBrowser;

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kObjectName = "helpWindow";

    // parent: the window it belongs to (it is its own top-level window all the same); without
    // one it deletes itself when closed.
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the file of url, at its fragment, and brings the window to the front. False, with
    // nothing shown, when the file cannot be read.
    bool ShowAt(const QUrl& url);

    QTextBrowser& Browser() { return *m_browser; }

private:
    QTextBrowser* m_browser;
};
