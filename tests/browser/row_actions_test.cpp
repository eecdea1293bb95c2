// The report list's download and copy cells.

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include "browser/browse_harness.h"
#include "browser/row_actions.h"

namespace pelvaro::testing {
namespace {

// Receives the URLs the desktop hands to the http scheme's handler.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // URLs in the order they arrive, one for each call to open.
    QList<QUrl> urls;

public slots:
    // Called by its name "open" through QDesktopServices::setUrlHandler, which is why it is a slot
    // taking a const QUrl&.
    void open(const QUrl& url) { urls.append(url); }
};

class RowActionsTest : public BrowseTest {
protected:
    // Lists the first folder, so each test starts with that folder's three file rows in the
    // report.
    void SetUp() override {
        BrowseTest::SetUp();
        start(site_);
        show_listing_view();
        list_folder(1);
    }

    // A row added by hand, as the worker fills one.
    int add_row(const Text& link, const Text& name) {
        // Columns 1 to 5 hold the link, name, size and the two action labels, in the layout the
        // tests click; column 4 is download and column 5 is copy.
        const int row = report().insert_row();
        report().set_cell_text(row, 1, link);
        report().set_cell_text(row, 2, name);
        report().set_cell_text(row, 3, Text("1 KB"));
        report().set_cell_text(row, 4, local("下载地址"));
        report().set_cell_text(row, 5, local("复制外链"));
        return row;
    }

    // The link a file row carries, put after the fake site's root; it is the text the action cells
    // are expected to hand on.
    QString root_link(int file) const {
        return QString::fromStdString(site_.root() + test::file_link(site_.folders()[0], file));
    }

    test::FakeSite site_{{{"31", "文档", 3}}};
};

TEST_F(RowActionsTest, CopyCellPutsNameAndLinkOnTheClipboardAndShowsThem) {
    // The copy cell of the second file: the clipboard gets the name and link joined by one CR LF,
    // while the notice shows them with a blank line between.
    click_cell(2, 5);
    const QString name = QStringLiteral("资源 31 第2个.zip");
    ASSERT_EQ(desktop_.clipboard.size(), 1u);
    EXPECT_EQ(unicode(desktop_.clipboard[0]), QStringLiteral("文件名称：") + name +
                                                  QStringLiteral("\r\n文件地址：") + root_link(2));
    ASSERT_TRUE(notice_window()->visible());
    EXPECT_EQ(unicode(browse_state().notice_title), QStringLiteral("温馨提醒："));
    EXPECT_EQ(
        unicode(browse_state().notice_text),
        QStringLiteral("文件名称：") + name + QStringLiteral("\r\n\r\n文件地址：") + root_link(2));
    EXPECT_EQ(notice_window()->height(), 175);
    EXPECT_EQ(cell(2, 5), QStringLiteral("复制外链"));
    EXPECT_TRUE(desktop_.opened.empty());
}

// The program's own desktop puts Unicode text on the system clipboard.
TEST_F(RowActionsTest, CopyCellReachesTheSystemClipboard) {
    // With the fake desktop removed, the program's own desktop does the copy. The system clipboard
    // is then read back, checking that the Chinese in the name and link survives conversion from
    // local text.
    set_desktop(nullptr);
    const int row =
        add_row(local("http://127.0.0.1:1/中文/文件.html"), local("说明（第一版）.txt"));
    click_cell(row, 5);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral(
                  "文件名称：说明（第一版）.txt\r\n文件地址：http://127.0.0.1:1/中文/文件.html"));
}

TEST_F(RowActionsTest, DownloadCellHandsTheFilePageToTheBrowser) {
    set_desktop(nullptr);
    UrlCatcher catcher;
    // Sends http URLs to the catcher for this test only; the handler is unset before the checks so
    // later tests get the default handler.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    click_cell(3, 4);
    // Two clicks must give two openings of the same page. Only the clicked row's label changes to
    // "立即下载"; row 2 keeps "下载地址".
    click_cell(3, 4);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl(root_link(3)));
    EXPECT_EQ(catcher.urls[1], QUrl(root_link(3)));
    EXPECT_EQ(cell(3, 4), QStringLiteral("立即下载"));
    EXPECT_EQ(cell(2, 4), QStringLiteral("下载地址"));
    EXPECT_FALSE(notice_window()->visible());
}

TEST_F(RowActionsTest, OtherCellsAndRowsWithoutALinkDoNothing) {
    // A row with an empty link, whose download and copy cells must do nothing.
    const int bare = add_row(Text(), local("无链接"));
    const struct {
        int row;
        int column;
    } clicks[] = {{1, 1}, {1, 2}, {1, 3}, {1, 6}, {1, 0}, {bare, 4}, {bare, 5}, {99, 4}, {0, 5}};
    for (const auto& click : clicks)
        report_cell_click(click.row, click.column);
    EXPECT_TRUE(desktop_.opened.empty());
    EXPECT_TRUE(desktop_.clipboard.empty());
    EXPECT_FALSE(notice_window()->visible());
    EXPECT_EQ(cell(1, 4), QStringLiteral("下载地址"));
    EXPECT_EQ(cell(bare, 4), QStringLiteral("下载地址"));
}

// A click on the list's cell reaches the handler, with 1-based rows and columns.
TEST_F(RowActionsTest, ACellClickOnTheListRunsTheAction) {
    // Row 1, column 5 clicked on the list widget must reach the same copy action and end with the
    // first file's link.
    click_cell(1, 5);
    ASSERT_EQ(desktop_.clipboard.size(), 1u);
    EXPECT_TRUE(unicode(desktop_.clipboard[0]).endsWith(root_link(1)));
}

}  // namespace
}  // namespace pelvaro::testing

#include "row_actions_test.moc"
