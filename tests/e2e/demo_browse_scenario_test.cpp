// The user's road through the program against the demo site: start, close the welcome
// box, open the listing view, choose a folder, page through it, copy and open a file,
// open the about window, and the chat item.

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

#include "browser/browse_harness.h"
#include "browser/views.h"
#include "browser/window_ids.h"
#include "demo_site.h"
#include "kit/menu_ex.h"

namespace pelvaro::testing {
namespace {

// Receives the URLs the desktop hands to a scheme's handler.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// The demo site's folders as the list shows them; 107 sits inside 104, so the folder
// pattern (second number 0) leaves it out.
const QStringList kDemoFolderTitles = {
    QStringLiteral("空文件夹"), QStringLiteral("安装说明"), QStringLiteral("学习资料(第1辑)"),
    QStringLiteral("常用软件"), QStringLiteral("电子书"),   QStringLiteral("照片备份 2023"),
    QStringLiteral("联系作者")};
constexpr int kEmptyFolder = 1;
constexpr int kOnePageFolder = 2;
constexpr int kThreePageFolder = 5;  // 45 files, from file 1043 on
constexpr int kFirstThreePageFile = 1043;
constexpr int kChatItem = 7;

class DemoSiteTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        std::string error;
        auto data = demo::load_demo_data(demo::default_data_path(), &error);
        ASSERT_TRUE(data) << error;
        site_ = std::make_unique<demo::DemoSite>(std::move(*data));
        ASSERT_TRUE(site_->start(0));
    }

    void TearDown() override {
        BrowseTest::TearDown();
        site_->stop();
    }

    int listing_requests() const {
        int count = 0;
        for (const std::string& request : site_->requests())
            count += request.rfind("/space.php?", 0) == 0 ? 1 : 0;
        return count;
    }

    // Opens the frame's menu with its menu control and clicks the item with `text`.
    static void choose_from_frame_menu(const QString& text) {
        click_caption("menu");
        QMenu* menu = browse_state().popup_menu->shown_menu();
        ASSERT_NE(menu, nullptr);
        user_choose_menu_item(*menu, text);
    }

    void expect_three_page_files(int first, int count) {
        ASSERT_EQ(report().row_count(), count);
        for (int row = 1; row <= count; ++row) {
            SCOPED_TRACE(row);
            const int n = first + row - 1;
            EXPECT_EQ(cell(row, 1),
                      QString::fromStdString(site_->root()) +
                          QStringLiteral("file-%1.html").arg(kFirstThreePageFile + n - 1));
            EXPECT_EQ(cell(row, 2), QStringLiteral("中国古典文学 卷%1.epub").arg(n));
            EXPECT_EQ(cell(row, 3), QString::number(n) + QStringLiteral("12 KB"));
        }
    }

    std::unique_ptr<demo::DemoSite> site_;
};

