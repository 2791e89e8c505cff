// The icon's bitmaps: rendered by the build at every size desktops ask for, each a drawing
// (not blank, not a flat fill), and the same bitmaps compiled into the program for its window.
#include "app/AppResources.h"
#include "tests/app/WindowFixture.h"

#include <QIcon>
#include <QImage>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace {

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

QString RenderedIcon(int size) {
    return QString(HARMOVO_ICON_THEME_DIR "/%1x%1/apps/harmovo.png").arg(size);
}

// Opaque pixels as a share of all, and the number of distinct opaque colours.
struct SInk {
    double opaqueShare = 0;
    int colours = 0;
};

SInk InkOf(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (const QRgb pixel = argb.pixel(x, y); qAlpha(pixel) == 255) {
                ++opaque;
                colours.insert(pixel);
            }
    return {double(opaque) / (argb.width() * argb.height()), int(colours.size())};
}

} // namespace

TEST(Icon, EachRenderedSizeExistsAndIsADrawing) {
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        QImage image;
        ASSERT_TRUE(image.load(RenderedIcon(size))) << RenderedIcon(size).toStdString();
        EXPECT_EQ(image.size(), QSize(size, size));
        const SInk ink = InkOf(image);
        // Mostly covered (the tile fills all but its rounded corners), in the tile's colour,
        // the keys' white and black and the note's: a blank or a one-colour square fails.
        EXPECT_GT(ink.opaqueShare, 0.6);
        EXPECT_GE(ink.colours, 4);
    }
}

TEST(Icon, TheProgramCarriesEveryRenderedSizeUnscaled) {
    const QIcon icon = HarmovoIcon();
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        // Compared premultiplied, as a pixmap holds it: converting back would round.
        const QImage rendered =
            QImage(RenderedIcon(size)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage carried = icon.pixmap(QSize(size, size))
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(carried, rendered) << "the program's icon at this size is not the rendered one";
    }
}

using IconInWindow = WindowFixture;

TEST_F(IconInWindow, TheWindowShowsTheIcon) {
    CHarmovoDlg& window = Open();
    const QList<QSize> sizes = window.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(256, 256)));
}
