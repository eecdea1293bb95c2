// Renders the program's three windows to PNG files, offscreen, for reviewers:
//   QT_QPA_PLATFORM=offscreen build/tools/pelvaro-render-windows OUTPUT_FOLDER
// Writes main-home.png, main-listing.png, notice.png and about.png.

#include <QDir>
#include <QPixmap>
#include <cstdio>

#include "browser/browse_state.h"
#include "browser/main_window.h"
#include "browser/notice_window.h"
#include "browser/program_entry.h"
#include "browser/site_rules.h"
#include "browser/views.h"
#include "browser/window_ids.h"
#include "kit/application.h"
#include "kit/groupphoto_ex.h"
#include "kit/listbox_ex.h"
#include "kit/runtime.h"
#include "kit/superlistbox_ex.h"
#include "support/modal_box_closer.h"
#include "web/codepage.h"

namespace {

using namespace pelvaro;

bool save(QWidget* window, const QString& path) {
    window->grab().save(path);
    std::printf("%s\n", path.toLocal8Bit().constData());
    return true;
}

// A few sample rows and folders, so the listing view shows its columns and list.
void fill_samples() {
    auto* folders = main_control<kit::ListboxEx>(main_controls::kFolderList);
    for (const char* name : {"电影视频", "实用工具", "源码资源", "联系作者"}) {
        folders->add_item(utf8_to_local(name),
                          browse_state().image_group->icon(browse_state().folder_icon_index));
    }
    auto* report = main_control<kit::SuperlistboxEx>(main_controls::kReportList);
    const char* rows[][3] = {{"示例文件一.zip", "12.5 M"},
                             {"Sample file two.rar", "3.1 M"},
                             {"第三个示例文件（合集）.7z", "860 K"}};
    for (const auto& row : rows) {
        const int r = report->insert_row();
        report->set_cell_text(r, 1, utf8_to_local("http://127.0.0.1/file-1.html"));
        report->set_cell_text(r, 2, utf8_to_local(row[0]));
        report->set_cell_text(r, 3, utf8_to_local(row[1]));
        report->set_cell_text(r, 4, utf8_to_local("下载地址"));
        report->set_cell_text(r, 5, utf8_to_local("复制外链"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const QString out =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath()).absolutePath();
    kit::Application app(argc, argv);
    QDir().mkpath(out);
    pelvaro::testing::ModalBoxCloser closer;
    // The windows are drawn with sample rows; the start-up's fetch of the space page goes
    // to a loopback port where nothing listens, never to the site.
    set_site_root_for_testing(Text("http://127.0.0.1:9/"));
    start_program();
    QWidget* main = main_window();
    save(main, out + QStringLiteral("/main-home.png"));
    toolbar_button_click(kListingView);
    fill_samples();
    save(main, out + QStringLiteral("/main-listing.png"));
    show_notice(
        utf8_to_local("温馨提醒："),
        utf8_to_local("文件名称：示例文件一.zip\r\n\r\n文件地址：http://127.0.0.1/file-1.html"));
    save(notice_window(), out + QStringLiteral("/notice.png"));
    save(kit::load_window(kAboutWindowId), out + QStringLiteral("/about.png"));
    kit::finish_program();
    return 0;
}
