/*
 * Unit checks for the kit's widget wrappers, each driven directly or through QTest mouse clicks
 * and watched with QSignalSpy. ControlsTest makes sure a GUI application exists before any widget
 * is built, and ReportListTest builds a three-column report list that several cases share. The
 * cases pin down the kit's conventions: rows, columns, list items, toolbar buttons and menu ids
 * count from one, and out-of-range indices read empty or do nothing. They also check that colours
 * are packed with red in the low byte and that a disabled control takes no clicks. Image cases
 * make pictures in memory or in the temp directory and expect -1, a null result or an empty result
 * when one does not load.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "kit/colour.h"
#include "kit/groupphoto_ex.h"
#include "kit/label_ex.h"
#include "kit/listbox_ex.h"
#include "kit/menu_ex.h"
#include "kit/picture_ex.h"
#include "kit/progressbar_ex.h"
#include "kit/qt_text.h"
#include "kit/superlistbox_ex.h"
#include "kit/toolbar_ex.h"
#include "support/gui_application.h"
#include "web/codepage.h"

namespace pelvaro::kit {
namespace {

class ControlsTest : public ::testing::Test {
protected:
    // Before any member widget of a derived fixture is made.
    ControlsTest() { testing::gui_application(); }
};

// Turns a UTF-8 literal into the kit's Text through utf8_to_local, so expected texts can be
// written as plain literals.
Text gbk(const char* utf8) {
    return utf8_to_local(utf8);
}

TEST_F(ControlsTest, TextsCrossToWidgetsAndBackUnchanged) {
    // Covers the empty text, pure ASCII, CJK, an embedded CRLF and full-width spaces; each must
    // decode to the same QString and encode back byte for byte.
    for (const char* utf8 : {"", "ASCII only", "资源名称", "文件名称：a\r\nb", "　　全角"}) {
        const Text text = gbk(utf8);
        EXPECT_EQ(to_qstring(text), QString::fromUtf8(utf8)) << utf8;
        EXPECT_EQ(to_text(to_qstring(text)), text) << utf8;
    }
}

TEST_F(ControlsTest, ColoursAreGivenWithRedInTheLowByte) {
    struct Case {
        std::uint32_t bgr;
        int red, green, blue;
    };
    // Worked case: 0xFF8800 has 0x00 in its low byte, so red is 0x00, green 0x88 and blue 0xFF;
    // 0xFF606060 carries a high byte that the colour ignores.
    for (const Case& c : {Case{0xFF8800, 0x00, 0x88, 0xFF}, Case{0x0000FF, 0xFF, 0, 0},
                          Case{0xFF606060, 0x60, 0x60, 0x60}, Case{0x000000, 0, 0, 0}}) {
        const QColor colour = colour_from_bgr(c.bgr);
        EXPECT_EQ(colour.red(), c.red) << std::hex << c.bgr;
        EXPECT_EQ(colour.green(), c.green) << std::hex << c.bgr;
        EXPECT_EQ(colour.blue(), c.blue) << std::hex << c.bgr;
        // Only the low 24 bits come back, which is why the expected value is masked.
        EXPECT_EQ(bgr_from_colour(colour), c.bgr & 0xFFFFFF);
    }
}

TEST_F(ControlsTest, ProgressPositionStaysBetweenZeroAndMaximum) {
    struct Case {
        int maximum, position, expected;
    };
    // The position is clamped into 0..maximum, and a maximum below zero is stored as 0. So with
    // maximum -3 a position of 7 ends at 0, and 101 against 100 ends at 100.
    for (const Case& c : {Case{100, 0, 0}, Case{100, 20, 20}, Case{100, 100, 100},
                          Case{100, 101, 100}, Case{100, -5, 0}, Case{0, 7, 0}, Case{-3, 7, 0}}) {
        ProgressbarEx bar;
        bar.set_maximum(c.maximum);
        bar.set_position(c.position);
        EXPECT_EQ(bar.position(), c.expected) << c.maximum << " " << c.position;
        EXPECT_EQ(bar.maximum(), std::max(0, c.maximum));
    }
    ProgressbarEx bar;
    bar.set_position(80);
    bar.set_maximum(50);
    EXPECT_EQ(bar.position(), 50) << "a smaller maximum pulls the position down";
}

class ReportListTest : public ControlsTest {
protected:
    void SetUp() override {
        list.resize(615, 400);
        list.insert_column(gbk("资源地址"), 0);
        // Columns are numbered from one in insertion order, so the link column is 1, the name
        // column 2 with colour 0xFF8800, and the copy column 3 with kind 2 and no colour.
        list.insert_column(gbk("资源名称"), 400, {0, 0xFF8800, 1, 1, false});
        list.insert_column(gbk("复制外链"), 60, {2, std::nullopt, 1, 1, true});
    }
    SuperlistboxEx list;
};

TEST_F(ReportListTest, ZeroWidthColumnIsHiddenButKeepsItsCells) {
    ASSERT_EQ(list.column_count(), 3);
    // Width 0 hides the link column, yet the next lines show its cells still store and return
    // text.
    EXPECT_FALSE(list.column_shown(1));
    EXPECT_EQ(list.column_width(1), 0);
    EXPECT_EQ(list.column_width(2), 400);
    EXPECT_EQ(list.column_title(2), gbk("资源名称"));
    const int row = list.insert_row();
    list.set_cell_text(row, 1, gbk("http://127.0.0.1/f.html"));
    EXPECT_EQ(list.cell_text(row, 1), gbk("http://127.0.0.1/f.html"));
}

TEST_F(ReportListTest, RowsInsertAtPositionOrAppend) {
    // position given -> index of the new row, and where the earlier rows end up
    EXPECT_EQ(list.insert_row(0), 1);
    list.set_cell_text(1, 2, "a");
    EXPECT_EQ(list.insert_row(-4), 2);
    list.set_cell_text(2, 2, "b");
    EXPECT_EQ(list.insert_row(9), 3);
    list.set_cell_text(3, 2, "c");
    EXPECT_EQ(list.insert_row(1), 1);
    list.set_cell_text(1, 2, "first");
    EXPECT_EQ(list.row_count(), 4);
    EXPECT_EQ(list.cell_text(2, 2), Text("a"));
    EXPECT_EQ(list.cell_text(4, 2), Text("c"));
    list.delete_all_rows();
    EXPECT_EQ(list.row_count(), 0);
}

TEST_F(ReportListTest, CellsOutsideTheListReadEmptyAndIgnoreWrites) {
    list.insert_row();
    // With one row and three columns, every pair here falls outside 1..1 by 1..3. The write must
    // be dropped and the read must give empty text.
    for (auto [row, column] : {std::pair{0, 1}, {2, 1}, {1, 0}, {1, 4}, {-1, -1}}) {
        list.set_cell_text(row, column, "x");
        EXPECT_TRUE(list.cell_text(row, column).empty()) << row << "," << column;
    }
}

TEST_F(ReportListTest, ColumnColourAppliesToItsCells) {
    const int row = list.insert_row();
    list.set_cell_text(row, 2, "name");
    // 0xFF8800 read as BGR is red 0x00, green 0x88, blue 0xFF, the same unpacking the colour test
    // checks.
    EXPECT_EQ(list.cell_colour(row, 2), QColor(0x00, 0x88, 0xFF));
    EXPECT_EQ(list.column_text_colour(2), std::optional<std::uint32_t>(0xFF8800));
    EXPECT_EQ(list.column_text_colour(3), std::nullopt);
    EXPECT_EQ(list.column_settings(3).kind, 2);
}

TEST_F(ReportListTest, ClickOnACellReportsOneBasedRowAndColumn) {
    list.show();
    for (int i = 0; i < 3; ++i) {
        const int row = list.insert_row();
        list.set_cell_text(row, 2, "name");
        list.set_cell_text(row, 3, "copy");
    }
    QSignalSpy clicks(&list, &SuperlistboxEx::cell_clicked);
    QTableWidget* table = list.table();
    // The QTableWidget counts from zero, so item(1, 2) is the second row and third column,
    // reported as row 2, column 3; the hidden column still counts.
    const QRect cell = table->visualItemRect(table->item(1, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 2);
    EXPECT_EQ(clicks[0][1].toInt(), 3);
}

TEST_F(ControlsTest, ListItemsCountFromOneAndADisabledListTakesNoClicks) {
    ListboxEx list;
    list.resize(133, 401);
    list.show();
    EXPECT_EQ(list.add_item(gbk("电影")), 1);
    EXPECT_EQ(list.add_item(gbk("联系作者")), 2);
    EXPECT_EQ(list.item_title(2), gbk("联系作者"));
    // Titles outside 1..count, here 3 and 0, come back empty instead of failing.
    EXPECT_TRUE(list.item_title(3).empty());
    EXPECT_TRUE(list.item_title(0).empty());

    QSignalSpy clicks(&list, &ListboxEx::item_clicked);
    const QRect second = list.list()->visualItemRect(list.list()->item(1));
    // The widget's item(1) is zero-based, so this click lands on the second item and the signal
    // carries 2.
    QTest::mouseClick(list.list()->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 2);

    list.set_disabled(true);
    EXPECT_TRUE(list.disabled());
    // The same point clicked after set_disabled must add no signal, so the count stays at 1.
    QTest::mouseClick(list.list()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ControlsTest, ADisabledLabelTakesNoClicks) {
    LabelEx label;
    label.resize(48, 24);
    label.show();
    QSignalSpy clicks(&label, &LabelEx::clicked);
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    label.set_disabled(true);
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    label.set_disabled(false);
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(ControlsTest, OwnStatesAreTheControlsOwnNotTheWindows) {
    QWidget window;
    auto* label = new LabelEx(&window);
    // visible() reports the control's own flag, which is true here although Qt's isVisible would
    // be false while the parent window is unshown.
    EXPECT_TRUE(label->visible())
        << "a control is visible until hidden, even before its window shows";
    window.setEnabled(false);
    EXPECT_FALSE(label->disabled()) << "the window's disabled flag is not the control's own";
    label->set_visible(false);
    window.show();
    EXPECT_FALSE(label->visible());
    label->set_left(3);
    label->set_top(4);
    label->set_width(50);
    // The oversized height is kept as given; the geometry check expects 99999 back.
    label->set_height(99999);
    EXPECT_EQ(label->geometry(), QRect(3, 4, 50, 99999));
}

TEST_F(ControlsTest, ToolbarSelectsOneButtonAtATime) {
    ToolbarEx toolbar;
    toolbar.resize(244, 61);
    toolbar.show();
    EXPECT_EQ(toolbar.add_button(QImage(), Text(), 122), 1);
    EXPECT_EQ(toolbar.add_button(QImage(), Text(), 122), 2);
    // 0 means no button is selected.
    EXPECT_EQ(toolbar.selected_button(), 0);
    for (int pick : {2, 1, 1, 2}) {
        toolbar.select_only(pick);
        EXPECT_TRUE(toolbar.is_selected(pick));
        EXPECT_FALSE(toolbar.is_selected(3 - pick));
    }
    // An index past the two buttons clears the selection instead of picking one.
    toolbar.select_only(5);
    EXPECT_EQ(toolbar.selected_button(), 0);

    QSignalSpy clicks(&toolbar, &ToolbarEx::button_clicked);
    // Each button is 122 wide, so x=130 falls in button 2 and x=10 in button 1.
    QTest::mouseClick(&toolbar, Qt::LeftButton, {}, QPoint(130, 30));
    QTest::mouseClick(&toolbar, Qt::LeftButton, {}, QPoint(10, 30));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks[0][0].toInt(), 2);
    EXPECT_EQ(clicks[1][0].toInt(), 1);
    EXPECT_EQ(toolbar.selected_button(), 0) << "a click alone does not select";
}

TEST_F(ControlsTest, MenuItemIdsCountFromOneAndTheCallbackGetsTheId) {
    MenuEx menu;
    EXPECT_EQ(menu.insert_item(gbk("关于软件")), 1);
    // A separator still takes the next id, so "博客" gets 3.
    EXPECT_EQ(menu.insert_item(gbk("关于软件"), MenuEx::kSeparator), 2);
    EXPECT_EQ(menu.insert_item(gbk("博客")), 3);
    EXPECT_EQ(menu.item_ids(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(menu.item_kind(2), MenuEx::kSeparator);

    std::vector<std::array<int, 4>> calls;
    menu.set_item_callback([&](int id, int a, int b, int c) { calls.push_back({id, a, b, c}); });
    menu.choose(3);
    // Ids 0 and 4 match no item, so only the choice of 3 reaches the callback, with the three
    // extra arguments as 0.
    menu.choose(0);
    menu.choose(4);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::array<int, 4>{3, 0, 0, 0}));

    menu.popup(QPoint(10, 10), 80, 0);
    ASSERT_NE(menu.shown_menu(), nullptr);
    const QList<QAction*> actions = menu.shown_menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[1]->isSeparator());
    // The popup's actions follow id order, so triggering the first one reports id 1.
    actions[0]->trigger();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1][0], 1);
    // Closing the shown menu keeps the popup from lingering after the case ends.
    menu.shown_menu()->close();
}

// Encodes a white image as PNG in memory, giving bytes that add_picture accepts.
QByteArray png_bytes(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(ControlsTest, PictureBoxShowsWhatItsFileHolds) {
    const QString path = QDir::temp().filePath(QStringLiteral("pelvaro-picture-test.png"));
    QImage image(12, 7, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    struct Case {
        QString path;
        bool has;
        QSize size;
    };
    // A missing file and an empty path both leave the box with no picture, a 0×0 size and no
    // frames.
    for (const Case& c :
         {Case{path, true, {12, 7}}, Case{path + QStringLiteral(".missing"), false, {0, 0}},
          Case{QString(), false, {0, 0}}}) {
        PictureEx picture;
        picture.set_picture(c.path);
        EXPECT_EQ(picture.has_picture(), c.has) << c.path.toStdString();
        EXPECT_EQ(picture.picture_size(), c.size) << c.path.toStdString();
        EXPECT_EQ(picture.frame_count(), c.has ? 1 : 0);
        EXPECT_FALSE(picture.animated());
    }
    QFile::remove(path);
}

TEST_F(ControlsTest, ImageGroupIndexIsMinusOneWhenAPictureDoesNotLoad) {
    const QByteArray png = png_bytes(18, 20);
    const ByteBuffer good(png.begin(), png.end());
    GroupphotoEx group;
    // Before create_list there is no list to add to, so even valid bytes give -1.
    EXPECT_EQ(group.add_picture(good), -1) << "no image list yet";
    group.create_list();
    EXPECT_EQ(group.add_picture(bytes_of("not a picture")), -1);
    EXPECT_EQ(group.add_picture({}), -1);
    // Indices here count from zero, unlike the other controls, and only successful adds take one.
    EXPECT_EQ(group.add_picture(good), 0);
    EXPECT_EQ(group.add_picture(good), 1);
    EXPECT_EQ(group.image(1).size(), QSize(18, 20));
    EXPECT_TRUE(group.image(-1).isNull());
    // Only indices 0 and 1 exist, so 2 and -1 give a null image or icon.
    EXPECT_TRUE(group.icon(2).isNull());
}

}  // namespace
}  // namespace pelvaro::kit
