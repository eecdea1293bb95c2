#pragma once

#include <QImage>
#include <QString>

#include "kit/control_ex.h"

class QMovie;

namespace pelvaro::kit {

// A picture box: shows a JPEG or PNG picture, or plays an animated GIF while visible.
// The picture is stretched over the control's area; a picture that cannot be read
// leaves the box empty. A picture is read when it is first needed, so a box that stays
// hidden costs nothing at start.
class PictureEx : public ControlEx {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE set_picture)

public:
    explicit PictureEx(QWidget* parent = nullptr);
    ~PictureEx() override;

    // A file or resource path (":/pictures/...").
    QString picture() const { return path_; }
    void set_picture(const QString& path);
    bool has_picture() const;
    QSize picture_size() const;
    bool animated() const;
    int frame_count() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void drop_movie() const;
    void ensure_loaded() const;

    QString path_;
    mutable bool loaded_ = true;
    mutable QImage still_;
    mutable QMovie* movie_ = nullptr;
};

}  // namespace pelvaro::kit
