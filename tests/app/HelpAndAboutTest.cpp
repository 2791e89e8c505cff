/*
 * Exercises the help launcher and the About dialog. Help requests go first to the desktop's URL
 * opener, which a recorder replaces for each test and restores afterwards. When the opener reports
 * success nothing else is made; when the manual is missing, a single Error box is shown; when the
 * opener reports failure, the launcher opens the manual in its own non-modal window, scrolled to
 * the anchor. A helper checks that scroll by finding the anchor in the text and testing its cursor
 * rectangle against the viewport. The About test checks the labels, the wrapped licence and the
 * icon, and that OK accepts.
 */
#include "app/AboutDlg.h"
#include "app/HelpLauncher.h"
#include "app/HelpWindow.h"
#include "platform/MessageBoxRecorder.h"
#include "platform/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the addresses the application asks the desktop to open.
class SUrlRecorder {
public:
    // Installs an opener that records every address and answers with m_answer; SetUrlOpener
    // returns the opener it replaces, which is kept and put back on destruction.
    SUrlRecorder()
        : m_previous(platform::SetUrlOpener([this](const QUrl& url) {
              m_urls.push_back(url);
              return m_answer;
          })) {}
    ~SUrlRecorder() { platform::SetUrlOpener(std::move(m_previous)); }

    std::vector<QUrl> m_urls;
    // What the recorded opener reports; tests set it to false to act as if the desktop could not
    // open the address.
    bool m_answer = true;

private:
    platform::UrlOpener m_previous;
};

class HelpLauncherTest : public ::testing::Test {
protected:
    // A folder whose name needs encoding in an address.
    QString Folder() {
        // The blank and the '#' must be percent-encoded in a file URL, or the '#' would start the
        // fragment and cut the path short.
        const QString folder = m_dir.filePath("My Tools #2");
        QDir().mkpath(folder);
        return folder;
    }
    void PutManual(const QString& folder) {
        // An ASSERT in this void helper returns from the helper only, so the calling test carries
        // on after a failed open.
        QFile file(QDir(folder).filePath("UserManual.html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }

    // Declared first, so the temporary folder outlives both recorders and is removed last.
    QTemporaryDir m_dir;
    SUrlRecorder m_opened;
    platform::CMessageBoxRecorder m_boxes;
};

} // namespace

TEST_F(HelpLauncherTest, OpensTheManualBesideTheExecutableAtEachAnchor) {
    const QString folder = Folder();
    PutManual(folder);
    CHelpLauncher help(folder);

    help.Open(nullptr, CHelpLauncher::kHowItWorks);
    help.Open(nullptr, CHelpLauncher::kKeyBindings);

    ASSERT_EQ(m_opened.m_urls.size(), 2u);
    const QUrl& url = m_opened.m_urls[0];
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), QDir(folder).filePath("UserManual.html"));
    EXPECT_EQ(url.fragment(), "How_It_Works");
    // The folder's '#' and blanks are encoded, so the browser sees the right file and anchor.
    EXPECT_TRUE(url.toString(QUrl::FullyEncoded)
                    .endsWith("/My%20Tools%20%232/UserManual.html#How_It_Works"))
        << url.toString(QUrl::FullyEncoded).toStdString();
    EXPECT_EQ(m_opened.m_urls[1].fragment(), "Key_Bindings");
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(HelpLauncherTest, MissingManualShowsTheErrorBoxAndOpensNothing) {
    CHelpLauncher help(Folder());
    help.Open(nullptr, CHelpLauncher::kHowItWorks);

    // With no manual, nothing reaches the opener; the one box says so instead.
    EXPECT_TRUE(m_opened.m_urls.empty());
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Unable to locate UserManual.html");
    EXPECT_EQ(m_boxes.Boxes()[0].title, "Error");
    EXPECT_EQ(m_boxes.Boxes()[0].icon, platform::MessageIcon::Error);
}

namespace {

// Whether the anchor's place in the help window's text lies in its viewport.
bool AnchorIsVisible(QTextBrowser& browser, const QString& anchor) {
    // Searches every block and fragment for the first one whose character format names the anchor.
    // It then compares the cursor rectangle at that position, which is in viewport coordinates,
    // with the viewport's own rectangle. An anchor that is not found is a test failure and counts
    // as not visible.
    QTextDocument& document = *browser.document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().anchorNames().contains(anchor)) {
                QTextCursor cursor(&document);
                cursor.setPosition(fragment.fragment().position());
                const QRect at = browser.cursorRect(cursor);
                return browser.viewport()->rect().contains(at);
            }
    ADD_FAILURE() << "no anchor " << anchor.toStdString();
    return false;
}

} // namespace