TEST_F(DemoSiteTest, TheUsersRoadThroughTheProgram) {
    start_at(site_->root());
    EXPECT_EQ(welcome_texts_, QStringList({QStringLiteral("Corvalt提醒 :欢迎使用Pelvaro1      ")}));
    EXPECT_EQ(folder_titles(), kDemoFolderTitles);
    EXPECT_FALSE(folders().visible());

    click_toolbar_button(kListingView);
    ASSERT_TRUE(folders().visible());

    click_folder(kThreePageFolder);
    ASSERT_TRUE(wait_for_listing());
    expect_three_page_files(1, 20);
    expect_run_ended();
    EXPECT_EQ(progress().position(), 100);
    EXPECT_EQ(page_label(), QStringLiteral("1/3"));
    EXPECT_TRUE(prev_disabled());
    EXPECT_FALSE(next_disabled());

    click_label(main_controls::kNextPageLabel);
    ASSERT_TRUE(wait_for_listing());
    expect_three_page_files(21, 20);
    EXPECT_EQ(page_label(), QStringLiteral("2/3"));

    click_label(main_controls::kNextPageLabel);
    ASSERT_TRUE(wait_for_listing());
    expect_three_page_files(41, 5);
    EXPECT_EQ(page_label(), QStringLiteral("3/3"));
    EXPECT_TRUE(next_disabled());
    // A disabled label takes no click.
    click_label(main_controls::kNextPageLabel);
    settle();
    EXPECT_FALSE(listing_run_active());
    EXPECT_EQ(page_label(), QStringLiteral("3/3"));

    click_label(main_controls::kPrevPageLabel);
    ASSERT_TRUE(wait_for_listing());
    expect_three_page_files(21, 20);
    EXPECT_EQ(page_label(), QStringLiteral("2/3"));
    EXPECT_EQ(listing_requests(), 4);

    // The copy cell: the system clipboard and the notice.
    set_desktop(nullptr);
    click_cell(1, 5);
    const QString link = cell(1, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("文件名称：中国古典文学 卷21.epub\r\n文件地址：") + link);
    ASSERT_TRUE(notice_window()->visible());
    EXPECT_EQ(notice_window()->height(), 175);
    click_notice_ok();
    EXPECT_FALSE(notice_window()->visible());

    // The download cell: the file page goes to the browser.
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    click_cell(2, 4);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls[0], QUrl(cell(2, 1)));
    EXPECT_EQ(cell(2, 4), QStringLiteral("立即下载"));

    // The frame's menu, its about item chosen twice: one about window.
    kit::FormWindow* about = nullptr;
    for (int time = 1; time <= 2; ++time) {
        choose_from_frame_menu(QStringLiteral("关于软件"));
        ASSERT_NE(kit::loaded_window(kAboutWindowId), nullptr);
        if (!about)
            about = kit::loaded_window(kAboutWindowId);
        EXPECT_EQ(kit::loaded_window(kAboutWindowId), about);
    }

    // The chat item hands its link to the chat client and lists nothing.
    UrlCatcher chat;
    QDesktopServices::setUrlHandler(QStringLiteral("tencent"), &chat, "open");
    click_folder(kChatItem);
    QDesktopServices::unsetUrlHandler(QStringLiteral("tencent"));
    ASSERT_EQ(chat.urls.size(), 1);
    EXPECT_EQ(chat.urls[0].scheme(), QStringLiteral("tencent"));
    EXPECT_EQ(listing_requests(), 4);
    EXPECT_EQ(page_label(), QStringLiteral("2/3"));
    EXPECT_EQ(report().row_count(), 20);
}

TEST_F(DemoSiteTest, OnePageAndEmptyFoldersAfterAThreePageFolder) {
    start_at(site_->root());
    click_toolbar_button(kListingView);
    list_folder(kThreePageFolder);
    list_folder(kOnePageFolder);
    EXPECT_EQ(report().row_count(), 1);
    EXPECT_EQ(cell(1, 2), QStringLiteral("安装说明（必读）.pdf"));
    EXPECT_EQ(page_label(), QStringLiteral("1/1"));
    EXPECT_TRUE(prev_disabled());
    EXPECT_TRUE(next_disabled()) << "a one-page folder has no next page";

    // A click on the disabled label asks the site for nothing.
    const int requests = listing_requests();
    click_window_at(*main_window(), window_point(label(main_controls::kNextPageLabel)));
    settle();
    EXPECT_EQ(listing_requests(), requests);
    EXPECT_EQ(page_label(), QStringLiteral("1/1"));

    list_folder(kEmptyFolder);
    EXPECT_EQ(report().row_count(), 0);
    EXPECT_EQ(page_label(), QStringLiteral("1/0"));
    EXPECT_TRUE(prev_disabled());
    EXPECT_TRUE(next_disabled());
    expect_run_ended();
}

TEST_F(DemoSiteTest, EmptyResponsesAreFetchedAgainUntilTheRowsCome) {
    start_at(site_->root());
    show_listing_view();
    site_->serve_empty(kListingAttempts - 1);
    list_folder(kThreePageFolder);
    EXPECT_EQ(listing_requests(), kListingAttempts);
    expect_three_page_files(1, 20);
    EXPECT_EQ(page_label(), QStringLiteral("1/3"));
    expect_run_ended();
}

TEST_F(DemoSiteTest, TheBlockPageShowsTheNotice) {
    start_at(site_->root());
    show_listing_view();
    site_->serve_block(1);
    list_folder(kThreePageFolder);
    ASSERT_TRUE(notice_window()->visible());
    EXPECT_EQ(browse_state().notice_title, block_notice_title());
    EXPECT_EQ(browse_state().notice_text, block_notice_text());
    // The block page has no file table, so the next attempt lists the page.
    EXPECT_EQ(listing_requests(), 2);
    expect_three_page_files(1, 20);
}

TEST_F(DemoSiteTest, TheBlockPageAtStartShowsTheNoticeAndOnlyTheChatItem) {
    site_->serve_block(1);
    start_at(site_->root());
    ASSERT_TRUE(notice_window()->visible());
    EXPECT_EQ(browse_state().notice_text, block_notice_text());
    EXPECT_EQ(folder_titles(), QStringList({QStringLiteral("联系作者")}));
}

}  // namespace
}  // namespace pelvaro::testing

#include "demo_browse_scenario_test.moc"
