/*
 * Compares the pixmaps LampPicture returns with the PNG resources they are drawn from, pixel by
 * pixel, and checks that ids outside the range give a null pixmap and that chosen lamps look
 * different.
 */
#include <QImage>

#include <gtest/gtest.h>

#include "widgets/status_lamp.h"

namespace tessaro {
namespace {

TEST(LampPicture, EveryLampIsASixteenPixelPictureWithWhiteKeyedOut) {
    for (int id = kFirstLampPicture; id <= kLastLampPicture; ++id) {
        const QPixmap pixmap = LampPicture(id);
        ASSERT_FALSE(pixmap.isNull()) << id;
        EXPECT_EQ(pixmap.size(), QSize(kLampPictureSize, kLampPictureSize)) << id;
        EXPECT_TRUE(pixmap.hasAlphaChannel()) << id;

        const QImage shown = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage drawn(QStringLiteral(":/widgets/lamps/lamp_%1.png").arg(id));
        ASSERT_EQ(drawn.size(), shown.size()) << id;
        int keyed = 0;
        int opaque = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                // The mask drops the source's alpha, so only exact white is keyed out: 0xffffffff
                // becomes transparent, while 0xfffffffe has to stay fully opaque.
                const bool white = (drawn.pixel(x, y) & 0xffffff) == 0xffffff;
                EXPECT_EQ(qAlpha(shown.pixel(x, y)), white ? 0 : 255) << id << " " << x << "," << y;
                keyed += white;
                opaque += !white;
            }
        }
        // A lamp on a white corner: both parts are there, and the middle is never keyed out.
        EXPECT_GT(keyed, 0) << id;
        EXPECT_GT(opaque, 60) << id;
        EXPECT_EQ(qAlpha(shown.pixel(8, 8)), 255) << id;
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << id;
    }
}

TEST(LampPicture, OtherIdsHaveNone) {
    // An unknown id gives a null pixmap, not a substitute picture.
    for (const int id : {0, 315, 326, -1})
        EXPECT_TRUE(LampPicture(id).isNull()) << id;
}

TEST(LampPicture, LinkPaneLampsDifferFromEachOther) {
    // Lit (1), dark (7) and no meter (8) must be told apart at a glance.
    const QImage lit = LampPicture(317).toImage();
    // The picture id is the lamp number plus 316: 1 gives 317, 7 gives 323.
    const QImage dark = LampPicture(323).toImage();
    const QImage none = LampPicture(324).toImage();
    EXPECT_NE(lit, dark);
    EXPECT_NE(dark, none);
    // Inequality alone would pass on one differing pixel, so brightness is compared as well: with
    // a dark green value of 100, the lit one has to be at least 161.
    EXPECT_GT(qGreen(lit.pixel(8, 9)), qGreen(dark.pixel(8, 9)) + 60);
}

}  // namespace
}  // namespace tessaro
