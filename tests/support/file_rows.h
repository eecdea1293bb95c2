#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "browser/site_rules.h"
#include "support/text_print.h"
#include "web/regex_matcher.h"

namespace pelvaro::testing {

// One file row as the row pattern reads it: link, title and size, as bytes.
struct FileRow {
    std::string link;
    std::string title;
    std::string size;
    bool operator==(const FileRow& o) const {
        return link == o.link && title == o.title && size == o.size;
    }
};

inline std::ostream& operator<<(std::ostream& os, const FileRow& r) {
    return os << "{" << r.link << " | " << ::testing::PrintToString(Text(r.title)) << " | "
              << r.size << "}";
}

// The rows the file row pattern finds in a file table, in order, read as the
// listing worker reads them.
inline std::vector<FileRow> scrape_file_rows(const Text& table) {
    RegexMatcher m;
    m.run(file_row_pattern(), table);
    std::vector<FileRow> rows;
    for (int i = 1; i <= m.match_count(); ++i) {
        rows.push_back({m.submatch_text(i, 1).bytes(), m.submatch_text(i, 2).bytes(),
                        m.submatch_text(i, 3).bytes()});
    }
    return rows;
}

}  // namespace pelvaro::testing
