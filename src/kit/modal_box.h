#pragma once

#include <QMessageBox>
#include <QString>

namespace pelvaro::kit {

// Runs a box of the kit with an OK button and returns once the user has closed it. The box
// is modal to the whole program, shows its text as plain text, is placed as the kit places
// its windows (window_placement.h) and stands above the program's other windows while it
// is open (modal_scope.h).
int run_modal_box(QMessageBox::Icon icon, const QString& title, const QString& text);

}  // namespace pelvaro::kit
