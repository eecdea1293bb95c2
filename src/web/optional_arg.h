#pragma once

#include <optional>

namespace pelvaro {

// Optional arguments. An optional input is a std::optional<T>: empty means the
// caller omitted it and the routine uses its default. An optional in/out or out
// argument is a T* that is null when omitted; OutArg gives the routine a target
// either way, the caller's value or a local one that starts empty and is
// discarded. A routine that forwards its optional arguments passes the
// std::optional or the pointer on unchanged, so each stays given or omitted.
template <typename T>
class OutArg {
public:
    explicit OutArg(T* given) : given_(given) {}
    OutArg(const OutArg&) = delete;
    OutArg& operator=(const OutArg&) = delete;

    bool given() const { return given_ != nullptr; }
    T& operator*() { return given_ ? *given_ : local_; }
    T* operator->() { return &**this; }

private:
    T* given_;
    T local_{};
};

}  // namespace pelvaro
