// The kit's modal box and the program's other windows: while the box is open, every other
// shown window is disabled and stands under the box; when it closes, each is enabled again
// unless it was disabled before.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/button_ex.h"
#include "kit/find_control.h"
#include "kit/form_window.h"
#include "kit/modal_scope.h"
#include "kit/runtime.h"
#include "kit/window_ex.h"
#include "support/form_window_layout.h"
#include "support/gui_application.h"
#include "support/modal_box_closer.h"
#include "support/user_clicks.h"
#include "web/codepage.h"

namespace pelvaro::kit {
namespace {

// A window that stays on top without a taskbar button, as the program's notice does, and
// two ordinary windows.
constexpr WindowId kTopWindow = 931;
constexpr WindowId kPlainWindow = 932;
constexpr WindowId kOtherWindow = 933;

constexpr const char* kButton = "按钮EX1";
constexpr const char* kFrame = "窗口EX1";

// A window with an OK button and a frame with a close control.
QByteArray window_layout(bool stay_on_top) {
    return testing::form_window_layout(stay_on_top, R"(  <widget class="ButtonEx" name="按钮EX1">
   <property name="geometry"><rect><x>280</x><y>100</y><width>64</width><height>32</height></rect></property>
   <property name="caption"><string>确 定</string></property>
  </widget>
  <widget class="WindowEx" name="窗口EX1">
   <property name="geometry"><rect><x>8</x><y>8</y><width>60</width><height>60</height></rect></property>
   <property name="title"><string>窗口</string></property>
   <property name="buttons"><string>close</string></property>
  </widget>
)");
}

const char* window_name(WindowId id) {
    switch (id) {
        case kTopWindow:
            return "stay-on-top window";
        case kPlainWindow:
            return "ordinary window";
        default:
            return "other ordinary window";
    }
}

QWindow* transient_parent(const QWidget& box) {
    return box.windowHandle() ? box.windowHandle()->transientParent() : nullptr;
}

bool stays_on_top(const QWidget& box) {
    return box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

class ModalBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::gui_application();
        reset_ending_for_testing();
        for (WindowId id : {kTopWindow, kPlainWindow, kOtherWindow}) {
            register_layout_data(id, window_layout(id == kTopWindow),
                                 [this, id](FormWindow& window) { bind(id, window); });
        }
    }

    void TearDown() override {
        destroy_loaded_windows();
        run_exit_routines();
        reset_ending_for_testing();
    }

    // Counts the window's button clicks and close requests; a close request is refused,
    // so the window stays.
    void bind(WindowId id, FormWindow& window) {
        QObject::connect(find_control<ButtonEx>(&window, kButton), &ButtonEx::clicked, &window,
                         [this, id] { ++clicks[id]; });
        window.set_close_request_handler([this, id] {
            ++close_requests[id];
            return false;
        });
    }

    // Opens a kit box and runs `while_open` on it before it is closed.
    static void with_box(const char* text, const std::function<void(QMessageBox&)>& while_open) {
        testing::ModalBoxCloser closer(while_open);
        message_box(utf8_to_local(text));
        EXPECT_EQ(closer.texts(), QStringList({QString::fromUtf8(text)}));
    }

    static FormWindow& window(WindowId id) { return *loaded_window(id); }
    static ButtonEx& button(WindowId id) { return *find_control<ButtonEx>(&window(id), kButton); }
    static QToolButton& close_control(WindowId id) {
        return *testing::caption_control(*find_control<WindowEx>(&window(id), kFrame), "close");
    }

