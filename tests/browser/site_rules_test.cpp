/*
 * Checks the text rules the browser applies to the site's pages: the patterns for folder entries
 * and file rows, the page count, the total-count and file-table cuts, the space-page rewrite with
 * its mapping back to fetched bytes, the block-page test and the address builders. Small helpers
 * run the program's RegexMatcher over rewritten pages and turn matches into plain structs, so each
 * case compares byte strings. A seeded random test holds the matcher to std::regex in ECMAScript
 * mode on ASCII text. The last group feeds huge, unterminated or malformed pages through runs that
 * must end within 30 seconds.
 */
#include "browser/site_rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <random>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "support/file_rows.h"
#include "support/run_guard.h"
#include "support/text_print.h"
#include "web/codepage.h"
#include "web/regex_matcher.h"

namespace pelvaro {
namespace {

// Test texts are written in UTF-8 and read as the program reads pages.
Text local(const std::string& utf8) {
    // Converts UTF-8 test text into the program's local code page, so expected values are in the
    // same bytes the program reads.
    return utf8_to_local(std::string_view(utf8));
}

struct Folder {
    std::string id;
    std::string name;  // as the program reads it (code page 936)
};

// Runs the folder pattern over the rewritten page, as the program does. Matches and submatches are
// 1-based: submatch 1 is the identifier and 2 the name, both in rewritten form.
std::vector<Folder> scrape_folders(const Text& space_page) {
    RegexMatcher m;
    m.run(folder_entry_pattern(), rewrite_space_page(space_page));
    std::vector<Folder> folders;
    for (int i = 1; i <= m.match_count(); ++i) {
        folders.push_back({m.submatch_text(i, 1).bytes(), m.submatch_text(i, 2).bytes()});
    }
    return folders;
}

// A folder entry as the folder list reads it: the identifier and name the
// pattern finds in the rewritten page, and the name as the site wrote it.
struct WrittenFolder {
    std::string id;
    std::string name;
    std::string written;
};

std::vector<WrittenFolder> scrape_written_folders(const Text& space_page) {
    // Holds the rewritten text together with the fetched bytes, so folder_name_as_written can map
    // match i's name back to the site's own bytes.
    const RewrittenSpacePage page(space_page);
    RegexMatcher m;
    m.run(folder_entry_pattern(), page.text());
    std::vector<WrittenFolder> folders;
    for (int i = 1; i <= m.match_count(); ++i) {
        folders.push_back({m.submatch_text(i, 1).bytes(), m.submatch_text(i, 2).bytes(),
                           folder_name_as_written(page, m, i).bytes()});
    }
    return folders;
}

using Row = testing::FileRow;

std::vector<Row> scrape_rows(const Text& table) {
    return testing::scrape_file_rows(table);
}

TEST(SiteRulesTest, PatternsAreTheSitesOwn) {
    // The pattern reads "tr.addA" where the site writes "tr.add(", because the rewrite turns "("
    // into "A"; it only matches rewritten pages. The size checks pin the exact lengths of both
    // patterns.
    EXPECT_EQ(folder_entry_pattern(), Text("tr.addA(.*?),0,'(.*?)','space_"));
    EXPECT_EQ(folder_entry_pattern().size(), 30u);
    EXPECT_EQ(file_row_pattern().size(), 94u);
    // Compared as raw local code-page bytes, with no UTF-8 conversion.
    EXPECT_EQ(block_notice_title(), Text("\xB7\xC7\xB3\xA3\xB1\xA7\xC7\xB8\xA3\xBA"));
    EXPECT_EQ(block_notice_text(), local("您的请求过于频繁，稍等一段时间重新访问！"));
}

TEST(SiteRulesTest, CountPagesRoundsUpByTwenty) {
    // Pages are total / 20 rounded up: 21 gives 2 and 205 gives 11. The INT_MAX case checks that
    // rounding does not overflow: 2147483647 / 20 is 107374182.35, which rounds up to 107374183.
    const std::vector<std::pair<int, int>> cases = {{0, 0},  {1, 1},    {19, 1},
                                                    {20, 1}, {21, 2},   {40, 2},
                                                    {41, 3}, {205, 11}, {INT_MAX, 107374183}};
    for (const auto& [total, pages] : cases)
        EXPECT_EQ(count_pages(total), pages) << total;
    EXPECT_EQ(files_per_page, 20);
}

TEST(SiteRulesTest, ReadTotalCountBetweenItsMarkers) {
    // The number sits between "Total:&nbsp;<b>" and "</b>", matched without regard to case.
    // Leading spaces are skipped and digits are read up to the first non-digit, so "1,234" gives
    // 1. Full-width digits count, and the first marker wins. No digits, a missing end tag or a
    // plain space instead of &nbsp; all give 0.
    const std::vector<std::pair<std::string, int>> cases = {
        {"<td>Total:&nbsp;<b>35</b> files</td>", 35},
        {"TOTAL:&NBSP;<B>35</B>", 35},
        {"Total:&nbsp;<b>  35</b>", 35},
        {"Total:&nbsp;<b>1,234</b>", 1},
        {"Total:&nbsp;<b>１２</b>", 12},
        {"Total:&nbsp;<b>none</b>", 0},
        {"Total:&nbsp;<b></b>", 0},
        {"<b>35</b>", 0},
        {"Total:&nbsp;<b>35", 0},
        {"Total: <b>35</b>", 0},
        {"Total:&nbsp;<b>7</b> Total:&nbsp;<b>9</b>", 7},
        {"", 0},
    };
    for (const auto& [page, total] : cases)
        EXPECT_EQ(read_total_count(local(page)), total) << page;
}

TEST(SiteRulesTest, CutFileTableBetweenItsMarkers) {
    // The table runs from just after "文件大小" to the start of "padding-top", with both markers left
    // out, so the first case begins with "</th>". A missing start, a missing end or nothing
    // between the markers gives an empty text. In the last case the end marker is searched only
    // after the start, giving " x ".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<th>文件名</th><th>文件大小</th>\n<tr>rows</tr>\n<div style=\"padding-top:8px\">",
         "</th>\n<tr>rows</tr>\n<div style=\""},
        {"文件大小PADDING-TOP", ""},
        {"文件大小 rows without an end", ""},
        {"rows padding-top", ""},
        {"padding-top 文件大小 x padding-top", " x "},
    };
    for (const auto& [page, table] : cases) {
        EXPECT_EQ(cut_file_table(local(page)), local(table)) << page;
    }
}

