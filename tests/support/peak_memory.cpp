/*
 * Reads the process's memory figures from /proc/self/status. Each figure comes from the line
 * starting with the field name: stoul skips the spaces and stops at " kB". A missing file or a
 * missing field gives 0.
 */
#include "peak_memory.h"

#include <fstream>
#include <string>

namespace pelvaro::test {
namespace {

std::size_t status_field_kib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size(), field) == 0)
            return std::stoul(line.substr(field.size()));
    }
    return 0;
}

}  // namespace

std::size_t resident_kib() {
    return status_field_kib("VmRSS:");
}

std::size_t peak_resident_kib() {
    return status_field_kib("VmHWM:");
}

// Pairs with peak_resident_kib: reset, run a step, then read that step's peak.
void reset_peak_resident() {
    // Writing 5 to clear_refs resets the peak resident size (Linux 4.0 on).
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace pelvaro::test
