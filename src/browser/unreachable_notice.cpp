/*
 * Converts the unreachable notice's title and text from UTF-8 once each, on first use, and shows
 * both through show_notice.
 */
#include "browser/unreachable_notice.h"

#include "browser/notice_window.h"
#include "web/codepage.h"

namespace pelvaro {

const Text& unreachable_notice_title() {
    // Built once; the reference stays valid for every caller.
    static const Text title = utf8_to_local("连接失败：");
    return title;
}

const Text& unreachable_notice_text() {
    static const Text text = utf8_to_local("无法连接到资源站点，请检查网络连接后重试！");
    return text;
}

void show_unreachable_notice() {
    show_notice(unreachable_notice_title(), unreachable_notice_text());
}

}  // namespace pelvaro
