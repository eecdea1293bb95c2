#pragma once

#include "web/text.h"

namespace pelvaro {

// The program's two ways out to the desktop: handing a URL to the system's handler for
// its scheme (the default web browser for http, the chat client for its own scheme) and
// setting the clipboard text. Texts come in code page 936; the desktop takes Unicode.
// The program uses the Qt desktop; tests put a recorder in its place.
class Desktop {
public:
    virtual ~Desktop() = default;
    // Hands the URL to its scheme's handler and returns at once; the result is ignored.
    virtual void open_url(const Text& url) = 0;
    // Replaces the clipboard's text.
    virtual void set_clipboard_text(const Text& text) = 0;
};

// The desktop in use: the one set by set_desktop, else the Qt desktop.
Desktop& desktop();
// Puts `replacement` in place of the Qt desktop until it is called again; null restores
// the Qt desktop. The caller keeps ownership. UI thread only.
void set_desktop(Desktop* replacement);

}  // namespace pelvaro
