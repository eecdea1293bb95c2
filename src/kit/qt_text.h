#pragma once

#include <QString>

#include "web/text.h"

namespace pelvaro::kit {

// Texts inside the program are code-page-936 bytes; widgets take Unicode. These two
// helpers are the only place where one becomes the other.
QString to_qstring(const Text& text);
Text to_text(const QString& text);

}  // namespace pelvaro::kit
