/*
 * Loads the compiled-in window layouts through the layout loader and checks that each one builds
 * exactly the controls it stores, with their classes, places, visibility, disabled flags and
 * texts, and that the bundled pictures have their stated formats, sizes and frame counts. Each
 * test first makes sure a GUI application exists and the layouts are registered, then `build`
 * turns a layout resource into a window the test owns. `expect_controls` compares the window's
 * direct child widgets against a table of `StoredControl`, using `content_of` to read whichever
 * text each control kind holds.
 */
#include <gtest/gtest.h>

#include <QImageReader>
#include <memory>
#include <string>
#include <vector>

#include "browser/program_entry.h"
#include "kit/editbox_ex.h"
#include "kit/find_control.h"
#include "kit/form_window.h"
#include "kit/label_ex.h"
#include "kit/layout_loader.h"
#include "kit/picture_ex.h"
#include "kit/progressbar_ex.h"
#include "kit/window_ex.h"
#include "support/gui_application.h"
#include "web/codepage.h"

namespace pelvaro {
namespace {

// One control as the layout must store it. `content` is the caption, title or picture
// path, whichever the control kind holds.
struct StoredControl {
    const char* name;
    // A kind starting with 'Q' is matched as a plain Qt class name; any other kind gets the
    // "pelvaro::kit::" namespace in front.
    const char* kind;
    // Not checked for WindowEx entries, so those rows leave it empty.
    QRect place;
    bool visible;
    // Compared with WA_ForceDisabled, which is set only when the control itself was disabled, not
    // when it merely inherits a disabled parent.
    bool disabled;
    const char* content;
};

class LayoutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::gui_application();
        register_program_windows();  // makes the compiled-in layouts readable
    }

    // The unique_ptr takes the window the loader returns, so it is destroyed when the test ends,
    // after the loader is gone.
    std::unique_ptr<kit::FormWindow> build(const char* layout) {
        kit::LayoutLoader loader;
        return std::unique_ptr<kit::FormWindow>(
            loader.build(kit::read_layout(QString::fromUtf8(layout))));
    }

    // A control kind without a matching cast falls back to a "caption" property; where that
    // property is absent the invalid QVariant yields an empty string, which is why most table rows
    // give "" as content.
    static QString content_of(QWidget* control) {
        if (auto* label = qobject_cast<kit::LabelEx*>(control))
            return label->caption_string();
        if (auto* picture = qobject_cast<kit::PictureEx*>(control))
            return picture->picture();
        if (auto* frame = qobject_cast<kit::WindowEx*>(control))
            return frame->title_string();
        return control->property("caption").toString();
    }

