// The folder list: filled from the space page at start, the chat item, folder choices.

#include <QListWidget>

#include "browser/browse_harness.h"
#include "web/text_ops.h"

namespace pelvaro::testing {
namespace {

using test::SiteFolder;

std::vector<SiteFolder> three_folders() {
    return {{"11", "电影视频", 3}, {"12", "资料(1)", 2}, {"13", "Tools", 1}};
}

class FolderListTest : public BrowseTest {};

TEST_F(FolderListTest, FoldersInPageOrderThenTheChatItem) {
    test::FakeSite site(three_folders());
    start(site);
    EXPECT_EQ(folder_titles(), QStringList({QStringLiteral("电影视频"), QStringLiteral("资料(1)"),
                                            QStringLiteral("Tools"), QStringLiteral("联系作者")}));
    EXPECT_EQ(site.requested_paths().size(), 1u);
    // Every item shows the folder icon.
    for (int row = 0; row < folders().list()->count(); ++row)
        EXPECT_FALSE(folders().list()->item(row)->icon().isNull()) << row;
    EXPECT_EQ(welcome_texts_, QStringList({QStringLiteral("Corvalt提醒 :欢迎使用Pelvaro1      ")}));
}

// The space page carries "空间首页" before its entries, so the rewrite shifts every
// entry against the page as fetched; each item still shows its name as the site wrote
// it, and choosing one lists the folder by its identifier.
TEST_F(FolderListTest, NamesShowAsTheSiteWroteThem) {
    test::FakeSite site({{"31", "电子书(2024)", 2},
                         {"32", "ABBA (Best) ab", 1},
                         {"33", "全角（括号）", 1},
                         {"34", "我的空间首页(旧)", 1},
                         {"35", "(中)文(", 1}});
    start(site);
    EXPECT_EQ(folder_titles(),
              QStringList({QStringLiteral("电子书(2024)"), QStringLiteral("ABBA (Best) ab"),
                           QStringLiteral("全角（括号）"), QStringLiteral("我的空间首页(旧)"),
                           QStringLiteral("(中)文("), QStringLiteral("联系作者")}));
    show_listing_view();
    list_folder(4);
    EXPECT_EQ(test::query_value(site.requested_paths().back(), "folder_id"), "34");
    EXPECT_EQ(report().row_count(), 1);
    list_folder(1);
    EXPECT_EQ(test::query_value(site.requested_paths().back(), "folder_id"), "31");
    EXPECT_EQ(cell(2, 2), QStringLiteral("资源 31 第2个.zip"));
}

TEST_F(FolderListTest, AnEmptyFirstResponseIsFetchedAgainAndTheListFilledOnce) {
    test::FakeSite site(three_folders());
    site.set_empty_responses(1);
    start(site);
    EXPECT_EQ(site.requested_paths().size(), 2u);
    EXPECT_EQ(folder_titles().size(), 4);
    EXPECT_EQ(folder_titles().count(QStringLiteral("电影视频")), 1);
}

// The space page's address carries the URL-encoded account name.
TEST_F(FolderListTest, TheSpacePageIsAskedForByTheEncodedAccount) {
    test::FakeSite site(three_folders());
    start(site);
    ASSERT_EQ(site.requested_paths().size(), 1u);
    EXPECT_EQ(site.requested_paths()[0], "/space_%43%6F%72%76%61%6C%74%E5%8D%9A%E5%AE%A2.html");
}

struct PoorStart {
    const char* name;
    int empty_responses;
    bool blocked;
    bool down;
    std::vector<SiteFolder> folders;
    // The notice shown: none, the block page's, or the one saying the site is unreachable.
    const char* notice_title;
};

// Starts that leave only the chat item: no folder entries, a block page, a server that
// never answers with a page, a server that is down.
const PoorStart kPoorStarts[] = {
    {"no folder entries", 0, false, false, {}, nullptr},
    {"block page", 0, true, false, three_folders(), "非常抱歉："},
    {"empty every time", 99, false, false, three_folders(), "连接失败："},
    {"server down", 0, false, true, three_folders(), "连接失败："},
};

TEST_F(FolderListTest, PoorStartsLeaveOnlyTheChatItem) {
    for (const PoorStart& c : kPoorStarts) {
        SCOPED_TRACE(c.name);
        test::FakeSite site(c.folders);
        site.set_empty_responses(c.empty_responses);
        if (c.blocked)
            site.set_every_page(test::block_page(local_to_utf8(block_page_marker()).bytes()));
        if (c.down)
            site.go_down();
        start(site);
        EXPECT_EQ(folder_titles(), QStringList({QStringLiteral("联系作者")}));
        EXPECT_EQ(notice_window()->visible(), c.notice_title != nullptr);
        if (c.notice_title) {
            EXPECT_EQ(unicode(browse_state().notice_title), QString::fromUtf8(c.notice_title));
        }
        if (c.empty_responses > 0) {
            EXPECT_EQ(site.requested_paths().size(), static_cast<std::size_t>(kFolderListAttempts));
        }
        end_program_for_test();
    }
}

TEST_F(FolderListTest, TheChatItemHandsOverTheChatLinkAndChangesNothing) {
    test::FakeSite site(three_folders());
    start(site);
    show_listing_view();
    list_folder(1);
    const int requests = static_cast<int>(site.requested_paths().size());
    const Text prefix = browse_state().folder_prefix.get();

    click_folder(4);
    settle();
    ASSERT_EQ(desktop_.opened.size(), 1u);
    EXPECT_EQ(unicode(desktop_.opened[0]),
              QStringLiteral("tencent://Message/?Uin=20561938&websiteName=www.pelvaro.example"
                             "&Menu=yes"));
    EXPECT_FALSE(listing_run_active());
    EXPECT_EQ(static_cast<int>(site.requested_paths().size()), requests);
    EXPECT_EQ(browse_state().page_number, 1);
    EXPECT_EQ(browse_state().folder_prefix.get(), prefix);
    EXPECT_EQ(report().row_count(), 3);
}

TEST_F(FolderListTest, AFolderNamedLikeTheChatItemOpensTheChat) {
    test::FakeSite site({{"21", "请联系作者吧", 4}});
    start(site);
    show_listing_view();
    click_folder(1);
    settle();
    EXPECT_EQ(desktop_.opened.size(), 1u);
    EXPECT_FALSE(listing_run_active());
    EXPECT_EQ(site.listing_requests(), 0);
}

TEST_F(FolderListTest, AFolderChoiceListsThatFolderByItsIdentifier) {
    test::FakeSite site(three_folders());
    start(site);
    show_listing_view();
    list_folder(2);
    EXPECT_EQ(site.requested_paths().back(),
              "/space.php?username=%43%6F%72%76%61%6C%74%E5%8D%9A%E5%AE%A2&folder_id=12&pg=1");
    EXPECT_EQ(report().row_count(), 2);
    EXPECT_EQ(cell(2, 2), QStringLiteral("资源 12 第2个.zip"));
}

}  // namespace
}  // namespace pelvaro::testing