    std::map<WindowId, int> clicks;
    std::map<WindowId, int> close_requests;
};

struct WindowBefore {
    WindowId id;
    bool shown;
    bool enabled;
};

struct HoldCase {
    const char* name;
    std::vector<WindowBefore> windows;
    WindowId active;  // 0: none activated
    bool box_stays_on_top;
    WindowId box_over;  // 0: transient for nothing
};

TEST_F(ModalBoxTest, ShownWindowsAreHeldWhileTheBoxIsOpenAndGivenBackAfter) {
    const HoldCase cases[] = {
        {"a stay-on-top window over an active ordinary one",
         {{kTopWindow, true, true}, {kPlainWindow, true, true}},
         kPlainWindow,
         true,
         kTopWindow},
        {"one ordinary window", {{kPlainWindow, true, true}}, 0, false, kPlainWindow},
        {"two ordinary windows, the second active",
         {{kPlainWindow, true, true}, {kOtherWindow, true, true}},
         kOtherWindow,
         false,
         kOtherWindow},
        {"an ordinary window disabled before",
         {{kTopWindow, true, true}, {kPlainWindow, true, false}},
         0,
         true,
         kTopWindow},
        {"a hidden stay-on-top window",
         {{kTopWindow, false, true}, {kPlainWindow, true, true}},
         0,
         false,
         kPlainWindow},
        {"no window shown", {{kTopWindow, false, true}, {kPlainWindow, false, true}}, 0, false, 0},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const WindowBefore& w : c.windows) {
            load_window(w.id);
            window(w.id).setVisible(w.shown);
            window(w.id).setEnabled(w.enabled);
        }
        if (c.active) {
            window(c.active).activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window(c.active)));
        }
        with_box("请稍候", [&c](QMessageBox& box) {
            for (const WindowBefore& w : c.windows) {
                SCOPED_TRACE(window_name(w.id));
                EXPECT_EQ(window(w.id).isEnabled(), w.enabled && !w.shown);
                EXPECT_EQ(window(w.id).isVisible(), w.shown);
            }
            EXPECT_EQ(stays_on_top(box), c.box_stays_on_top);
            EXPECT_EQ(transient_parent(box),
                      c.box_over ? window(c.box_over).windowHandle() : nullptr);
            EXPECT_TRUE(box.isVisible());
        });
        for (const WindowBefore& w : c.windows) {
            SCOPED_TRACE(window_name(w.id));
            EXPECT_EQ(window(w.id).isEnabled(), w.enabled);
        }
        EXPECT_EQ(ModalScope::open_box(), nullptr);
        destroy_loaded_windows();
    }
}

// A window shown while the box is open comes up disabled, under the box; it is enabled
// once the box closes.
TEST_F(ModalBoxTest, AWindowShownWhileTheBoxIsOpenIsHeldUnderIt) {
    struct Case {
        const char* name;
        bool loaded_before;  // false: loaded while the box is open; true: hidden, shown again
    };
    for (const Case& c :
         {Case{"loaded while the box is open", false}, Case{"hidden before, shown again", true}}) {
        SCOPED_TRACE(c.name);
        load_window(kPlainWindow);
        if (c.loaded_before)
            load_window(kTopWindow)->hide();
        with_box("请稍候", [](QMessageBox& box) {
            load_window(kTopWindow)->show();
            EXPECT_TRUE(window(kTopWindow).isVisible());
            EXPECT_FALSE(window(kTopWindow).isEnabled());
            EXPECT_FALSE(button(kTopWindow).isEnabled());
            EXPECT_FALSE(close_control(kTopWindow).isEnabled());
            EXPECT_EQ(transient_parent(box), window(kTopWindow).windowHandle());
            EXPECT_FALSE(window(kPlainWindow).isEnabled());
        });
        EXPECT_TRUE(window(kTopWindow).isEnabled());
        EXPECT_TRUE(window(kPlainWindow).isEnabled());
        destroy_loaded_windows();
    }
}

// Clicks queued before the box's loop runs are handled inside it and reach nothing; the
// same clicks after the box closed reach the button and the close control.
TEST_F(ModalBoxTest, ClicksOnAHeldWindowDoNothingUntilTheBoxCloses) {
    load_window(kPlainWindow);
    load_window(kTopWindow);
    FormWindow& top = window(kTopWindow);
    const QPoint ok_point = testing::window_point(button(kTopWindow));
    const QPoint close_point = testing::window_point(close_control(kTopWindow));
    ASSERT_TRUE(testing::reaches(button(kTopWindow), ok_point));
    ASSERT_TRUE(testing::reaches(close_control(kTopWindow), close_point));

    bool clicks_handled = false;
    testing::queue_click_at(top, ok_point);
    testing::queue_click_at(top, close_point);
    QMetaObject::invokeMethod(
        qApp, [&clicks_handled] { clicks_handled = true; }, Qt::QueuedConnection);
    with_box("请稍候", [&](QMessageBox&) {
        EXPECT_TRUE(clicks_handled) << "the clicks were not handled while the box was open";
        EXPECT_FALSE(button(kTopWindow).isEnabled());
        EXPECT_FALSE(close_control(kTopWindow).isEnabled());
    });
    EXPECT_EQ(clicks[kTopWindow], 0);
    EXPECT_EQ(close_requests[kTopWindow], 0);
    EXPECT_TRUE(top.isVisible());

    testing::user_click(button(kTopWindow), ok_point);
    testing::user_click(close_control(kTopWindow), close_point);
    EXPECT_EQ(clicks[kTopWindow], 1);
    EXPECT_EQ(close_requests[kTopWindow], 1);
}

