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

void PictureEx::drop_movie() {
    delete movie_;
    movie_ = nullptr;
}

void PictureEx::set_picture(const QString& path) {
    path_ = path;
    drop_movie();
    still_ = QImage();
    QImageReader reader(path);
    if (reader.supportsAnimation() && reader.imageCount() > 1) {
        movie_ = new QMovie(path);
        movie_->setCacheMode(QMovie::CacheAll);
        connect(movie_, &QMovie::frameChanged, this, [this] { update(); });
        if (isVisible())
            movie_->start();
        movie_->jumpToFrame(0);
    } else {
        still_ = reader.read();
    }
    update();
}

bool PictureEx::has_picture() const {
    return movie_ || !still_.isNull();
}

QSize PictureEx::picture_size() const {
    if (movie_)
        return movie_->currentImage().size();
    return still_.size();
}

int PictureEx::frame_count() const {
    return movie_ ? movie_->frameCount() : (still_.isNull() ? 0 : 1);
}

void PictureEx::paintEvent(QPaintEvent*) {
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
