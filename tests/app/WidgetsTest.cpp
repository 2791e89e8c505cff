/*
 * Drives three widgets on their own, outside any window: a link label's activations by mouse, a
 * message area's rendering of session HTML, and a key-name label's choice of font size. Each test
 * builds one widget, sets its text through the widget's setters and checks what it reports, emits
 * or paints.
 */
#include "app/KeyNameLabel.h"
#include "app/LinkLabel.h"
#include "app/MessageArea.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Every click lands at (5, 7) inside the 80 by 15 label, and the label is shown so that mouse
// events reach it.
TEST(LinkLabel, ClicksOnAShownLinkAreReportedAndABlankHidesIt) {
    CLinkLabel link;
    link.resize(80, 15);
    link.show();
    QSignalSpy activated(&link, &CLinkLabel::activated);

    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 7));
    EXPECT_EQ(activated.count(), 0) << "an empty link is not a link";

    link.SetLinkText("<a>Submit</a>");
    EXPECT_EQ(link.LinkText(), "<a>Submit</a>");
    // LinkText keeps the markup as given, while the text the label shows gains an href.
    EXPECT_TRUE(link.text().contains("href"));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 7));
    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(5, 7));
    // A right click counts as well as a left one: two clicks on a link, two activations.
    EXPECT_EQ(activated.count(), 2);

    link.SetLinkText("Play the Answer");
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 7));
    link.SetLinkText(" ");
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 7));
    // Plain text and a blank are not links, so these two clicks leave the count at 2.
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
        // Cleared for each button, so each pass counts only its own four events.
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
    // The size attribute is taken out of the shown text but kept in Html(), and becomes the
    // widget's font size instead.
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
            // A pixel counts as green when its green channel is high and its red and blue are low;
            // more than ten such pixels show the colour was painted.
            if (c.green() > 80 && c.red() < 60 && c.blue() < 60)
                ++green;
        }
    EXPECT_GT(green, 10);
}

// The size the key names fit at is the largest on the quarter-point steps below the label's
// font at which the names, centred over their keys, keep their gap: found with few font
// lookups, but the same size a walk down from the top would find.
TEST(KeyNameLabel, FitsTheNamesAtTheLargestSizeThatKeepsTheirGap) {
    const struct {
        const char* text;
        int spacing; // px between the keys' centres
    } cases[] = {{"N2  S  R2  G2  M1  P  D2", 18}, {"N2  S  R2  G2  M1  P  D2", 13},
                 {"C  D  E  F  G  A  B", 9},       {"C#  D#  F#  G#  A#", 14},
                 {"N3  R1  G3  M2  D1", 11},       {"N2  S  R2  G2  M1  P  D2", 40}};
    for (const auto& c : cases) {
        CKeyNameLabel label;
        label.setText(c.text);
        const int names = int(label.text().split(' ', Qt::SkipEmptyParts).size());
        // With a margin of one spacing at each end, the centres fall at spacing times 1 to names.
        // For example, "C  D  E  F  G  A  B" has 7 names, so at spacing 9 the label is 72 px wide
        // and the centres are 9 to 63.
        label.resize(c.spacing * (names + 1), 16);
        std::vector<int> centres;
        for (int i = 1; i <= names; ++i)
            centres.push_back(c.spacing * i);
        label.SetKeyCentres(centres);
        // Centred and apart at this size: drawn where centring puts them, none touching.
        const auto keepsItsGap = [&](qreal size) {
            label.SetNamePointSize(size);
            const std::vector<QRect> rects = label.NameRects();
            for (std::size_t i = 0; i < rects.size(); ++i) {
                // The left edge must equal the centre minus half the width, rounded down by
                // integer division.
                if (rects[i].left() != centres[i] - rects[i].width() / 2)
                    return false;
                // A QRect's right() is left + width - 1, so this difference is the number of free
                // pixels between two names.
                if (i > 0 && rects[i].left() - rects[i - 1].right() - 1 < CKeyNameLabel::kNameGap)
                    return false;
            }
            return true;
        };
        qreal largest = CKeyNameLabel::kSmallestPointSize;
        // The walk goes down from the label's own size in quarter-point steps and stops at the
        // first size that keeps the gap. The smallest size itself is never tried; it is expected
        // only when no larger size fits.
        for (qreal size = label.font().pointSizeF(); size > CKeyNameLabel::kSmallestPointSize;
             size -= 0.25) {
            if (keepsItsGap(size)) {
                largest = size;
                break;
            }
        }
        EXPECT_DOUBLE_EQ(label.FittingPointSize(), largest) << c.text << " at " << c.spacing;
    }
}