// A box opened from inside another box's loop stands over the outer box and holds it
// too; when the inner box closes, the windows stay held for the outer box, which is
// enabled again; when the outer box closes, every window is given back.
TEST_F(ModalBoxTest, AnInnerBoxLeavesTheWindowsHeldForTheOuterBox) {
    load_window(kPlainWindow);
    load_window(kTopWindow);
    with_box("外层", [](QMessageBox& outer) {
        with_box("内层", [&outer](QMessageBox& inner) {
            EXPECT_EQ(ModalScope::open_box(), &inner);
            EXPECT_FALSE(outer.isEnabled()) << "the outer box looks as if it took clicks";
            EXPECT_EQ(transient_parent(inner), outer.windowHandle());
            EXPECT_TRUE(stays_on_top(inner));
            EXPECT_FALSE(window(kTopWindow).isEnabled());
            EXPECT_FALSE(window(kPlainWindow).isEnabled());
        });
        EXPECT_EQ(ModalScope::open_box(), &outer);
        EXPECT_TRUE(outer.isEnabled());
        EXPECT_FALSE(window(kTopWindow).isEnabled());
        EXPECT_FALSE(window(kPlainWindow).isEnabled());
    });
    EXPECT_EQ(ModalScope::open_box(), nullptr);
    EXPECT_TRUE(window(kTopWindow).isEnabled());
    EXPECT_TRUE(window(kPlainWindow).isEnabled());
}

// A window shown while the inner box is open is held by it, and still by the outer box
// once the inner one closes.
TEST_F(ModalBoxTest, AWindowShownUnderAnInnerBoxStaysHeldUntilTheOuterBoxCloses) {
    load_window(kPlainWindow);
    with_box("外层", [](QMessageBox& outer) {
        with_box("内层", [](QMessageBox& inner) {
            load_window(kTopWindow);
            EXPECT_FALSE(window(kTopWindow).isEnabled());
            EXPECT_EQ(transient_parent(inner), window(kTopWindow).windowHandle());
        });
        EXPECT_FALSE(window(kTopWindow).isEnabled())
            << "the window looks as if it took clicks while the outer box is open";
        EXPECT_FALSE(window(kPlainWindow).isEnabled());
        EXPECT_EQ(transient_parent(outer), window(kTopWindow).windowHandle())
            << "the outer box is not stacked over the window shown meanwhile";
    });
    EXPECT_TRUE(window(kTopWindow).isEnabled());
    EXPECT_TRUE(window(kPlainWindow).isEnabled());
}

// Windows deleted while the box is open, the one it stands over among them, leave no
// reference behind: the box closes and the remaining window is given back.
TEST_F(ModalBoxTest, AWindowDeletedWhileTheBoxIsOpenLeavesNothingDangling) {
    load_window(kPlainWindow);
    load_window(kTopWindow);
    with_box("请稍候", [](QMessageBox& box) {
        load_window(kOtherWindow);
        delete loaded_window(kOtherWindow);
        delete loaded_window(kTopWindow);
        EXPECT_EQ(transient_parent(box), nullptr);
        EXPECT_FALSE(window(kPlainWindow).isEnabled());
    });
    EXPECT_EQ(loaded_window(kTopWindow), nullptr);
    EXPECT_TRUE(window(kPlainWindow).isEnabled());

    // A box opened afterwards holds and gives back what is there now.
    with_box("请稍候", [](QMessageBox& box) {
        EXPECT_FALSE(window(kPlainWindow).isEnabled());
        EXPECT_EQ(transient_parent(box), window(kPlainWindow).windowHandle());
    });
    EXPECT_TRUE(window(kPlainWindow).isEnabled());
}

}  // namespace
}  // namespace pelvaro::kit
