#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>

#include "web/text.h"

namespace pelvaro::kit {

// An image group: a list of pictures that controls show by index. Indices count from
// 0 in the order the pictures were added, as in an image list; -1 stands for no picture.
class GroupphotoEx {
public:
    // Creates the group's (empty) image list; pictures can be added only afterwards.
    // A size of 0 keeps each picture's own size.
    void create_list(QSize image_size = {});
    bool has_list() const { return has_list_; }

    // Adds a picture read from PNG, JPEG or GIF bytes; returns its index, or -1 when
    // there is no image list or the bytes hold no picture.
    int add_picture(const ByteBuffer& bytes);
    int count() const { return static_cast<int>(images_.size()); }
    // The picture at `index`; null for an index that holds none.
    QImage image(int index) const;
    // The picture at `index` as an icon; every call gives a copy of one shared icon, so
    // a list of many items with the same picture holds the picture once.
    QIcon icon(int index) const;

private:
    bool has_list_ = false;
    QSize size_;
    QList<QImage> images_;
    QList<QIcon> icons_;
};

}  // namespace pelvaro::kit
