#include "app/AboutDlg.h"
#include "app/HelpLauncher.h"
#include "platform/MessageBoxRecorder.h"
#include "platform/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the addresses the application asks the desktop to open.
class SUrlRecorder {
public:
    SUrlRecorder()
        : m_previous(platform::SetUrlOpener([this](const QUrl& url) {
              m_urls.push_back(url);
              return m_answer;
          })) {}
    ~SUrlRecorder() { platform::SetUrlOpener(std::move(m_previous)); }

    std::vector<QUrl> m_urls;
    bool m_answer = true;

private:
    platform::UrlOpener m_previous;
};

class HelpLauncherTest : public ::testing::Test {
protected:
    // A folder whose name needs encoding in an address.
    QString Folder() {
        const QString folder = m_dir.filePath("My Tools #2");
        QDir().mkpath(folder);
        return folder;
    }
    void PutManual(const QString& folder) {
        QFile file(QDir(folder).filePath("UserManual.html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }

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

    EXPECT_TRUE(m_opened.m_urls.empty());
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Unable to locate UserManual.html");
    EXPECT_EQ(m_boxes.Boxes()[0].title, "Error");
    EXPECT_EQ(m_boxes.Boxes()[0].icon, platform::MessageIcon::Error);
}

TEST_F(HelpLauncherTest, ABrowserThatDoesNotAnswerIsReportedWithThePath) {
    const QString folder = Folder();
    PutManual(folder);
    m_opened.m_answer = false;
    CHelpLauncher(folder).Open(nullptr, CHelpLauncher::kKeyBindings);

    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_TRUE(m_boxes.Boxes()[0].text.contains(QDir(folder).filePath("UserManual.html")));
}

TEST(AboutDlg, ShowsNameVersionNoticeAndIconAndEndsWithOk) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "About Harmovo");
    auto labels = about.findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* label : labels)
        texts << label->text();
    EXPECT_TRUE(texts.contains("Harmovo, Version 1.0"));
    EXPECT_TRUE(texts.filter("2009").size() == 1);
    auto* icon = about.findChild<QLabel*>("iconLabel");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());

    about.show();
    auto* ok = about.findChild<QPushButton*>("okButton");
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}
