#pragma once
// A dispatch table that writes down every GL call, with its arguments as
// text, and passes it on to the table that was in use (or swallows it, for
// entry points the driver does not have). Installed for the lifetime of the
// recorder on the calling thread's process; used by tests and diagnostics.
#include "gl/base/GlDispatch.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Zdk {

namespace GlCallFormat {

template <class T>
void append(std::ostringstream& out, T value)
{
    if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr)
            out << "null";
        else
            out << "@" << reinterpret_cast<std::uintptr_t>(value);
    } else if constexpr (std::is_same_v<T, GLboolean>) {
        out << static_cast<int>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        out << static_cast<double>(value);
    } else if constexpr (std::is_same_v<T, GLsync>) {
        out << "sync";
    } else {
        out << static_cast<long long>(value);
    }
}

template <class... A>
std::string format(std::string_view name, A... args)
{
    std::ostringstream out;
    out << name << "(";
    bool first = true;
    ((out << (first ? "" : ", "), append(out, args), first = false), ...);
    out << ")";
    return out.str();
}

} // namespace GlCallFormat

// The text a recorded call has: call("glEnable", GL_BLEND) == "glEnable(3042)".
template <class... A>
std::string glCall(std::string_view name, A... args)
{
    return GlCallFormat::format(name, args...);
}

class GlCallRecorder {
public:
    // With `forward` the calls still reach GL; without, they are only
    // recorded and return zero.
    explicit GlCallRecorder(bool forward = true);
    ~GlCallRecorder();
    GlCallRecorder(const GlCallRecorder&) = delete;
    GlCallRecorder& operator=(const GlCallRecorder&) = delete;

    const std::vector<std::string>& calls() const { return calls_; }
    // Only the calls whose name is one of `names`.
    std::vector<std::string> callsNamed(std::initializer_list<std::string_view> names) const;
    std::vector<std::string> take();
    void clear() { calls_.clear(); }

    // The table the recorder forwards to; tests may give entry points to a
    // driver that lacks them (sparse textures) by filling fields here.
    GlDispatch& target() { return target_; }
    // The recording table itself: feature switches may be flipped here.
    GlDispatch& table() { return table_; }

    void record(std::string call) { calls_.push_back(std::move(call)); }
    bool forwards() const { return forward_; }

private:
    GlDispatch table_;
    GlDispatch target_;
    const GlDispatch* previous_ = nullptr;
    bool forward_ = true;
    std::vector<std::string> calls_;
};

} // namespace Zdk
