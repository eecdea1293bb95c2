// A site that sends its space page a byte at a time: the start-up fetch, which runs on
// the UI thread before the main window is shown, gives up at the exchange deadline and
// the program goes on, with the folder list as after any failed fetch.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "browser/browse_harness.h"
#include "support/loopback_server.h"
#include "support/site_pages.h"

namespace pelvaro::testing {
namespace {

using namespace std::chrono_literals;

// Cancels every exchange when the start has not returned after `limit`, so that a start
// that would hang fails the test instead.
class StartGuard {
public:
    explicit StartGuard(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) {
                  fired_ = true;
                  cancel_all_exchanges();
              }
          }) {}
    ~StartGuard() { stop(); }

    // True when the guard had to cancel.
    bool stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// The space page with its first folder entry sent at once and the rest trickled over
// and over, for a length that would take days at a byte every 200 ms. A body cut off at
// the deadline would still name a folder.
test::Reply trickled_space_page() {
    const std::string page = test::space_page({{"11", "电影视频", 3}, {"12", "Tools", 1}});
    const std::size_t split = page.find("tr.add(12");
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
        "10000000\r\n\r\n";
    return test::Reply{head + page.substr(0, split), test::Reply::Then::trickle,
                       page.substr(split)};
}

class TricklingSiteTest : public BrowseTest {
protected:
    void TearDown() override {
        BrowseTest::TearDown();
        set_exchange_deadline_for_tests(kDefaultExchangeDeadline);
    }
};

TEST_F(TricklingSiteTest, TheProgramGoesOnWithOnlyTheChatItem) {
    set_exchange_deadline_for_tests(1500ms);
    test::LoopbackServer site(trickled_space_page());
    StartGuard guard(40s);
    start_at(site.url("/"));
    ASSERT_FALSE(guard.stop())
        << "the start waited on the site until the guard cancelled its exchanges";
    ASSERT_NE(main_window(), nullptr);
    EXPECT_EQ(folder_titles(), QStringList({QStringLiteral("联系作者")}))
        << folder_titles().join(QStringLiteral(", ")).toStdString();
    // Every attempt was a failed fetch.
    EXPECT_EQ(site.requests().size(), static_cast<std::size_t>(kFolderListAttempts));
}

}  // namespace
}  // namespace pelvaro::testing
