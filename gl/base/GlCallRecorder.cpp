#include "gl/base/GlCallRecorder.h"

#include <algorithm>
#include <stdexcept>

namespace Zdk {

namespace {

GlCallRecorder* g_recorder = nullptr;

template <auto Member>
constexpr const char* glName = nullptr;

#define ZDK_GL_NAME(name) \
    template <>           \
    constexpr const char* glName<&GlDispatch::name> = "gl" #name;
ZDK_GL_FUNCTIONS(ZDK_GL_NAME)
#undef ZDK_GL_NAME

template <auto Member, class Sig>
struct Thunk;

template <auto Member, class R, class... A>
struct Thunk<Member, R(GLAPIENTRY*)(A...)> {
    static R GLAPIENTRY call(A... args)
    {
        auto* recorder = g_recorder;
        recorder->record(GlCallFormat::format(glName<Member>, args...));
        auto fn = recorder->target().*Member;
        if (recorder->forwards() && fn)
            return fn(args...);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

} // namespace

GlCallRecorder::GlCallRecorder(bool forward)
    : target_(gl())
    , forward_(forward)
{
    if (g_recorder)
        throw std::logic_error("only one GL call recorder at a time");
    table_ = target_;
#define ZDK_GL_THUNK(name) \
    table_.name = &Thunk<&GlDispatch::name, decltype(GlDispatch::name)>::call;
    ZDK_GL_FUNCTIONS(ZDK_GL_THUNK)
#undef ZDK_GL_THUNK
    // Optional entry points stay absent when the forwarded table lacks them,
    // so that the code under test takes the same path it would take without.
    // A recorder that does not forward offers every entry point.
    if (forward_) {
#define ZDK_GL_ABSENT(name) \
    if (!target_.name)      \
        table_.name = nullptr;
        ZDK_GL_FUNCTIONS(ZDK_GL_ABSENT)
#undef ZDK_GL_ABSENT
    }
    g_recorder = this;
    previous_ = setGlDispatch(&table_);
}

GlCallRecorder::~GlCallRecorder()
{
    setGlDispatch(previous_);
    g_recorder = nullptr;
}

std::vector<std::string> GlCallRecorder::callsNamed(std::initializer_list<std::string_view> names) const
{
    std::vector<std::string> result;
    for (const auto& call : calls_) {
        const std::string_view name(call.data(), call.find('('));
        if (std::find(names.begin(), names.end(), name) != names.end())
            result.push_back(call);
    }
    return result;
}

std::vector<std::string> GlCallRecorder::take()
{
    std::vector<std::string> result;
    result.swap(calls_);
    return result;
}

} // namespace Zdk
