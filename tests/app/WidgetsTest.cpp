#include "app/LinkLabel.h"
#include "app/MessageArea.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(LinkLabel, ClicksOnAShownLinkAreReportedAndABlankHidesIt) {
    CLinkLabel link;
    link.resize(80, 15);
    link.show();
    QSignalSpy activated(&link, &CLinkLabel::activated);

    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 7));
    EXPECT_EQ(activated.count(), 0) << "an empty link is not a link";

    link.SetLinkText("<a>Submit</a>");
    EXPECT_EQ(link.LinkText(), "<a>Submit</a>");
    EXPECT_TRUE(link.text().contains("href"));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 7));
    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(5, 7));
    EXPECT_EQ(activated.count(), 2);

    link.SetLinkText("Play the Answer");
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 7));
    link.SetLinkText(" ");
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 7));
    EXPECT_EQ(activated.count(), 2);
    EXPECT_FALSE(link.HasLink());
}

TEST(LinkLabel, ADoubleClickIsOneActivation) {
    CLinkLabel link;
    link.resize(80, 15);
    link.show();
    link.SetLinkText("<a>Replay Question</a>");
    QSignalSpy activated(&link, &CLinkLabel::activated);
    // A double-click arrives as press, release, double-click, release.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        activated.clear();
        QTest::mouseClick(&link, button, {}, QPoint(5, 7));
        QTest::mouseDClick(&link, button, {}, QPoint(5, 7));
        QTest::mouseRelease(&link, button, {}, QPoint(5, 7));
        EXPECT_EQ(activated.count(), 1) << button;
    }
}

TEST(MessageArea, RendersTheSessionFragmentsAt8Points) {
    CMessageArea area;
    area.resize(573, 68);
    area.SetHtml("<font face=\"Verdana\" size=\"8pt\">Use the Piano below to practice the notes "
                 "or the <i>Test | Start</i> menu option to start a QA Session</font>");
    EXPECT_FALSE(area.text().contains("8pt"));
    EXPECT_TRUE(area.Html().contains("size=\"8pt\""));
    EXPECT_EQ(area.font().pointSize(), 8);

    // A right-answer fragment paints green text.
    area.SetHtml("<font color=green>Good Work...!!</font><br/><p>Press <i>Enter</i> when ready to "
                 "goto next question..</p>");
    const QImage image = area.grab().toImage();
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 80 && c.red() < 60 && c.blue() < 60)
                ++green;
        }
    EXPECT_GT(green, 10);
}