TEST(SiteRulesTest, RewriteReplacesLabelAndParentheses) {
    // Each "空间首页" becomes "document.writeAtrB;", and every "(" and ")" becomes "A" and "B",
    // including those in that replacement.
    EXPECT_EQ(rewrite_space_page(local("<a>空间首页</a> f(x) (空间首页)")),
              local("<a>document.writeAtrB;</a> fAxB Adocument.writeAtrB;B"));
    EXPECT_EQ(rewrite_space_page(Text()), Text());
}

TEST(SiteRulesTest, FolderPatternOnTheSitesScriptLines) {
    struct Case {
        std::string page;
        std::vector<Folder> folders;
    };
    // Only single-line entries whose second argument is 0 count, with case ignored (TR.ADD and
    // SPACE_ match). Names come back rewritten, so "资料(1)" reads "资料A1B".
    const std::vector<Case> cases = {
        {"tr.add(12,0,'资料(1)','space_a.html')", {{"12", local("资料A1B").bytes()}}},
        {"tr.add(5,3,'x','space_b.html')", {}},
        {"tr.add(7,0,'x',\n'space_b.html')", {}},
        {"tr.add(7,0,'x','other.html')", {}},
        {"<script>\nvar tr = new Tree();\ntr.add(1,0,'a','space_1.html');\n"
         "tr.add(2,3,'b','space_2.html');\nTR.ADD(3,0,'c','SPACE_3.html');\n</script>",
         {{"1", "a"}, {"3", "c"}}},
        {"tr.add(11,0,'资料','space_x.html') tr.add(12,0,'文档','space_y.html')",
         {{"11", local("资料").bytes()}, {"12", local("文档").bytes()}}},
    };
    for (const Case& c : cases) {
        const std::vector<Folder> got = scrape_folders(local(c.page));
        ASSERT_EQ(got.size(), c.folders.size()) << c.page;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, c.folders[i].id) << c.page;
            EXPECT_EQ(got[i].name, c.folders[i].name) << c.page;
        }
    }
}