    void expect_controls(kit::FormWindow& window, const std::vector<StoredControl>& expected) {
        // Every control of the table, and no other, in the stored order.
        std::vector<std::string> names;
        // Only direct children count, and non-widget objects among them are skipped, so a widget
        // nested inside another control would not appear in the list.
        for (QObject* child : window.children()) {
            if (child->isWidgetType())
                names.push_back(child->objectName().toStdString());
        }
        std::vector<std::string> wanted;
        for (const StoredControl& c : expected)
            wanted.push_back(c.name);
        // Both lists are sorted before comparing, so the check covers which names occur and how
        // often, not their order.
        std::sort(names.begin(), names.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(names, wanted);
        for (const StoredControl& c : expected) {
            // A failed ASSERT here returns from this helper only; the test itself goes on.
            auto* control = kit::find_control<QWidget>(&window, c.name);
            ASSERT_NE(control, nullptr) << c.name;
            const std::string kind = c.kind;
            // For example "LabelEx" becomes "pelvaro::kit::LabelEx" while "QWidget" stays as is;
            // the class must match exactly, so a subclass fails.
            const std::string expected_class = kind[0] == 'Q' ? kind : "pelvaro::kit::" + kind;
            EXPECT_EQ(control->metaObject()->className(), expected_class) << c.name;
            if (std::string(c.kind) != "WindowEx") {
                EXPECT_EQ(control->geometry(), c.place) << c.name;
            }
            // isHidden is true only for an explicitly hidden control, so a control on a window not
            // yet shown still counts as visible.
            EXPECT_EQ(!control->isHidden(), c.visible) << c.name;
            EXPECT_EQ(control->testAttribute(Qt::WA_ForceDisabled), c.disabled) << c.name;
            EXPECT_EQ(content_of(control), QString::fromUtf8(c.content)) << c.name;
        }
    }
};

TEST_F(LayoutsTest, MainWindowHoldsEveryControlAsStored) {
    auto window = build(":/layouts/main_window.ui");
    EXPECT_EQ(window->size(), QSize(750, 500));
    EXPECT_TRUE(window->centred());
    EXPECT_TRUE(window->visible_at_load());
    EXPECT_TRUE(window->windowTitle().isEmpty());
    // The chat browser control is a plain placeholder, kept outside the window's width.
    auto* chat = kit::find_control<QWidget>(window.get(), "超文本浏览框1");
    ASSERT_NE(chat, nullptr);
    // Its x of 856 lies beyond the window's width of 750, so it stays off the visible area even
    // when it is not hidden.
    EXPECT_EQ(chat->geometry(), QRect(856, 32, 24, 24));
    EXPECT_TRUE(chat->isHidden());
    expect_controls(
        *window,
        {
            {"图片框EX3",
             "PictureEx",
             {-8, -8, 144, 72},
             true,
             false,
             ":/pictures/corner_logo.jpg"},
            {"图片幻片灯", "PictureEx", {616, 344, 133, 56}, true, false, ":/pictures/banner.jpg"},
            {"图标列表框EX1", "IconboxEx", {616, 400, 133, 63}, true, false, ""},
            {"图片框EX2", "PictureEx", {129, 61, 10, 404}, true, false, ":/pictures/divider.png"},
            {"图片框EX1",
             "PictureEx",
             {344, 176, 150, 150},
             false,
             false,
             ":/pictures/loading.gif"},
            {"进度条EX1", "ProgressbarEx", {134, 61, 615, 5}, true, false, ""},
            {"上一页", "LabelEx", {600, 472, 48, 24}, true, true, "上一页"},
            {"标签EX5", "LabelEx", {648, 472, 48, 24}, true, false, "1/1"},
            {"下一页", "LabelEx", {696, 472, 48, 24}, true, true, "下一页"},
            {"超文本浏览框1", "QWidget", {856, 32, 24, 24}, false, false, ""},
            {"工具条_大图标", "ToolbarEx", {134, 0, 244, 61}, true, false, ""},
            {"标签EX2", "LabelEx", {522, 34, 224, 24}, true, false, ""},
            {"超级列表框EX1", "SuperlistboxEx", {134, 65, 615, 400}, true, false, ""},
            {"列表框EX1", "ListboxEx", {1, 64, 133, 401}, true, false, ""},
            {"窗口EX1", "WindowEx", {}, true, false, ""},
        });
    auto* loading = kit::find_control<kit::PictureEx>(window.get(), "图片框EX1");
    EXPECT_TRUE(loading->animated());
    // Matches the 32 frames the picture test expects of the same loading animation.
    EXPECT_EQ(loading->frame_count(), 32);
    EXPECT_EQ(loading->picture_size(), QSize(150, 150));
    auto* banner = kit::find_control<kit::PictureEx>(window.get(), "图片幻片灯");
    EXPECT_FALSE(banner->animated());
    // The banner keeps its picture's own size of 748 by 66 even though the control is stored at
    // 133 by 56.
    EXPECT_EQ(banner->picture_size(), QSize(748, 66));
    auto* progress = kit::find_control<kit::ProgressbarEx>(window.get(), "进度条EX1");
    EXPECT_EQ(progress->position(), 0);
    EXPECT_EQ(progress->maximum(), 100);
}

TEST_F(LayoutsTest, NoticeWindowHoldsEveryControlAsStored) {
    auto window = build(":/layouts/notice_window.ui");
    // The listing tests expect the shown notice window to keep this height of 145.
    EXPECT_EQ(window->size(), QSize(368, 145));
    EXPECT_FALSE(window->visible_at_load());
    expect_controls(*window, {
                                 {"按钮EX1", "ButtonEx", {280, 96, 64, 32}, true, false, "确 定"},
                                 {"标签EX1", "LabelEx", {24, 64, 320, 48}, true, false, ""},
                                 {"窗口EX1", "WindowEx", {}, true, false, "信息框"},
                             });
    auto* frame = kit::find_control<kit::WindowEx>(window.get(), "窗口EX1");
    EXPECT_NE(frame->caption_button(QStringLiteral("close")), nullptr);
    // An absent caption button comes back as null, so only the close button exists.
    EXPECT_EQ(frame->caption_button(QStringLiteral("minimise")), nullptr);
}

TEST_F(LayoutsTest, AboutWindowHoldsItsControlsAndStoredTexts) {
    auto window = build(":/layouts/about_window.ui");
    EXPECT_EQ(window->size(), QSize(642, 310));
    EXPECT_TRUE(window->esc_closes());
    // Starts with two ideographic spaces, which must survive the layout load unchanged.
    const char* intro =
        "\u3000\u3000本软件由Corvalt制作内含有原创精品软件。电影视频精品。破解与实用工具，"
        "跟部分游戏辅助更新！新版发布，全新来袭！继续收集资源，分享给大家！一键下载，快速方便！";
    expect_controls(
        *window,
        {
            {"图片框EX3",
             "PictureEx",
             {-8, 280, 656, 32},
             true,
             false,
             ":/pictures/about_strip.png"},
            {"标签EX2", "LabelEx", {160, 128, 112, 18}, true, false, "版本：V11.3"},
            {"图片框EX2",
             "PictureEx",
             {160, 64, 109, 47},
             true,
             false,
             ":/pictures/about_logo.png"},
            {"标签EX1", "LabelEx", {24, 152, 304, 80}, true, false, intro},
            {"编辑框EX2", "EditboxEx", {328, 64, 288, 168}, true, false, ""},
            {"图片框EX1", "PictureEx", {56, 64, 80, 80}, true, false, ":/pictures/about_tiles.png"},
            {"窗口EX1", "WindowEx", {}, true, false, "关于软件"},
        });
    auto* log = kit::find_control<kit::EditboxEx>(window.get(), "编辑框EX2");
    // Fifteen lines mean fourteen CRLF separators; a trailing CRLF would add an empty sixteenth
    // piece, which the check below rules out directly.
    const QStringList lines = log->content_string().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[0], QString::fromUtf8("●V1.3"));
    EXPECT_EQ(lines[1], QString::fromUtf8("[更新] 新版界面，更时尚|更简洁|更稳定！"));
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_TRUE(lines[10].startsWith(QString::fromUtf8("[提醒] ")));
    EXPECT_EQ(lines[14], QString::fromUtf8("[提醒] 可以自定义背景图，同目录bsf.jpg"));
    EXPECT_FALSE(log->content_string().endsWith(QStringLiteral("\r\n")));
    // content() holds the stored bytes in the local code page; they must equal a fresh conversion
    // of the UTF-8 text.
    EXPECT_EQ(log->content(), utf8_to_local(log->content_string().toStdString()))
        << "the change log survives the trip to code page 936";
}

