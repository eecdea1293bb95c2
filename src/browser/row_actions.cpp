/*
 * Handles clicks on the report list's two action cells by reading the row's name and link columns.
 * It then either opens the link through the desktop or puts a labelled copy on the clipboard and
 * in a notice. The headings are local-code-page statics built once from UTF-8.
 */
#include "browser/row_actions.h"

#include "browser/desktop.h"
#include "browser/main_window.h"
#include "browser/notice_window.h"
#include "browser/report_columns.h"
#include "kit/superlistbox_ex.h"
#include "web/codepage.h"

namespace pelvaro {
namespace {

const Text& name_heading() {
    static const Text text = utf8_to_local("文件名称：");
    return text;
}

const Text& link_heading() {
    static const Text text = utf8_to_local("文件地址：");
    return text;
}

void open_file_page(kit::SuperlistboxEx& report, int row) {
    // The cell reads as being analysed while open_url runs, and it switches to the download text
    // once open_url returns.
    report.set_cell_text(row, report_columns::kDownload, opening_cell_text());
    desktop().open_url(report.cell_text(row, report_columns::kLink));
    report.set_cell_text(row, report_columns::kDownload, opened_cell_text());
}

void copy_file_link(const kit::SuperlistboxEx& report, int row) {
    desktop().set_clipboard_text(
        copied_clipboard_text(report.cell_text(row, report_columns::kName),
                              report.cell_text(row, report_columns::kLink)));
    // For a name and link without line breaks, the notice's blank line makes two CR LF pairs, so
    // notice_height gives 145 + 2 × 15 = 175.
    show_notice(copied_notice_title(),
                copied_notice_text(report.cell_text(row, report_columns::kName),
                                   report.cell_text(row, report_columns::kLink)));
}

}  // namespace

Text copied_clipboard_text(const Text& name, const Text& link) {
    return name_heading() + name + Text("\r\n") + link_heading() + link;
}

Text copied_notice_text(const Text& name, const Text& link) {
    return name_heading() + name + Text("\r\n\r\n") + link_heading() + link;
}

const Text& copied_notice_title() {
    static const Text text = utf8_to_local("温馨提醒：");
    return text;
}

void report_cell_click(int row, int column) {
    auto* report = main_control<kit::SuperlistboxEx>(main_controls::kReportList);
    if (!report || report->cell_text(row, report_columns::kLink).empty())
        return;
    if (column == report_columns::kDownload) {
        open_file_page(*report, row);
    } else if (column == report_columns::kCopy) {
        copy_file_link(*report, row);
    }
}

}  // namespace pelvaro
