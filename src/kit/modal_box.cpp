#include "kit/modal_box.h"

#include <QShowEvent>

#include "kit/modal_scope.h"
#include "kit/window_placement.h"

namespace pelvaro::kit {
namespace {

// A message box centred where the kit centres its windows. Qt's own box centres itself on
// the monitor under the pointer, which need not be the one that shows the main window.
class PlacedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // Placed before the dialog's own show handler runs, the box counts as placed, and
    // QDialog does not first centre it on the monitor under the pointer. That handler
    // gives the box its final size; the box is not mapped yet, so moved again now, it
    // comes up in its place.
    void showEvent(QShowEvent* event) override {
        move_to_centred_place(*this);
        QMessageBox::showEvent(event);
        move_to_centred_place(*this);
    }
};

}  // namespace

int run_modal_box(QMessageBox::Icon icon, const QString& title, const QString& text) {
    PlacedMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    const ModalScope scope(box);
    return box.exec();
}

}  // namespace pelvaro::kit