TEST_F(HelpLauncherTest, WithoutABrowserTheManualOpensInItsOwnWindowAtTheAnchor) {
    const QString folder = Folder();
    // Anchors far apart, each well below the top of the text.
    QFile file(QDir(folder).filePath("UserManual.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString html = "<html><body><h1>Manual</h1>";
    // Eighty paragraphs before each heading keep the two anchors far apart, so bringing one into
    // view leaves the other out of it; each heading carries the name both as an id and as an
    // a-name target.
    for (const char* anchor : {"How_It_Works", "Key_Bindings"}) {
        for (int i = 0; i < 80; ++i)
            html += QString("<p>Paragraph %1 before %2.</p>").arg(i).arg(anchor);
        html += QString("<h2 id=\"%1\"><a name=\"%1\"></a>%1</h2>").arg(anchor);
    }
    for (int i = 0; i < 80; ++i)
        html += "<p>The end.</p>";
    file.write((html + "</body></html>").toUtf8());
    file.close();
    // The opener now fails, so the launcher falls back to its own window after asking the desktop
    // once.
    m_opened.m_answer = false;
    QWidget owner;

    CHelpLauncher help(folder);
    help.Open(&owner, CHelpLauncher::kKeyBindings);
    EXPECT_EQ(m_opened.m_urls.size(), 1u) << "the desktop is asked first";
    EXPECT_TRUE(m_boxes.Boxes().empty()) << "no box: the manual shows";
    CHelpWindow* window = CHelpLauncher::FindHelpWindow(&owner);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->Browser().source().toLocalFile(), QDir(folder).filePath("UserManual.html"));
    EXPECT_TRUE(AnchorIsVisible(window->Browser(), "Key_Bindings"));
    EXPECT_FALSE(AnchorIsVisible(window->Browser(), "How_It_Works"));

    // The second request reuses the window, at its own anchor.
    help.Open(&owner, CHelpLauncher::kHowItWorks);
    EXPECT_EQ(owner.findChildren<CHelpWindow*>().size(), 1);
    EXPECT_EQ(CHelpLauncher::FindHelpWindow(&owner), window);
    EXPECT_TRUE(AnchorIsVisible(window->Browser(), "How_It_Works"));
    EXPECT_FALSE(AnchorIsVisible(window->Browser(), "Key_Bindings"));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(CHelpLauncher::FindHelpWindow(nullptr), nullptr) << "the owner's, not a loose one";
}

TEST_F(HelpLauncherTest, ABrowserThatOpensTheManualLeavesOurWindowUnmade) {
    const QString folder = Folder();
    PutManual(folder);
    QWidget owner;
    // Two launchers, one with an owner and one without, both succeed through the opener, so no
    // help window exists for either.
    CHelpLauncher(folder).Open(&owner, CHelpLauncher::kHowItWorks);
    CHelpLauncher(folder).Open(nullptr, CHelpLauncher::kKeyBindings);
    EXPECT_EQ(m_opened.m_urls.size(), 2u);
    EXPECT_EQ(CHelpLauncher::FindHelpWindow(&owner), nullptr);
    EXPECT_EQ(CHelpLauncher::FindHelpWindow(nullptr), nullptr);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// The manual that ships: both anchors the Help menu opens are found and shown.
TEST_F(HelpLauncherTest, TheShippedManualOpensAtBothAnchorsWithoutABrowser) {
    m_opened.m_answer = false;
    // The folder comes from the build through HARMOVO_MANUAL_FOLDER.
    CHelpLauncher help(HARMOVO_MANUAL_FOLDER);
    for (const char* anchor : {CHelpLauncher::kKeyBindings, CHelpLauncher::kHowItWorks}) {
        help.Open(nullptr, anchor);
        // With no owner, the window is looked up by passing nullptr after each request.
        CHelpWindow* window = CHelpLauncher::FindHelpWindow(nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(AnchorIsVisible(window->Browser(), anchor)) << anchor;
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
    // Without an owner the window goes with its closing.
    QPointer<CHelpWindow> window = CHelpLauncher::FindHelpWindow(nullptr);
    window->close();
    // Closing posts the window's deletion; sending the deferred-delete events runs it, and the
    // guarded pointer then reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(AboutDlg, ShowsNameVersionNoticeAndIconAndEndsWithOk) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Harmovo");
    auto labels = about.findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* label : labels)
        texts << label->text();
    // The version must appear both as the literal 1.0 and as the build's HARMOVO_EXPECTED_VERSION
    // joined to the same prefix, so the two have to agree.
    EXPECT_TRUE(texts.contains("Harmovo, Version 1.0"));
    // The version is the project's, the one the package and the metainfo carry.
    EXPECT_TRUE(texts.contains("Harmovo, Version " HARMOVO_EXPECTED_VERSION));
    EXPECT_TRUE(texts.filter("2009").size() == 1);
    // The licence, whole: wrapped inside its label, not cut off at its edge.
    auto* licence = about.findChild<QLabel*>("licenceLabel");
    ASSERT_NE(licence, nullptr);
    EXPECT_EQ(licence->text(),
              "Licensed under the GNU General Public License, version 3 or later.");
    // At its current width, the wrapped licence needs no more height than the label has, and the
    // label ends above the OK button.
    EXPECT_LE(licence->heightForWidth(licence->width()), licence->height());
    EXPECT_LE(licence->geometry().bottom(), about.findChild<QPushButton*>("okButton")->y());
    auto* icon = about.findChild<QLabel*>("iconLabel");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());

    about.show();
    auto* ok = about.findChild<QPushButton*>("okButton");
    ASSERT_NE(ok, nullptr);
    // Clicking OK accepts the dialog and hides it.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}
