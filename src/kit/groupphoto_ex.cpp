/*
 * Holds decoded pictures and a matching icon for each, in two parallel lists under the same
 * 0-based index; create_list must run first and clears both, and add_picture fills them together.
 */
#include "kit/groupphoto_ex.h"

#include <QPixmap>

namespace pelvaro::kit {

void GroupphotoEx::create_list(QSize image_size) {
    has_list_ = true;
    size_ = image_size;
    images_.clear();
    icons_.clear();
}

int GroupphotoEx::add_picture(const ByteBuffer& bytes) {
    if (!has_list_ || bytes.empty())
        return -1;
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size())))
        return -1;
    // A default or empty size leaves each picture at its own size; any other size stretches it to
    // exactly size_.
    if (size_.isValid() && !size_.isEmpty()) {
        image = image.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    images_.append(image);
    icons_.append(QIcon(QPixmap::fromImage(image)));
    return count() - 1;
}

QImage GroupphotoEx::image(int index) const {
    return index >= 0 && index < count() ? images_[index] : QImage();
}

QIcon GroupphotoEx::icon(int index) const {
    return index >= 0 && index < count() ? icons_[index] : QIcon();
}

}  // namespace pelvaro::kit
