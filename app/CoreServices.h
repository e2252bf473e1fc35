#pragma once
// What the shell hands the application core: its log file and log sinks, and
// the archives through which every file and compiled-in resource is reached
// by URL. Lives as long as the core application it serves.
#include <memory>

namespace Zdk {

class KxCoreApplication_;

class CoreServices {
public:
    explicit CoreServices(KxCoreApplication_& core);
    ~CoreServices();
    CoreServices(const CoreServices&) = delete;
    CoreServices& operator=(const CoreServices&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zdk
