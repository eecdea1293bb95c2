/*
 * Constructs the kit's base control as a plain child widget of its parent.
 */
#include "kit/control_ex.h"

namespace pelvaro::kit {

ControlEx::ControlEx(QWidget* parent) : QWidget(parent) {}

}  // namespace pelvaro::kit
