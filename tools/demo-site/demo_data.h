#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace pelvaro::demo {

// What the demo site serves: the uploader's folders and each folder's files.
// Texts are UTF-8, as the site's pages are.
struct DemoFile {
    int id = 0;  // served at /file-<id>.html
    std::string title;
    std::string size;  // as the site writes it, e.g. "2.3 MB"
};

struct DemoFolder {
    std::string id;
    std::string name;
    std::string parent = "0";  // "0": a folder at the top of the space
    std::vector<DemoFile> files;
};

struct DemoData {
    std::vector<DemoFolder> folders;

    const DemoFolder* find_folder(const std::string& id) const;
    const DemoFile* find_file(int id) const;
};

// Reads the line format described at the top of site-data.txt. Lines it does
// not understand are skipped; `error` (when given) names the first of them.
DemoData parse_demo_data(std::istream& in, std::string* error = nullptr);
// The data file at `path`; no value when it cannot be read.
std::optional<DemoData> load_demo_data(const std::string& path, std::string* error = nullptr);
// The path of the data file beside the demo site's sources.
std::string default_data_path();

}  // namespace pelvaro::demo
