// The image group hands out one shared icon a picture: the folder list gives
// every item the folder icon, and a space page of 100,000 folders must not
// make 100,000 copies of the picture.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include "kit/groupphoto_ex.h"
#include "support/gui_application.h"

namespace pelvaro::kit {
namespace {

ByteBuffer png_of_size(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ByteBuffer(bytes.begin(), bytes.end());
}

TEST(ImageGroupIconTest, EveryCallGivesTheSameSharedIcon) {
    testing::gui_application();
    GroupphotoEx group;
    group.create_list();
    ASSERT_EQ(group.add_picture(png_of_size(18, 20)), 0);
    ASSERT_EQ(group.add_picture(png_of_size(32, 32)), 1);

    const QIcon first = group.icon(0);
    EXPECT_EQ(group.icon(0).cacheKey(), first.cacheKey());
    EXPECT_NE(group.icon(1).cacheKey(), first.cacheKey());
    EXPECT_EQ(first.pixmap(QSize(18, 20)).size(), QSize(18, 20));
    EXPECT_TRUE(group.icon(2).isNull());
    EXPECT_TRUE(group.icon(-1).isNull());

    // A new list starts empty again.
    group.create_list();
    EXPECT_TRUE(group.icon(0).isNull());
}

}  // namespace
}  // namespace pelvaro::kit
