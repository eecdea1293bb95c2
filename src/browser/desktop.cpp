#include "browser/desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "kit/qt_text.h"

namespace pelvaro {
namespace {

// QDesktopServices hands the URL to the platform's opener as one argument (no shell
// command line), and QClipboard carries Unicode text, so both get the decoded text.
class QtDesktop : public Desktop {
public:
    void open_url(const Text& url) override {
        QDesktopServices::openUrl(QUrl(kit::to_qstring(url), QUrl::TolerantMode));
    }
    void set_clipboard_text(const Text& text) override {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(kit::to_qstring(text));
    }
};

Desktop* replacement_desktop = nullptr;

}  // namespace

Desktop& desktop() {
    static QtDesktop qt_desktop;
    return replacement_desktop ? *replacement_desktop : qt_desktop;
}

void set_desktop(Desktop* replacement) {
    replacement_desktop = replacement;
}

}  // namespace pelvaro
