/*
 * Shows a picture named by a path and reads it lazily. set_picture only records the path, and the
 * accessors and paintEvent call ensure_loaded, which reads either a still QImage or a QMovie. The
 * movie runs only while the widget is visible: show starts it and hide pauses it.
 */
#include "kit/picture_ex.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

namespace pelvaro::kit {

PictureEx::PictureEx(QWidget* parent) : ControlEx(parent) {}

PictureEx::~PictureEx() {
    drop_movie();
}

void PictureEx::drop_movie() const {
    delete movie_;
    movie_ = nullptr;
}

void PictureEx::set_picture(const QString& path) {
    path_ = path;
    drop_movie();
    still_ = QImage();
    // An empty path counts as already loaded, so nothing is read and the box stays empty.
    loaded_ = path.isEmpty();
    update();
}

void PictureEx::ensure_loaded() const {
    if (loaded_)
        return;
    loaded_ = true;
    QImageReader reader(path_);
    // Only a format that animates with more than one frame becomes a movie; a single-frame GIF is
    // read as a still image.
    if (reader.supportsAnimation() && reader.imageCount() > 1) {
        movie_ = new QMovie(path_);
        movie_->setCacheMode(QMovie::CacheNone);
        auto* self = const_cast<PictureEx*>(this);
        connect(movie_, &QMovie::frameChanged, self, [self] { self->update(); });
        // Gives the movie a current frame at once, so picture_size and painting have an image
        // before playback starts.
        movie_->jumpToFrame(0);
        if (isVisible())
            movie_->start();
    } else {
        still_ = reader.read();
    }
}

bool PictureEx::has_picture() const {
    ensure_loaded();
    return movie_ || !still_.isNull();
}

QSize PictureEx::picture_size() const {
    ensure_loaded();
    if (movie_)
        return movie_->currentImage().size();
    return still_.size();
}

bool PictureEx::animated() const {
    ensure_loaded();
    return movie_ != nullptr;
}

int PictureEx::frame_count() const {
    ensure_loaded();
    // A still picture counts as one frame, no picture as zero.
    return movie_ ? movie_->frameCount() : (still_.isNull() ? 0 : 1);
}

void PictureEx::paintEvent(QPaintEvent*) {
    ensure_loaded();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage& shown = movie_ ? movie_->currentImage() : still_;
    if (!shown.isNull())
        painter.drawImage(rect(), shown);
}

void PictureEx::showEvent(QShowEvent*) {
    if (movie_)
        movie_->start();
}

void PictureEx::hideEvent(QHideEvent*) {
    if (movie_)
        movie_->setPaused(true);
}

void PictureEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

}  // namespace pelvaro::kit
