#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace pelvaro::kit {

// What a modal box of the kit does to the program's other windows while it is open.
//
// The box blocks their input, so they must neither cover it nor look as if they took
// clicks:
// - every other visible top-level window of the program is disabled (its controls are
//   drawn disabled), and enabled again when the box closes;
// - the box stands above all of them: it is transient for the one on top, which window
//   managers and Wayland compositors keep under it, and it stays on top of other
//   programs' windows when one of them does, so that it shares their layer;
// - a window the program shows while the box is open (a stay-on-top notice, say) is
//   disabled too, and the box becomes transient for it, so that it comes up under the
//   box.
//
// Scopes nest: only the innermost one, the box the user sees, acts on windows shown
// while it is open. An inner box holds the outer box too; when it closes, the outer box is
// enabled again and keeps the other windows the inner one held. Make one on the stack
// before the box's message loop runs.
class ModalScope : public QObject {
public:
    explicit ModalScope(QWidget& box);
    ~ModalScope() override;
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    QWidget& box() const { return box_; }
    // The box of the innermost open scope, or null.
    static QWidget* open_box();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hold_under(QWidget& window);
    void take_over(QWidget& window);

    QWidget& box_;
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace pelvaro::kit
