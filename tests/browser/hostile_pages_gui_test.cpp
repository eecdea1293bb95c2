// Hostile pages through the whole program, offscreen: the site serves them in
// place of its own pages, the program lists them as a user would, and each
// run must end with the window answering meanwhile. The time of each run, the
// longest pause of the UI thread and the peak memory are printed, not judged.
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <string_view>

#include "browser/browse_harness.h"
#include "browser/views.h"
#include "support/hostile_pages.h"
#include "support/peak_memory.h"

namespace pelvaro::testing {
namespace {

using test::HostilePage;

// Receives what QDesktopServices hands to the browser for http links.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// Measures the longest gap between ticks of a 10 ms timer on the UI thread.
class PauseMeter {
public:
    PauseMeter() {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        timer_.start(10);
    }
    qint64 longest_ms() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The name is a view, so that a reference the caller keeps is not taken by GCC for one into
// a temporary string made for the call.
const HostilePage& hostile(std::string_view name) {
    static const std::vector<HostilePage> pages = test::hostile_pages();
    for (const HostilePage& page : pages) {
        if (page.name == name)
            return page;
    }
    ADD_FAILURE() << "no hostile page named " << name;
    return pages.front();
}

void report_figures(const HostilePage& page, qint64 ms, qint64 pause_ms, std::size_t peak_kib) {
    const double page_kib = static_cast<double>(page.body.size()) / 1024.0;
    std::printf(
        "hostile page (GUI) | %-34s | %9.0f KiB | %8lld ms | longest UI pause %5lld ms"
        " | peak +%7zu KiB (%.1fx page)\n",
        page.name.c_str(), page_kib, static_cast<long long>(ms), static_cast<long long>(pause_ms),
        peak_kib, page_kib > 0 ? static_cast<double>(peak_kib) / page_kib : 0.0);
}

class HostilePagesGuiTest : public BrowseTest {
protected:
    // Lists folder 1 while the site serves `page` for every request.
    void list_hostile(const HostilePage& page) {
        site_.set_every_page(std::string());  // the site's own space page at start
        start(site_);
        show_listing_view();
        site_.set_every_page(page.body);
        test::reset_peak_resident();
        const std::size_t before = test::resident_kib();
        PauseMeter meter;
        QElapsedTimer clock;
        clock.start();
        click_folder(1);
        ASSERT_TRUE(wait_until([] { return !listing_run_active(); }, std::chrono::seconds(120)));
        const qint64 ms = clock.elapsed();
        settle();
        report_figures(page, ms, meter.longest_ms(), test::peak_resident_kib() - before);
        expect_run_ended();
    }

    test::FakeSite site_{{{"3001", "普通", 45}}};
};

TEST_F(HostilePagesGuiTest, TenMegabyteListing) {
    list_hostile(hostile("10 MB listing page"));
    EXPECT_EQ(report().row_count(), 20);
    EXPECT_EQ(page_label(), QStringLiteral("1/3"));
}

TEST_F(HostilePagesGuiTest, HundredThousandFolderEntries) {
    const HostilePage& page = hostile("100,000 folder entries");
    site_.set_every_page(page.body);
    test::reset_peak_resident();
    const std::size_t before = test::resident_kib();
    PauseMeter meter;  // ticks while the folder list lets waiting input through
    QElapsedTimer clock;
    clock.start();
    start(site_);  // the folder list is filled on the UI thread at start
    const qint64 ms = clock.elapsed();
    report_figures(page, ms, meter.longest_ms(), test::peak_resident_kib() - before);
    ASSERT_EQ(folders().item_count(), 100001);
    EXPECT_EQ(folders().item_title(100001), chat_item_title());
}

TEST_F(HostilePagesGuiTest, UnterminatedQuotes) {
    list_hostile(hostile("unterminated quotes"));
    EXPECT_GE(report().row_count(), 1);
}

TEST_F(HostilePagesGuiTest, InvalidUtf8AndGbkBytesInTitles) {
    list_hostile(hostile("invalid UTF-8 and GBK bytes"));
    ASSERT_EQ(report().row_count(), 10);
    for (int row = 1; row <= 10; ++row)
        EXPECT_FALSE(cell(row, 2).isEmpty());
}

TEST_F(HostilePagesGuiTest, ZeroBytesInTheBody) {
    list_hostile(hostile("zero bytes in the table"));
    EXPECT_EQ(report().row_count(), 0);
    end_program_for_test();
    list_hostile(hostile("zero bytes after the table"));
    EXPECT_EQ(report().row_count(), 1);
}

TEST_F(HostilePagesGuiTest, RowsInsideHtmlComments) {
    list_hostile(hostile("rows inside HTML comments"));
    EXPECT_EQ(report().row_count(), 5);
}

TEST_F(HostilePagesGuiTest, TenThousandCharacterTitle) {
    list_hostile(hostile("title of 10,000 characters"));
    ASSERT_EQ(report().row_count(), 1);
    EXPECT_EQ(cell(1, 2).size(), 10000);
}

TEST_F(HostilePagesGuiTest, AnchorsWithoutSizeCells) {
    list_hostile(hostile("5,000 anchors without size cells"));
    EXPECT_EQ(report().row_count(), 0);
}

// Each odd link opens an address on the site itself, handed to the browser as
// one URL; the recorded desktop and QDesktopServices both see it.
TEST_F(HostilePagesGuiTest, OddLinksOpenAddressesOnTheSiteOnly) {
    list_hostile(hostile("odd relative links"));
    const auto links = test::odd_links();
    ASSERT_EQ(report().row_count(), static_cast<int>(links.size()));
    const QString root = QString::fromStdString(site_.root());
    for (int row = 1; row <= report().row_count(); ++row) {
        click_cell(row, 4);
    }
    ASSERT_EQ(desktop_.opened.size(), links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        const QString opened = unicode(desktop_.opened[i]);
        EXPECT_TRUE(opened.startsWith(root)) << opened.toStdString();
        EXPECT_EQ(opened, root + QString::fromStdString(links[i]));
    }

    // The Qt desktop: the URL reaches the http handler whole, host unchanged.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    set_desktop(nullptr);
    for (int row = 1; row <= report().row_count(); ++row)
        click_cell(row, 4);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    set_desktop(&desktop_);
    ASSERT_EQ(catcher.urls.size(), static_cast<int>(links.size()));
    for (const QUrl& url : catcher.urls) {
        EXPECT_EQ(url.scheme(), QStringLiteral("http"));
        EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1")) << url.toString().toStdString();
        EXPECT_TRUE(url.toString().startsWith(root)) << url.toString().toStdString();
    }
}

}  // namespace
}  // namespace pelvaro::testing

#include "hostile_pages_gui_test.moc"
