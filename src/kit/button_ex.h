/*
 * Declares the kit's push button. Its caption is held as a QString, exposed to layouts as the
 * caption property, and the Text accessors convert to and from it. The pressed and hovered flags
 * drive both painting and the clicked signal.
 */
#pragma once

#include "kit/control_ex.h"
#include "web/text.h"

namespace pelvaro::kit {

// A push button drawn by the kit, with a caption.
class ButtonEx : public ControlEx {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption_string WRITE set_caption_string)

public:
    explicit ButtonEx(QWidget* parent = nullptr);

    Text caption() const;
    void set_caption(const Text& caption);
    QString caption_string() const { return caption_; }
    void set_caption_string(const QString& caption);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString caption_;
    // Set by a left press and cleared by any release.
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace pelvaro::kit
