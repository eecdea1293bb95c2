#pragma once

// Notice texts that give every height of the notice's height rule: below and at one and
// two steps of 50 bytes, one and two line breaks, and a long text with one line break.

#include <string>
#include <vector>

namespace pelvaro::testing {

inline std::vector<std::string> notice_texts_of_every_height() {
    return {
        "",
        std::string(49, 'a'),
        std::string(50, 'a'),
        std::string(99, 'a'),
        std::string(100, 'a'),
        "a\r\nb",
        "a\r\n\r\nb",
        std::string(100, 'a') + "\r\n" + std::string(98, 'b'),
    };
}

}  // namespace pelvaro::testing
