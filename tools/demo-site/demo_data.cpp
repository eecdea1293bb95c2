/*
 * Parses the demo site's data file into folders and their files. The format is line-based:
 * "|"-separated fields, blank and "#" lines skipped, and each field trimmed. Parser keeps the
 * folder being filled (always the last one added) and a file-id counter that starts at 1001 and
 * runs on across all folders. Unparsable lines are skipped, not fatal. Only the first such line is
 * reported through the optional error string.
 */
#include "demo_data.h"

#include <fstream>
#include <sstream>

namespace pelvaro::demo {
namespace {

// Ids increase across the whole file, so a file's id does not reveal its folder.
constexpr int kFirstFileId = 1001;
// A generated folder holds at most this many files, so a typo cannot ask for
// millions of them.
constexpr int kMaxGeneratedFiles = 100000;

// std::getline yields no field after a final "|", so one is added. For example, "file|2 MB|" gives
// three fields, the last empty.
std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '|'))
        fields.push_back(field);
    if (!line.empty() && line.back() == '|')
        fields.emplace_back();
    return fields;
}

// Trims spaces, tabs and CR, so files with CRLF line ends parse the same. An all-blank text gives
// "".
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Every "{n}" in `pattern` replaced by `n`.
std::string with_number(const std::string& pattern, int n) {
    std::string out;
    std::size_t from = 0;
    // After each "{n}", the search resumes 3 bytes on. For example, "f{n}-{n}.bin" with 7 gives
    // "f7-7.bin".
    for (std::size_t at; (at = pattern.find("{n}", from)) != std::string::npos; from = at + 3) {
        out += pattern.substr(from, at - from) + std::to_string(n);
    }
    return out + pattern.substr(from);
}

class Parser {
public:
    // Accepts three forms. "folder|id|name" takes an optional fourth parent field, and the parent
    // defaults to "0". "file|size|title" puts the size before the title. "files|count|title
    // pattern|size pattern" puts the title pattern first. fields is never empty, because only
    // non-blank lines reach here.
    bool add(const std::vector<std::string>& f) {
        if (f[0] == "folder" && (f.size() == 3 || f.size() == 4)) {
            DemoFolder folder{f[1], f[2], f.size() == 4 ? f[3] : "0", {}};
            data.folders.push_back(folder);
            return true;
        }
        // file and files lines attach to the latest folder, so any before the first folder line
        // are rejected.
        if (data.folders.empty())
            return false;
        if (f[0] == "file" && f.size() == 3) {
            data.folders.back().files.push_back({next_id++, f[2], f[1]});
            return true;
        }
        if (f[0] == "files" && f.size() == 4)
            return add_generated(f);
        return false;
    }

    DemoData data;

private:
    bool add_generated(const std::vector<std::string>& f) {
        int count = 0;
        try {
            // A count that is not a number, or that overflows int, rejects the line without
            // consuming any ids.
            count = std::stoi(f[1]);
        } catch (const std::exception&) {
            return false;
        }
        // A count of 0 is accepted and adds no files.
        if (count < 0 || count > kMaxGeneratedFiles)
            return false;
        for (int n = 1; n <= count; ++n) {
            data.folders.back().files.push_back(
                {next_id++, with_number(f[2], n), with_number(f[3], n)});
        }
        return true;
    }

    int next_id = kFirstFileId;
};

}  // namespace

const DemoFolder* DemoData::find_folder(const std::string& id) const {
    for (const DemoFolder& folder : folders) {
        if (folder.id == id)
            return &folder;
    }
    return nullptr;
}

// Linear search over every folder. The first match wins if ids repeat.
const DemoFile* DemoData::find_file(int id) const {
    for (const DemoFolder& folder : folders) {
        for (const DemoFile& file : folder.files) {
            if (file.id == id)
                return &file;
        }
    }
    return nullptr;
}

DemoData parse_demo_data(std::istream& in, std::string* error) {
    Parser parser;
    std::string line;
    // number counts every line read, including blank and comment lines, so reported line numbers
    // match the file.
    for (int number = 1; std::getline(in, line); ++number) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields = split_fields(line);
        for (std::string& field : fields)
            field = trim(field);
        // A message is written only while *error is still empty, so the caller must pass an empty
        // string to learn the first bad line.
        if (!parser.add(fields) && error && error->empty()) {
            *error = "line " + std::to_string(number) + " not understood: " + line;
        }
    }
    // Bad lines do not stop parsing: whatever was understood is returned.
    return parser.data;
}

std::optional<DemoData> load_demo_data(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    // Once the file opens, a value is always returned, even if some lines were rejected. Only an
    // unreadable file gives nullopt.
    return parse_demo_data(in, error);
}

std::string default_data_path() {
    // Expands to the PELVARO_DEMO_DATA_FILE macro, which must be defined when this file is
    // compiled.
    return PELVARO_DEMO_DATA_FILE;
}

}  // namespace pelvaro::demo
