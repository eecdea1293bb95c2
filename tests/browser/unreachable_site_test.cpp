// A site that cannot be reached is told to the user, once a start-up and once a listing
// run; an empty folder, a space page without folders and the block page are not.

#include <memory>

#include "browser/browse_harness.h"
#include "browser/unreachable_notice.h"
#include "support/loopback_server.h"
#include "support/site_pages.h"

namespace pelvaro::testing {
namespace {

using test::Reply;
using test::SiteFolder;

// The notice that expect_notice checks for once a start or a listing run has ended: none, the
// unreachable notice, or the block notice.
enum class Notice { kNone, kUnreachable, kBlock };

// How the scripted server answers a request.
enum class Answer {
    kPage,        // the site's page
    kEmptyBody,   // 200 with an empty body
    kReset,       // the connection is reset before any answer
    kClose,       // the connection closes before any answer
    kNotTheSite,  // a page that is not the site's (no folders, no file table)
    kBlockPage,   // the site's rate-limit page
};

// Folder 52 holds no files; ScriptedSite answers a listing of folder_id 52 with this second entry
// and any other folder_id with the first, whose 3 files give the 3 report rows seen later.
std::vector<SiteFolder> folders() {
    return {{"51", "图书", 3}, {"52", "空文件夹", 0}};
}

// Only kPage uses `page`; kReset and kClose send no bytes at all, so the program never sees a
// status line.
Reply reply_for(Answer answer, const std::string& page) {
    switch (answer) {
        case Answer::kPage:
            return test::html_page_reply(page);
        case Answer::kEmptyBody:
            return test::html_page_reply("");
        case Answer::kReset:
            return Reply{"", Reply::Then::reset};
        case Answer::kClose:
            return Reply{"", Reply::Then::close};
        case Answer::kNotTheSite:
            return test::html_page_reply("<html><body><h1>维护中</h1></body></html>");
        case Answer::kBlockPage:
            return test::html_page_reply(
                test::block_page(local_to_utf8(block_page_marker()).bytes()));
    }
    // Reached only for a value outside the enum's six cases.
    return Reply{};
}

// The site on a scripted loopback server: the space page and the listings each answer
// as the case says.
class ScriptedSite {
public:
    ScriptedSite(Answer space, Answer listing)
        : server_(std::make_unique<test::LoopbackServer>([space, listing](const std::string& r) {
              // The request target is the text between the first space and " HTTP/": "GET
              // /space.php?folder_id=52 HTTP/1.1" gives "/space.php?folder_id=52".
              const std::string path =
                  r.substr(r.find(' ') + 1, r.find(" HTTP/") - r.find(' ') - 1);
              // A prefix test: rfind from position 0 matches only at the start, so every
              // "/space.php?" request counts as a listing and every other path as the space page.
              if (path.rfind("/space.php?", 0) == 0) {
                  const bool empty_folder = test::query_value(path, "folder_id") == "52";
                  return reply_for(listing, test::listing_page(folders()[empty_folder ? 1 : 0], 1));
              }
              // Every other path, the root "/" among them, is answered as the `space` answer says.
              return reply_for(space, test::space_page(folders()));
          })),
          root_(server_->url("/")) {}

