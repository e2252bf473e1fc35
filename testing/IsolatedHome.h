#pragma once
// Points HOME and the XDG folders at a private temporary folder before main
// runs, so that no test reads or writes the real user's settings, preferences or files.
#include <cstdlib>
#include <string>

namespace Zdk::Testing {

inline const std::string& isolatedHome()
{
    static const std::string home = [] {
        char pattern[] = "/tmp/atelion-tests-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        const std::string root = made != nullptr ? made : "/tmp";
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
        return root;
    }();
    return home;
}

inline const bool isolatedHomeReady = !isolatedHome().empty();

} // namespace Zdk::Testing
