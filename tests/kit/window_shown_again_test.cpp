// What showing a window does, by the window's state and by whether the window system
// raises windows on request. Where it does (X11) a shown window is raised and activated,
// as it always was. Where it does not (Wayland: raise does nothing, and a request for the
// keyboard may only mark the window urgent) a window shown again that is not the active
// one is mapped anew, which every window system brings into sight, transient for the main
// window when it stays on top. An active window needs nothing more there; a minimised one,
// or one held under a modal box, is left as it is everywhere.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

#include "kit/form_window.h"
#include "kit/modal_scope.h"
#include "kit/runtime.h"
#include "kit/window_system.h"
#include "support/form_window_layout.h"
#include "support/gui_application.h"
#include "support/window_watch.h"

namespace pelvaro::kit {
namespace {

constexpr WindowId kMainWindow = 941;
constexpr WindowId kOnTopWindow = 942;
constexpr WindowId kPlainWindow = 943;

// A window with nothing on it.
QByteArray window_layout(bool stay_on_top) {
    return testing::form_window_layout(stay_on_top);
}

bool is_active(const QWidget& window) {
    return QApplication::activeWindow() == &window;
}

// Gives `window` the keyboard and waits until it has it. (A window counts as active for
// QWindow while a window transient for it has the keyboard, so that is not waited for.)
void give_keyboard(QWidget& window) {
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&window] { return is_active(window); }));
}

// What showing the window does.
enum class Outcome { raised_and_activated, mapped_anew, nothing, shown };

const char* describe(Outcome outcome) {
    switch (outcome) {
        case Outcome::raised_and_activated:
            return "raised and activated";
        case Outcome::mapped_anew:
            return "mapped anew";
        case Outcome::nothing:
            return "nothing";
        case Outcome::shown:
            return "shown";
    }
    return "";
}

class WindowShownAgainTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::gui_application();
        reset_ending_for_testing();
        register_layout_data(kMainWindow, window_layout(false));
        register_layout_data(kOnTopWindow, window_layout(true));
        register_layout_data(kPlainWindow, window_layout(false));
        set_main_window_id(kMainWindow);
    }

    void TearDown() override {
        set_window_system_for_testing(std::nullopt);
        destroy_loaded_windows();
        reset_ending_for_testing();
    }

    static void stand_in(bool raises_windows) {
        WindowSystemStandIn window_system;
        window_system.raises_windows = raises_windows;
        set_window_system_for_testing(window_system);
    }
};

// A modal box of the kit open over the program's windows, which it holds.
struct OpenBox {
    QWidget box;
    ModalScope scope{box};
};

// The state the window is in when it is shown; what `prepare` returns is kept until then.
struct WindowState {
    const char* what;
    std::function<std::shared_ptr<void>(FormWindow& main, FormWindow& window)> prepare;
    Outcome where_raised;
    Outcome where_not_raised;
};

const WindowState kStates[] = {
    {"active",
     [](FormWindow&, FormWindow& window) {
         give_keyboard(window);
         return nullptr;
     },
     Outcome::raised_and_activated, Outcome::nothing},
    // The main window took the keyboard, as a click on it does.
    {"shown, not active",
     [](FormWindow& main, FormWindow&) {
         give_keyboard(main);
         return nullptr;
     },
     Outcome::raised_and_activated, Outcome::mapped_anew},
    {"minimised",
     [](FormWindow& main, FormWindow& window) {
         give_keyboard(main);
         window.showMinimized();
         return nullptr;
     },
     Outcome::nothing, Outcome::nothing},
    {"held under a modal box",
     [](FormWindow&, FormWindow&) -> std::shared_ptr<void> { return std::make_shared<OpenBox>(); },
     Outcome::nothing, Outcome::nothing},
    {"not shown",
     [](FormWindow& main, FormWindow& window) {
         window.hide();
         give_keyboard(main);
         return nullptr;
     },
     Outcome::shown, Outcome::shown},
};

// Shows `id` in `state`, and checks that what happens is `expected`. A window that comes
// into sight stands above the main window if it stays on top.
void check_show(WindowId id, const WindowState& state, Outcome expected) {
    FormWindow& main = *load_window(kMainWindow);
    FormWindow& window = *load_window(id);
    give_keyboard(window);
    const std::shared_ptr<void> held = state.prepare(main, window);
    const bool active_before = is_active(window);
    const bool minimised_before = window.isMinimized();
    const testing::WindowWatch watch(window);

    window.setVisible(true);
    QTest::qWait(0);

    const bool mapped_anew = expected == Outcome::mapped_anew;
    EXPECT_EQ(watch.hides, mapped_anew ? 1 : 0);
    EXPECT_EQ(watch.shows, mapped_anew || expected == Outcome::shown ? 1 : 0);
    if (expected == Outcome::nothing)
        EXPECT_EQ(watch.raises, 0);
    else
        EXPECT_GE(watch.raises, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.isMinimized(), minimised_before);
    if (expected == Outcome::nothing) {
        EXPECT_EQ(is_active(window), active_before);
        return;
    }
    EXPECT_TRUE(QTest::qWaitFor([&window] { return is_active(window); }));
    QWindow* const above = window.stays_on_top() ? main.windowHandle() : nullptr;
    EXPECT_EQ(window.windowHandle()->transientParent(), above);
}

TEST_F(WindowShownAgainTest, AWindowShownComesIntoSightByTheWindowSystemsRule) {
    for (const bool raises : {true, false}) {
        for (const WindowId id : {kOnTopWindow, kPlainWindow}) {
            for (const WindowState& state : kStates) {
                const Outcome expected = raises ? state.where_raised : state.where_not_raised;
                SCOPED_TRACE(
                    std::string(raises ? "raises on request" : "does not raise") +
                    (id == kOnTopWindow ? ", stay-on-top window, " : ", ordinary window, ") +
                    state.what + ": " + describe(expected));
                stand_in(raises);
                check_show(id, state, expected);
                destroy_loaded_windows();
            }
        }
    }
}

}  // namespace
}  // namespace pelvaro::kit
