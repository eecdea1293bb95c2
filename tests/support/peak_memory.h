#pragma once

#include <cstddef>

namespace pelvaro::test {

// The process's resident memory, read from /proc/self/status, and its high
// water mark, which Linux lets a process reset so that one step's peak can be
// measured on its own. Figures are in KiB; 0 where /proc cannot be read.
std::size_t resident_kib();
std::size_t peak_resident_kib();
// Starts a new high-water mark at the current resident size.
void reset_peak_resident();

}  // namespace pelvaro::test