TEST_F(LayoutsTest, PicturesHaveTheirStatedSizesAndKinds) {
    struct Picture {
        const char* path;
        const char* format;
        QSize size;
        int frames;
    };
    const Picture pictures[] = {
        {":/pictures/corner_logo.jpg", "jpeg", {135, 60}, 1},
        {":/pictures/banner.jpg", "jpeg", {748, 66}, 1},
        {":/pictures/main_skin.jpg", "jpeg", {750, 500}, 1},
        {":/pictures/divider.png", "png", {10, 404}, 1},
        {":/pictures/loading.gif", "gif", {150, 150}, 32},
        {":/pictures/folder_icon.png", "png", {18, 20}, 1},
        {":/pictures/toolbar_listing.png", "png", {122, 61}, 1},
        {":/pictures/toolbar_home.png", "png", {122, 61}, 1},
        {":/pictures/about_strip.png", "png", {640, 18}, 1},
        {":/pictures/about_logo.png", "png", {110, 49}, 1},
        {":/pictures/about_tiles.png", "png", {101, 101}, 1},
    };
    for (const Picture& p : pictures) {
        QImageReader reader(QString::fromUtf8(p.path));
        EXPECT_EQ(reader.format(), QByteArray(p.format)) << p.path;
        EXPECT_EQ(reader.size(), p.size) << p.path;
        // imageCount can give 0 or -1 for a single still picture, so std::max folds both to one
        // frame.
        const int frames = std::max(1, reader.imageCount());
        EXPECT_EQ(frames, p.frames) << p.path;
        const QImage image = reader.read();
        // A picture that cannot be decoded stops the whole test here, leaving later pictures
        // unchecked.
        ASSERT_FALSE(image.isNull()) << p.path;
        // Only the PNG pictures must carry alpha; the JPEG and GIF ones are not checked for it.
        if (std::string(p.format) == "png") {
            EXPECT_TRUE(image.hasAlphaChannel()) << p.path;
        }
    }
}

}  // namespace
}  // namespace pelvaro
