#pragma once
// Once per run, right after the event loop started: reports what of the
// graphics set-up and the cache drive is known to cause glitches, freezes or
// crashes, logs every finding and offers to quit or continue.
#include <QObject>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Zdk {

enum GpuIssueType : int {
    NoGpuIssue = 0,
    UnrecognizedGpu = 1,
    OutdatedDriver = 2,
    IntegratedGpuInUse = 3,
    KnownDriverIssue = 4,
};

enum DriverProfileStatus : int {
    DriverProfileOk = 0,
    NoNvidiaDriver = 1,
    DriverProfileUnknown = 2,
    DriverProfileCreated = 3,
    ThreadedOptimizationOn = 4,
};

struct GpuDeviceInfo {
    QString description;
    std::uint32_t vendorId = 0;
    QString driverVersion;
    std::uint64_t packedDriverVersion = 0; // four 16-bit words, most significant first
    bool supported = false;
    QString minimumVersion;
    QString minimumDriverName;
    QString driverDownloadUrl;
    bool outdated = false;
};

struct GlInformation {
    QString renderer; // GL_RENDERER
    int preemption = 0; // 1: preemption only at DMA-buffer boundaries; 0: not determined
};

// The GPU time-out settings of platforms that have them.
struct GpuTimeoutSettings {
    std::optional<unsigned> level, ddiDelay, delay; // absent: not set, defaults apply
};

// What the check looks at, gathered from the system when it runs.
struct ConfigurationFacts {
    GlInformation gl;
    std::vector<GpuDeviceInfo> devices;
    int matchedDevice = -1;
    bool glValid = true;
    QString glError;
    std::optional<GpuTimeoutSettings> gpuTimeouts; // absent where the platform has none
    QPair<QString, QString> lowDisk; // (drive name, cache folder) when short of space
};

// This machine's facts: a GL context of the default format, the display
// adapters (none under software rendering) and the cache drive.
ConfigurationFacts gatherConfigurationFacts();

// (drive display name, folder) when the drive of `folder` has less than 5 GiB
// free; two empty strings when it has enough or the folder is not valid.
QPair<QString, QString> lowDiskSpaceInfo(const QString& folder);

class ConfigurationIssuesCheck : public QObject {
    Q_OBJECT
public:
    using FactsSource = std::function<ConfigurationFacts()>;
    using DialogRunner = std::function<int(class ConfigurationIssuesDialog&)>;

    explicit ConfigurationIssuesCheck(bool dialogAllowed, FactsSource facts = &gatherConfigurationFacts,
                                      DialogRunner runDialog = {});

    static DriverProfileStatus checkNvidiaDriverProfile();

    int issueType() const { return issueType_; }
    int tdrIssue() const { return tdrIssue_; }

public slots:
    void checkConfigurationIssues();

private:
    int issueType_ = NoGpuIssue;
    int tdrIssue_ = 0;
    bool dialogAllowed_;
    DriverProfileStatus driverProfileStatus_;
    FactsSource facts_;
    DialogRunner runDialog_;
};

} // namespace Zdk
