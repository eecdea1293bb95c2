/*
 * Holds each action-cell text as a function-local static, converted once from its UTF-8 literal to
 * the local code page at first use.
 */
#include "browser/report_columns.h"

#include "web/codepage.h"

namespace pelvaro {

const Text& download_cell_text() {
    static const Text text = utf8_to_local("下载地址");
    return text;
}

const Text& copy_cell_text() {
    static const Text text = utf8_to_local("复制外链");
    return text;
}

const Text& opening_cell_text() {
    static const Text text = utf8_to_local("正在分析");
    return text;
}

const Text& opened_cell_text() {
    static const Text text = utf8_to_local("立即下载");
    return text;
}

}  // namespace pelvaro