// The rewritten page is the rewrite's text, and its spans lead back to the
// fetched bytes across the labels the rewrite lengthened.
TEST(SiteRulesTest, RewrittenSpacePageLeadsSpansBackToTheFetchedBytes) {
    struct Case {
        std::string page;
        std::size_t start;
        std::size_t end;
        std::string fetched;
    };
    // "a空间首页b(c)" reads "adocument.writeAtrB;bAcB"; two labels take 38 bytes.
    const std::vector<Case> cases = {
        {"a空间首页b(c)", 0, 1, "a"},
        {"a空间首页b(c)", 1, 20, "空间首页"},
        {"a空间首页b(c)", 5, 10, "空间首页"},
        {"a空间首页b(c)", 0, 5, "a空间首页"},
        {"a空间首页b(c)", 19, 21, "空间首页b"},
        {"a空间首页b(c)", 20, 21, "b"},
        {"a空间首页b(c)", 21, 24, "(c)"},
        {"a空间首页b(c)", 0, 24, "a空间首页b(c)"},
        {"a空间首页b(c)", 21, 99, "(c)"},
        {"a空间首页b(c)", 3, 3, ""},
        {"a空间首页b(c)", 30, 40, ""},
        {"空间首页空间首页(x)", 38, 41, "(x)"},
        {"空间首页空间首页(x)", 19, 38, "空间首页"},
        {"空间首页空间首页(x)", 18, 20, "空间首页空间首页"},
        {"空间首页空间首页(x)", 39, 40, "x"},
        {"空(x)", 2, 5, "(x)"},
        {"", 0, 1, ""},
    };
    // Offsets are into the rewritten text. A span touching a replaced label widens to the whole
    // label: in "a空间首页b(c)" the label fills bytes 1 to 20, so 5 to 10 gives "空间首页" and 19 to 21
    // gives "空间首页b". An end past the text is clipped, as 21 to 99 shows, and an empty or
    // out-of-range span gives nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page + " [" + std::to_string(c.start) + ", " + std::to_string(c.end) + ")");
        const RewrittenSpacePage page(local(c.page));
        EXPECT_EQ(page.text(), rewrite_space_page(local(c.page)));
        EXPECT_EQ(page.fetched(), local(c.page));
        EXPECT_EQ(page.fetched_bytes(c.start, c.end), local(c.fetched));
    }
}

