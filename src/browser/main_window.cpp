/*
 * Builds the main window once it exists: loads the notice window and folder icon, puts the
 * uploader and chat accounts in the shared state, fills the folder list, then sets the caption,
 * shows the welcome box and sets up the report columns, toolbar, home view and popup menu. Fixed
 * texts are written as UTF-8 literals and converted to code page 936 once, on first use, through
 * function-local statics. The column, menu-item and toolbar tables are walked in order, so their
 * order is the order the controls show.
 */
#include "browser/main_window.h"

#include <QFile>
#include <QImage>

#include "browser/browse_state.h"
#include "browser/folder_list.h"
#include "browser/popup_menu.h"
#include "browser/views.h"
#include "browser/window_ids.h"
#include "kit/groupphoto_ex.h"
#include "kit/menu_ex.h"
#include "kit/runtime.h"
#include "kit/superlistbox_ex.h"
#include "kit/toolbar_ex.h"
#include "web/codepage.h"

namespace pelvaro {
namespace {

struct ColumnSpec {
    const char* title;
    int width;
    kit::ColumnSettings settings;
};

struct MenuItemSpec {
    const char* text;
    int kind;
};

// The report list's columns, in order: the link (held, not drawn), the name, the size
// and the two action cells.
const ColumnSpec kColumns[] = {
    {"资源地址", 0, {}},
    {"资源名称", 400, {0, 0xFF8800, 1, 1, false}},
    {"文件大小", 78, {0, 0x0000FF, 1, 1, false}},
    {"下载资源", 60, {2, 0xFF8800, 1, 1, true}},
    {"复制外链", 60, {2, std::nullopt, 1, 1, true}},
};

// The popup menu's items; the separator's text is never shown.
const MenuItemSpec kMenuItems[] = {
    {"关于软件", 0},
    {"关于软件", kit::MenuEx::kSeparator},
    {"Corvalt博客", 0},
    {"Corvaltqq群", 0},
};

const char* const kToolbarFaces[] = {":/pictures/toolbar_listing.png",
                                     ":/pictures/toolbar_home.png"};
constexpr int kToolbarButtonWidth = 122;

// Reads a resource or file whole; when it cannot be opened, an empty buffer is returned and handed
// on as the picture bytes.
ByteBuffer resource_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return ByteBuffer(data.begin(), data.end());
}

// Needs image_group to exist. The index add_picture returns is the one add_folder_item later asks
// for the icon by.
void load_folder_icon() {
    BrowseState& state = browse_state();
    state.image_group->create_list();
    state.folder_icon_index = state.image_group->add_picture(
        resource_bytes(QStringLiteral(":/pictures/folder_icon.png")));
}

void insert_report_columns() {
    auto* report = main_control<kit::SuperlistboxEx>(main_controls::kReportList);
    // The report list is dereferenced without a test, so the window must already have it; a single
    // refresh follows the last column.
    for (const ColumnSpec& column : kColumns) {
        report->insert_column(utf8_to_local(column.title), column.width, column.settings);
    }
    report->refresh();
}

void add_toolbar_buttons() {
    auto* toolbar = main_control<kit::ToolbarEx>(main_controls::kToolbar);
    // Each face becomes a button of the same fixed width with no text; its place in the table is
    // its index, which select_only(kHomeView) depends on.
    for (const char* face : kToolbarFaces) {
        toolbar->add_button(QImage(QString::fromUtf8(face)), Text(), kToolbarButtonWidth, true);
    }
}

// Needs popup_menu to exist. The attributes are set before any item is inserted, and items go in
// in table order.
void set_up_popup_menu() {
    kit::MenuEx& menu = *browse_state().popup_menu;
    menu.set_item_callback(&menu_item_callback);
    kit::MenuAttributes attributes;
    attributes.colour_a = 0x606060;
    attributes.colour_b = 0xFF606060;
    attributes.item_height = 25;
    const int further[6] = {1, 5, 0, 0, 3, 0};
    std::copy(std::begin(further), std::end(further), attributes.further);
    menu.set_attributes(attributes);
    for (const MenuItemSpec& item : kMenuItems)
        menu.insert_item(utf8_to_local(item.text), item.kind);
}

}  // namespace

kit::FormWindow* main_window() {
    return kit::loaded_window(kMainWindowId);
}

const Text& main_caption() {
    static const Text caption = utf8_to_local("Pelvaro");
    return caption;
}

const Text& welcome_text() {
    static const Text text = utf8_to_local("Corvalt提醒 :欢迎使用Pelvaro1      ");
    return text;
}

const Text& uploader_account() {
    static const Text account = utf8_to_local("Corvalt博客");
    return account;
}

const Text& author_chat_account() {
    static const Text account = utf8_to_local("20561938");
    return account;
}

void main_window_created() {
    BrowseState& state = browse_state();
    kit::load_window(kNoticeWindowId);
    load_folder_icon();
    // encoded_account must be set first, because load_folder_list builds the space page URL from
    // it; the notice window is loaded first too, since the list loading can show notices.
    state.encoded_account = url_encode(uploader_account());
    state.chat_account = author_chat_account();
    load_folder_list();
    // Loading the list lets input through, and the box runs a message loop of its own:
    // the program may have ended meanwhile.
    if (!main_window() || kit::program_ending())
        return;
    main_window()->set_caption(main_caption());
    kit::message_box(welcome_text());
    // The welcome box runs its own message loop, so the window and program are checked again
    // before the controls are set up.
    if (!main_window() || kit::program_ending())
        return;
    insert_report_columns();
    add_toolbar_buttons();
    switch_view(kHomeView);
    main_control<kit::ToolbarEx>(main_controls::kToolbar)->select_only(kHomeView);
    set_up_popup_menu();
}

}  // namespace pelvaro
