#pragma once

#include "kit/control_ex.h"

namespace pelvaro::kit {

// A thin progress bar. Its position always lies between 0 and its maximum.
class ProgressbarEx : public ControlEx {
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE set_position)
    Q_PROPERTY(int maximum READ maximum WRITE set_maximum)

public:
    explicit ProgressbarEx(QWidget* parent = nullptr);

    int position() const { return position_; }
    // Values below 0 give 0, values beyond the maximum give the maximum.
    void set_position(int position);
    int maximum() const { return maximum_; }
    // A maximum below 0 counts as 0; the position is clamped to the new maximum.
    void set_maximum(int maximum);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int position_ = 0;
    int maximum_ = 100;
};

}  // namespace pelvaro::kit