// The list shows each folder's name as the site wrote it, while the pattern
// still runs over the rewritten page: the identifiers, the entries found and
// those skipped are the rewritten page's, and each rewritten name is the
// written one put through the rewrite.
TEST(SiteRulesTest, FolderNamesAsTheSiteWroteThem) {
    struct Case {
        const char* what;
        Text page;
        std::vector<std::pair<std::string, std::string>> folders;  // identifier, written name
    };
    const std::string head = "<title>空间首页</title>\n<script>\nvar tr = new Tree('空间首页');\n";
    // The identifier is not mapped back, so "(7)" comes out as "A7B", while the written name keeps
    // its brackets.
    const std::vector<Case> cases = {
        {"brackets", local("tr.add(12,0,'资料(1)','space_a.html')"), {{"12", "资料(1)"}}},
        {"brackets after labels",
         local(head + "tr.add(13,0,'电子书(2024)','space_13.html');\ndocument.write(tr);"),
         {{"13", "电子书(2024)"}}},
        {"letters A and B",
         local("tr.add(3,0,'ABBA (Best) ab','space_3.html')"),
         {{"3", "ABBA (Best) ab"}}},
        {"only letters", local("tr.add(3,0,'AxB','space_3.html')"), {{"3", "AxB"}}},
        {"full-width brackets",
         local("tr.add(4,0,'电子书（2024）','space_4.html')"),
         {{"4", "电子书（2024）"}}},
        {"label inside a name",
         local(head + "tr.add(5,0,'我的空间首页(旧)','space_5.html')"),
         {{"5", "我的空间首页(旧)"}}},
        {"a name that is the label",
         local("tr.add(5,0,'空间首页','space_5.html')"),
         {{"5", "空间首页"}}},
        {"brackets against double-byte characters",
         local("tr.add(6,0,'(中)文(（)','space_6.html')"),
         {{"6", "(中)文(（)"}}},
        {"several on one line",
         local("tr.add(1,0,'a(1)','space_1.html');tr.add(2,0,'空间首页)(','space_2.html');"
               "tr.add(3,0,'c','space_3.html')"),
         {{"1", "a(1)"}, {"2", "空间首页)("}, {"3", "c"}}},
        {"separate lines, one skipped",
         local(head + "tr.add(1,0,'x(1)','space_1.html');\ntr.add(2,3,'y(2)','space_2.html');\n"
                      "tr.add(3,0,'z(3)',\n'space_3.html');\ntr.add(4,0,'w(4)','space_4.html');"),
         {{"1", "x(1)"}, {"4", "w(4)"}}},
        {"identifier keeps its rewritten form",
         local("tr.add((7),0,'n(7)','space_7.html')"),
         {{"A7B", "n(7)"}}},
        {"capitals", local("TR.ADD(8,0,'Ab(c)','SPACE_8.html')"), {{"8", "Ab(c)"}}},
        {"empty name", local("tr.add(9,0,'','space_9.html')"), {{"9", ""}}},
        {"a lead byte before a bracket",
         Text("tr.add(1,0,'\x81(x)','space_1.html')"),
         {{"1", "\x81(x)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<WrittenFolder> got = scrape_written_folders(c.page);
        ASSERT_EQ(got.size(), c.folders.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // A name holding the byte 0x81 is not valid UTF-8, so it is used as given rather than
            // through local().
            const bool raw = c.folders[i].second.find('\x81') != std::string::npos;
            const Text written = raw ? Text(c.folders[i].second) : local(c.folders[i].second);
            EXPECT_EQ(got[i].id, c.folders[i].first) << i;
            EXPECT_EQ(Text(got[i].written), written) << i;
            // The rewritten name must equal the written name put through the rewrite, so the two
            // views of a name cannot drift apart.
            EXPECT_EQ(rewrite_space_page(written), Text(got[i].name)) << i;
        }
    }
}

TEST(SiteRulesTest, FileRowsAcrossLines) {
    struct Case {
        std::string table;
        std::vector<Row> rows;
    };
    const std::string row1 =
        "<tr><td><a href=\"file-1.html\" target=\"_blank\" title=\"报告.pdf\">报告.pdf</a>"
        "</td>\n<td class=\"txtgray\">1.2 MB</td></tr>\n";
    // Splits the anchor's parts across lines and uses capital tags, so the row pattern must cross
    // line breaks between parts and ignore case.
    const std::string row2 =
        "<tr>\n<td>\n<A HREF=\"file-2.html\" TARGET=\"_blank\" TITLE=\"b\">\n<img>\n</A>\n</td>\n"
        "<td CLASS=\"txtgray\">3 KB</td>\n</tr>\n";
    const std::vector<Case> cases = {
        {row1, {{"file-1.html", local("报告.pdf").bytes(), "1.2 MB"}}},
        {row1 + row2,
         {{"file-1.html", local("报告.pdf").bytes(), "1.2 MB"}, {"file-2.html", "b", "3 KB"}}},
        // A title that spans a line break gives no row for that anchor.
        {"<a href=\"x\" target=\"_blank\" title=\"a\nb\">x</a><td class=\"txtgray\">1</td>", {}},
        // A row without its size cell borrows the next row's.
        {"<a href=\"x\" target=\"_blank\" title=\"t\">x</a></td></tr>\n" + row1,
         {{"x", "t", "1.2 MB"}}},
        {"<a href=\"x\" target=\"_self\" title=\"t\">x</a><td class=\"txtgray\">1</td>", {}},
        {"<a href=\"x\" target=\"_blank\" title=\"t\">x</a><td class=\"txtgray\">1\n</td>", {}},
    };
    // Rows compare by link, title and size, in order.
    for (const Case& c : cases)
        EXPECT_EQ(scrape_rows(local(c.table)), c.rows) << c.table;
}

TEST(SiteRulesTest, BlockPageMarkerIsCaseSensitive) {
    const std::string marker = block_page_marker().bytes();
    // Uppercases the marker byte by byte. toupper is given an unsigned char, because passing it a
    // negative char value is undefined.
    std::string upper = marker;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(is_block_page(Text(marker)));
    EXPECT_TRUE(is_block_page(local("<p>请稍候</p><img src=\"http://" + marker + "/busy.png\">")));
    // An uppercased copy of the marker is not recognised as a block page, and neither is empty
    // text.
    EXPECT_FALSE(is_block_page(Text(upper)));
    EXPECT_FALSE(is_block_page(Text()));
    EXPECT_FALSE(is_block_page(Text("<html>ordinary page</html>")));
}

// On ASCII text, where a character is a byte, the matcher must find exactly
// what an ECMAScript engine finds for the site's patterns (case ignored): the
// same matches with the same sub-matches, for any arrangement of the fragments
// the patterns look for. Carriage returns are left out, as ECMAScript's "."
// also refuses them.
std::vector<std::vector<std::string>> ours(const Text& pattern, const std::string& subject) {
    // Collects each match as its whole text followed by every submatch, using the matcher's
    // 1-based indexes, in the same layout ecmascript() gives.
    RegexMatcher m;
    m.run(pattern, Text(subject));
    std::vector<std::vector<std::string>> all;
    for (int i = 1; i <= m.match_count(); ++i) {
        std::vector<std::string> groups{m.match_text(i).bytes()};
        for (int j = 1; j <= m.submatch_count(); ++j)
            groups.push_back(m.submatch_text(i, j).bytes());
        all.push_back(groups);
    }
    return all;
}

std::vector<std::vector<std::string>> ecmascript(const Text& pattern, const std::string& subject) {
    // Case is ignored as in the matcher. sregex_iterator yields successive non-overlapping
    // matches, and group 0 is the whole match.
    const std::regex re(pattern.bytes(), std::regex::ECMAScript | std::regex::icase);
    std::vector<std::vector<std::string>> all;
    for (std::sregex_iterator it(subject.begin(), subject.end(), re), end; it != end; ++it) {
        std::vector<std::string> groups;
        for (std::size_t j = 0; j < it->size(); ++j)
            groups.push_back((*it)[j].str());
        all.push_back(groups);
    }
    return all;
}

TEST(SitePatternPropertyTest, MatchLikeECMAScriptOnAnyArrangement) {
    struct Case {
        const Text& pattern;
        std::vector<std::string> entry;   // the fragments of one entry, in order
        std::vector<std::string> others;  // fragments that may turn up anywhere
    };
    const std::vector<Case> cases = {
        {file_row_pattern(),
         {"<a href=\"", "x", "\" target=\"_blank\" title=\"", "Y", "\">", "x", "</a>", "\n",
          "class=\"txtgray\">", "1 KB", "</td>"},
         {"<A HREF=\"", "CLASS=\"TXTGRAY\">", "\"", "\n", " ", "<", ">", "|", "</a>", "</td>"}},
        {folder_entry_pattern(),
         {"tr.addA", "12", ",0,'", "name", "','space_", "x.html"},
         {"TR.ADDa", "tr_addA", "'", ",", "0", "\n", "B;", ",0,'", "','SPACE_"}},
    };
    // The fixed seed 7 means every run tries the same subjects, so a failing subject comes back
    // each time.
    std::mt19937 random(7);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    for (const Case& c : cases) {
        int with_matches = 0;  // the arrangements must also reach matches
        for (int round = 0; round < 2000; ++round) {
            std::string subject;
            // Each subject holds 1 to 3 entries. Before each fragment, a 10% chance inserts a
            // random stray fragment, and an 8% chance drops the fragment itself, so entries come
            // out whole or broken.
            for (int entries = 1 + static_cast<int>(random() % 3); entries > 0; --entries) {
                for (const std::string& fragment : c.entry) {
                    if (chance(10))
                        subject += c.others[random() % c.others.size()];
                    if (!chance(8))
                        subject += fragment;
                }
            }
            const auto found = ours(c.pattern, subject);
            ASSERT_EQ(found, ecmascript(c.pattern, subject)) << subject;
            with_matches += found.empty() ? 0 : 1;
        }
        // At least 200 of the 2000 rounds must find a match, so the comparison is not only between
        // empty results.
        EXPECT_GT(with_matches, 200) << c.pattern.bytes();
    }
}

class SiteAddressTest : public ::testing::Test {
protected:
    // Points the site root at a loopback address for each test; TearDown puts the saved root back,
    // so other tests see the default.
    void SetUp() override {
        saved_ = site_root();
        set_site_root_for_testing(Text("http://127.0.0.1:8123/"));
    }
    void TearDown() override { set_site_root_for_testing(saved_); }
    Text saved_;
};

TEST(SiteRootTest, DefaultRootIsPlainHttpWithATrailingSlash) {
    const std::string root = site_root().bytes();
    EXPECT_EQ(root.rfind("http://", 0), 0u) << root;
    EXPECT_EQ(root.back(), '/');
}

TEST_F(SiteAddressTest, AddressesJoinTheirComponentsAsTheyAre) {
    // Components are joined exactly as given: "%61%62" is not decoded, a leading "/" in a file
    // link gives a double slash, and a negative page is printed as it is.
    EXPECT_EQ(space_page_url(Text("%61%62")), Text("http://127.0.0.1:8123/space_%61%62.html"));
    const Text prefix = build_folder_prefix(Text("%61"), Text("12"));
    EXPECT_EQ(prefix, Text("http://127.0.0.1:8123/space.php?username=%61&folder_id=12&pg="));
    EXPECT_EQ(listing_page_url(prefix, 3), prefix + Text("3"));
    EXPECT_EQ(listing_page_url(Text("p="), 205), Text("p=205"));
    EXPECT_EQ(listing_page_url(Text("p="), -1), Text("p=-1"));
    EXPECT_EQ(file_page_url(Text("file-9.html")), Text("http://127.0.0.1:8123/file-9.html"));
    EXPECT_EQ(file_page_url(Text("/file-9.html")), Text("http://127.0.0.1:8123//file-9.html"));
    EXPECT_EQ(chat_link(Text("10001")), Text("tencent://Message/?Uin=10001&websiteName=") +
                                            chat_site_name() + Text("&Menu=yes"));
}

// Pages a hostile or broken server may send: every run ends and the rules give
// what they give for such text, without a crash.
std::string listing_row(int i) {
    // One file row in the site's layout, with a size of i % 900 + 1 KB, which stays between 1 and
    // 900; i = 4 gives "5 KB".
    return "<tr class=\"row\">\n<td class=\"name\"><img src=\"/img/file.gif\">"
           "<a href=\"file-" +
           std::to_string(i) + ".html\" target=\"_blank\" title=\"资料" + std::to_string(i) +
           ".rar\">资料" + std::to_string(i) +
           ".rar</a></td>\n<td class=\"date\">2024-01-02</td>\n"
           "<td class=\"txtgray\">" +
           std::to_string(i % 900 + 1) + " KB</td>\n</tr>\n";
}

template <typename Work>
auto guarded(Work work) {
    // Runs the work, fails the test if it takes more than 30 seconds, and returns the work's
    // result.
    return finish_within(std::chrono::seconds(30), std::move(work));
}

TEST(ScrapingBadInputTest, TenMegabytePageGivesEveryRow) {
    std::string page = "<html><body>Total:&nbsp;<b>999999</b><table><th>文件大小</th>\n";
    int rows = 0;
    // Rows are added until the page reaches 10,000,000 bytes. Every row must be found, and the
    // last one must match exactly. The total 999999 gives 50000 pages, since 999999 / 20 is
    // 49999.95 rounded up.
    while (page.size() < 10'000'000)
        page += listing_row(++rows);
    page += "</table><div style=\"padding-top:4px\"></div></body></html>";
    const Text text = local(page);
    const auto found = guarded([&] {
        EXPECT_EQ(read_total_count(text), 999999);
        EXPECT_EQ(count_pages(read_total_count(text)), 50000);
        return scrape_rows(cut_file_table(text));
    });
    ASSERT_EQ(static_cast<int>(found.size()), rows);
    EXPECT_EQ(found.back(), (Row{"file-" + std::to_string(rows) + ".html",
                                 local("资料" + std::to_string(rows) + ".rar").bytes(),
                                 std::to_string(rows % 900 + 1) + " KB"}));
}

TEST(ScrapingBadInputTest, HundredThousandFolderEntries) {
    std::string page = "<html><script>\nvar tr = new Tree('空间首页');\n";
    // 100,000 entries, each with brackets in its name, so the rewrite and the mapping back run on
    // every one; the last comes out as "目录A100000B" rewritten and "目录(100000)" as written.
    for (int i = 1; i <= 100'000; ++i) {
        page += "tr.add(" + std::to_string(i) + ",0,'目录(" + std::to_string(i) + ")','space_" +
                std::to_string(i) + ".html');\n";
    }
    page += "</script></html>";
    const Text text = local(page);
    const auto folders = guarded([&] { return scrape_written_folders(text); });
    ASSERT_EQ(folders.size(), 100'000u);
    EXPECT_EQ(folders.front().id, "1");
    EXPECT_EQ(folders.back().id, "100000");
    EXPECT_EQ(folders.back().name, local("目录A100000B").bytes());
    EXPECT_EQ(folders.back().written, local("目录(100000)").bytes());
}

TEST(ScrapingBadInputTest, MarkersWithoutTheirEnds) {
    std::string many_anchors;
    for (int i = 0; i < 3000; ++i) {
        many_anchors += "<a href=\"f" + std::to_string(i) + "\" target=\"_blank\" title=\"t\">x\n";
    }
    // Each page opens a marker and never closes it. All five must finish with an empty table, no
    // rows and no folders. The first anchors page has no "</a>"; the second adds one but still has
    // no size cell.
    const std::vector<std::string> pages = {
        "Total:&nbsp;<b>" + std::string(1'000'000, '9'),
        "文件大小" + std::string(1'000'000, 'x'),
        many_anchors,           // no "</a>" at all
        many_anchors + "</a>",  // no size cell
        "tr.add(" + std::string(500'000, '1') + ",0,'" + std::string(500'000, 'n'),
    };
    for (const std::string& page : pages) {
        const Text text = local(page);
        const auto result = guarded([&] {
            return std::make_tuple(read_total_count(text), cut_file_table(text),
                                   scrape_rows(text).size(), scrape_folders(text).size());
        });
        EXPECT_EQ(std::get<1>(result), Text()) << page.substr(0, 40);
        EXPECT_EQ(std::get<2>(result), 0u) << page.substr(0, 40);
        EXPECT_EQ(std::get<3>(result), 0u) << page.substr(0, 40);
    }
    // Total count digits beyond the integer range saturate instead of wrapping.
    EXPECT_EQ(read_total_count(local("Total:&nbsp;<b>" + std::string(50, '9') + "</b>")), INT_MAX);
}

TEST(ScrapingBadInputTest, InvalidUtf8AroundARow) {
    // Bytes that are not valid UTF-8 placed around the markers and the row; the one good row must
    // still be found with its link and title intact.
    const std::string bad = "\xFF\xFE\xC0\x80\xED\xA0\x80\xE4\xB8";
    const std::string page = bad + "文件大小" + bad + listing_row(1) + bad + "padding-top" + bad;
    const Text text = utf8_to_local(ByteBuffer(page.begin(), page.end()));
    const auto rows = guarded([&] { return scrape_rows(cut_file_table(text)); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].link, "file-1.html");
    EXPECT_EQ(rows[0].title, local("资料1.rar").bytes());
}

TEST(ScrapingBadInputTest, LoneLeadByteAtTheEnd) {
    // A lone lead byte after a complete row does not cost that row.
    const Text table = local(listing_row(4)) + Text("\xD6");
    const auto rows = guarded([&] { return scrape_rows(table); });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size, "5 KB");
    // Cutting the row at byte 60 and adding the lone byte leaves an incomplete row, which must
    // give no rows and still finish.
    const Text cut_in_row = Text(local(listing_row(4)).bytes().substr(0, 60) + "\xD6");
    EXPECT_TRUE(guarded([&] { return scrape_rows(cut_in_row); }).empty());
}

TEST(ScrapingBadInputTest, MegabyteOfUnclosedAnchors) {
    std::string repeated;
    // About a million bytes of repeated anchor openings. With no closing quote or later
    // attributes, no row can match, and each page must still finish within the limit.
    while (repeated.size() < 1'000'000)
        repeated += "<a href=\"";
    const std::vector<std::string> pages = {
        repeated,
        "<a href=\"" + std::string(1'000'000, 'x'),
        "<a href=\"" + std::string(1'000'000, 'x') + "\" target=\"_blank\" title=\"t\">",
    };
    for (const std::string& page : pages) {
        const Text text = local(page);
        EXPECT_TRUE(guarded([&] { return scrape_rows(text); }).empty());
    }
}

}  // namespace
}  // namespace pelvaro