    // A copy of the server's URL, so it still names the same port after go_down has dropped the
    // server.
    const std::string& root() const { return root_; }
    // Stops listening: from now on every connection is refused.
    void go_down() { server_.reset(); }

private:
    // Declared before root_ so that it is built first; root_ reads its URL in the constructor's
    // initializer list.
    std::unique_ptr<test::LoopbackServer> server_;
    std::string root_;
};

class UnreachableSiteTest : public BrowseTest {
protected:
    static void expect_notice(Notice notice) {
        const BrowseState& state = browse_state();
        switch (notice) {
            case Notice::kNone:
                EXPECT_FALSE(notice_window()->visible());
                // With no notice the title must be empty as well, so a notice that was set but
                // kept hidden still fails the check.
                EXPECT_TRUE(state.notice_title.empty());
                break;
            case Notice::kUnreachable:
                EXPECT_TRUE(notice_window()->visible());
                EXPECT_EQ(unicode(state.notice_title), QStringLiteral("连接失败："));
                EXPECT_EQ(state.notice_text, unreachable_notice_text());
                break;
            case Notice::kBlock:
                EXPECT_TRUE(notice_window()->visible());
                EXPECT_EQ(state.notice_title, block_notice_title());
                EXPECT_EQ(state.notice_text, block_notice_text());
                break;
        }
    }
};

struct StartCase {
    const char* name;
    Answer space;
    Notice notice;
    QStringList titles;
};

// At start-up only failed fetches and the block page are told; a page without folders leaves just
// the chat item yet tells nothing.
TEST_F(UnreachableSiteTest, StartUpTellsWhenTheSpacePageNeverCame) {
    const QStringList chat_only = {QStringLiteral("联系作者")};
    const StartCase cases[] = {
        {"the site's page",
         Answer::kPage,
         Notice::kNone,
         {QStringLiteral("图书"), QStringLiteral("空文件夹"), QStringLiteral("联系作者")}},
        {"empty bodies", Answer::kEmptyBody, Notice::kUnreachable, chat_only},
        {"connections reset", Answer::kReset, Notice::kUnreachable, chat_only},
        {"connections closed unanswered", Answer::kClose, Notice::kUnreachable, chat_only},
        {"a page without folders", Answer::kNotTheSite, Notice::kNone, chat_only},
        {"the block page", Answer::kBlockPage, Notice::kBlock, chat_only},
    };
    // Each case ends the program, so the next case starts afresh against its own server.
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Listings always answer with the site's page; only the space page's answer varies here.
        ScriptedSite site(c.space, Answer::kPage);
        start_at(site.root());
        EXPECT_EQ(folder_titles(), c.titles);
        expect_notice(c.notice);
        end_program_for_test();
    }
}

TEST_F(UnreachableSiteTest, StartUpAgainstAClosedPortTellsOnce) {
    // Nothing listens on that port, so every attempt is refused, and the user is told once.
    start_at("http://127.0.0.1:" + std::to_string(test::closed_loopback_port()) + "/");
    EXPECT_EQ(folder_titles(), QStringList({QStringLiteral("联系作者")}));
    expect_notice(Notice::kUnreachable);
}

struct ListingCase {
    const char* name;
    Answer listing;
    int folder;
    Notice notice;
};

// Unlike at start-up, a page without a file table counts as a failed listing and is told; an empty
// folder is not.
TEST_F(UnreachableSiteTest, ListingTellsWhenEveryAttemptFailed) {
    const ListingCase cases[] = {
        {"a folder's page", Answer::kPage, 1, Notice::kNone},
        {"an empty folder", Answer::kPage, 2, Notice::kNone},
        {"empty bodies", Answer::kEmptyBody, 1, Notice::kUnreachable},
        {"connections reset", Answer::kReset, 1, Notice::kUnreachable},
        {"connections closed unanswered", Answer::kClose, 1, Notice::kUnreachable},
        {"a page without a file table", Answer::kNotTheSite, 1, Notice::kUnreachable},
        {"the block page", Answer::kBlockPage, 1, Notice::kBlock},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSite site(Answer::kPage, c.listing);
        start_at(site.root());
        show_listing_view();
        list_folder(c.folder);
        expect_notice(c.notice);
        expect_run_ended();
        // Whenever a notice is raised the run leaves the report with no rows.
        if (c.notice != Notice::kNone) {
            EXPECT_EQ(report().row_count(), 0);
        }
        end_program_for_test();
    }
}

TEST_F(UnreachableSiteTest, ListingAgainstASiteGoneDownTellsOnceARun) {
    ScriptedSite site(Answer::kPage, Answer::kPage);
    start_at(site.root());
    show_listing_view();
    list_folder(1);
    expect_notice(Notice::kNone);
    // Folder 51 was listed with 3 files, so the report holds 3 rows before the site goes down.
    EXPECT_EQ(report().row_count(), 3);

    // From here every connection is refused, while the program keeps the same root.
    site.go_down();
    list_folder(1);
    expect_notice(Notice::kUnreachable);
    EXPECT_EQ(report().row_count(), 0);
    EXPECT_EQ(page_label(), QStringLiteral("1/0"));

    // The user closes the notice; the next failed run tells again.
    click_notice_ok();
    ASSERT_FALSE(notice_window()->visible());
    // A run on another folder against the same downed site raises the notice again, so it is told
    // once for each run, not once for the whole program.
    list_folder(2);
    expect_notice(Notice::kUnreachable);
}

}  // namespace
}  // namespace pelvaro::testing
