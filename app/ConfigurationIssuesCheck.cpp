#include "app/ConfigurationIssuesCheck.h"

#include "app/ConfigurationIssuesDialog.h"
#include "app/KxGuiApplication_.h"
#include "app/ProductInfo.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "app/seams/LogManager.h"
#include "platform/gpu_adapters.h"
#include "zdkqt/TempDirEntry.h"
#include "zdkqt/TempDirManager.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSettings>
#include <QStorageInfo>

#include <algorithm>

namespace Zdk {

namespace {

constexpr std::uint32_t nvidia = 0x10DE;
constexpr std::uint32_t amd = 0x1002;
constexpr std::uint32_t intel = 0x8086;
constexpr std::uint64_t firstBadAmdDriver = 0x001B001407D11F42; // 27.20.2001.8002
constexpr std::uint64_t lastBadAmdDriver = 0x001B00143A9B03EB;  // 27.20.15003.1003

const QString channel = QStringLiteral("GPUIssuesCheck");

void log(LogSeverity severity, const QString& message)
{
    if (LogManager_* manager = LogManager_::instance())
        manager->log(severity, channel, message);
}

QString text(const char* source)
{
    return QCoreApplication::translate("QObject", source);
}

bool isSoftwareRenderer(const QString& renderer)
{
    return renderer.contains(QLatin1String("llvmpipe")) || renderer.contains(QLatin1String("softpipe"))
           || renderer.contains(QLatin1String("swrast")) || renderer.contains(QLatin1String("Software Rasterizer"));
}

} // namespace

QPair<QString, QString> lowDiskSpaceInfo(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return {};
    if ((std::uint64_t(storage.bytesAvailable()) >> 30) < 5)
        return {storage.displayName(), folder};
    return {};
}

ConfigurationFacts gatherConfigurationFacts()
{
    ConfigurationFacts facts;
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) {
        facts.glValid = false;
        facts.glError = QStringLiteral("No OpenGL context could be created.");
    } else {
        const auto version = context.format().version();
        if (version < qMakePair(3, 3)) {
            facts.glValid = false;
            facts.glError = QStringLiteral("OpenGL %1.%2 is below the required 3.3.").arg(version.first).arg(version.second);
        }
        const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        facts.gl.renderer = QString::fromUtf8(renderer != nullptr ? renderer : "");
        // A software rasteriser drives no adapter: nothing to match or warn about.
        if (!isSoftwareRenderer(facts.gl.renderer)) {
            for (const Platform::GraphicsAdapter& adapter : Platform::graphicsAdapters(&context)) {
                GpuDeviceInfo device;
                device.description = QString::fromStdString(adapter.name);
                device.vendorId = adapter.vendorId;
                device.supported = adapter.vendorId == nvidia || adapter.vendorId == amd || adapter.vendorId == intel;
                facts.devices.push_back(device);
            }
            const auto matched = std::find_if(facts.devices.begin(), facts.devices.end(), [&](const GpuDeviceInfo& d) {
                return d.description == facts.gl.renderer;
            });
            facts.matchedDevice = matched == facts.devices.end() ? -1 : int(matched - facts.devices.begin());
        }
        context.doneCurrent();
    }
    if (TempDirManager_* manager = TempDirManager_::instance()) {
        if (const TempDirEntry* entry = manager->currentEntry(); entry != nullptr && entry->isValid())
            facts.lowDisk = lowDiskSpaceInfo(entry->runFolderPath().value_or(QString()));
    }
    return facts;
}

ConfigurationIssuesCheck::ConfigurationIssuesCheck(bool dialogAllowed, FactsSource facts, DialogRunner runDialog)
    : dialogAllowed_(dialogAllowed)
    , driverProfileStatus_(checkNvidiaDriverProfile())
    , facts_(std::move(facts))
    , runDialog_(std::move(runDialog))
{
    if (!runDialog_)
        runDialog_ = [](ConfigurationIssuesDialog& dialog) { return dialog.exec(); };
}

DriverProfileStatus ConfigurationIssuesCheck::checkNvidiaDriverProfile()
{
    // This platform offers no vendor driver-settings interface to ask.
    return NoNvidiaDriver;
}

void ConfigurationIssuesCheck::checkConfigurationIssues()
{
    const ConfigurationFacts facts = facts_();
    bool unrecognizedAdapter = false;
    QString version = QStringLiteral("0");
    QString minimumVersion = QStringLiteral("0");

    if (facts.matchedDevice >= 0 && facts.matchedDevice < int(facts.devices.size())) {
        const GpuDeviceInfo& device = facts.devices[std::size_t(facts.matchedDevice)];
        version = device.driverVersion;
        minimumVersion = device.minimumVersion;
        if (device.vendorId == intel) {
            for (const GpuDeviceInfo& other : facts.devices) {
                if (other.supported && (other.vendorId == nvidia || other.vendorId == amd)) {
                    issueType_ = IntegratedGpuInUse;
                    log(ERROR, text("Graphics adapter '%1' is used instead of '%2' that can provide a better experience.")
                                   .arg(device.description, other.description));
                    break;
                }
            }
        } else if (device.vendorId == amd && !device.description.contains(QLatin1String("Pro")) && device.outdated
                   && device.packedDriverVersion >= firstBadAmdDriver && device.packedDriverVersion <= lastBadAmdDriver) {
            issueType_ = KnownDriverIssue;
            log(ERROR, text("Installed driver for graphics adapter '%1' is known to have issues.\nThis can lead to "
                            "frequent glitches, freezes or even crashes.\nPlease update your GPU drivers to resolve the "
                            "issue (%2). The recommended minimum version is 21.3.1.\nWe recommend taking a look at ")
                               .arg(device.description, device.driverDownloadUrl)
                           + productUrl(Urls::gpuDriverCompatibility) + text(" for more information."));
        } else if (device.outdated) {
            issueType_ = OutdatedDriver;
            log(ERROR, text("Installed driver for graphics adapter '%1' is outdated.\nYou should update them for a "
                            "better experience (%2).\nThe currently installed version is %3.\nThe recommended minimum "
                            "version is %4 (%5).")
                           .arg(device.description, device.driverDownloadUrl, device.driverVersion,
                                device.minimumVersion, device.minimumDriverName));
        }
    } else if (!facts.devices.empty()) {
        issueType_ = UnrecognizedGpu;
        unrecognizedAdapter = true;
        log(ERROR, text("Your graphics adapter '%1' is not recognized as a model supported by this application.")
                       .arg(facts.gl.renderer));
    }

    QSettings settings;
    settings.beginGroup(QStringLiteral("GPUIssuesCheck"));
    const bool changed =
        settings.value(QStringLiteral("LastDriverVersion"), version).toString() != version
        || settings.value(QStringLiteral("LastDriverMinVersion"), minimumVersion).toString() != minimumVersion
        || settings.value(QStringLiteral("LastDriverIssueType"), issueType_ < 4 ? issueType_ : 0).toInt() != issueType_;
    if (changed)
        settings.setValue(QStringLiteral("DoNotDisplay"), false);
    settings.setValue(QStringLiteral("LastDriverVersion"), version);
    settings.setValue(QStringLiteral("LastDriverMinVersion"), minimumVersion);
    settings.setValue(QStringLiteral("LastDriverIssueType"), unsigned(issueType_));

    if (driverProfileStatus_ == DriverProfileUnknown) {
        log(DBG_ERROR, QStringLiteral("Driver settings status detection failed."));
    } else if (driverProfileStatus_ == DriverProfileCreated) {
        log(ERROR, text("A new driver profile has been created for '%1'. Restarting the application now is "
                        "recommended for improved performances.")
                       .arg(QCoreApplication::applicationName()));
    } else if (driverProfileStatus_ == ThreadedOptimizationOn) {
        log(WARNING, text("The 'Threading optimizations' option is enabled in the NVidia control panel '%1' profile. "
                          "Disabling it can provide a smoother experience.")
                         .arg(QCoreApplication::applicationName()));
    }

    // GPU time-outs exist only where the platform has them.
    if (facts.gpuTimeouts) {
        const unsigned level = facts.gpuTimeouts->level.value_or(3);
        const unsigned delay = std::min(facts.gpuTimeouts->ddiDelay.value_or(5), facts.gpuTimeouts->delay.value_or(2));
        log(DBG_INFO, QStringLiteral("TDR information:"));
        log(DBG_INFO, level != 0 ? QStringLiteral("Current TDR delay set to %1s").arg(delay) : QStringLiteral("Disabled TDR"));
        if (delay < 10 && level != 0 && facts.gl.preemption == 1) {
            log(WARNING, text("Your operating system may automatically shut down %1 during long computations because "
                              "your GPU doesn't support preemption.\nTo avoid crashes, you can try increasing the TDR "
                              "(timeout detection and recovery) delay\n(Learn more: ")
                                 .arg(KxGuiApplication_::applicationDisplayName())
                             + productUrl(Urls::gpuTimeouts) + QStringLiteral(")."));
            tdrIssue_ = 1;
        }
        if (settings.value(QStringLiteral("LastTDR"), 0u).toUInt() != delay)
            settings.setValue(QStringLiteral("DoNotDisplay"), false);
        settings.setValue(QStringLiteral("LastTDR"), delay);
    }

    const bool glFailed = !facts.glValid;
    const bool diskIssue = !facts.lowDisk.first.isEmpty() && !facts.lowDisk.second.isEmpty();
    bool show = false;
    if (glFailed) {
        show = dialogAllowed_;
        if (!show)
            KxCoreApplication_::instance()->requestApplicationStop();
    } else if (issueType_ != NoGpuIssue || tdrIssue_ != 0 || diskIssue) {
        show = dialogAllowed_ && !settings.value(QStringLiteral("DoNotDisplay"), false).toBool();
    }
    if (!show)
        return;
    ConfigurationIssuesDialog dialog(issueType_, tdrIssue_, glFailed, diskIssue ? facts.lowDisk : QPair<QString, QString>(),
                                     facts.gl, facts.glError, unrecognizedAdapter);
    const int result = runDialog_(dialog);
    settings.setValue(QStringLiteral("DoNotDisplay"), dialog.dontAskAgain());
    if (result == QDialog::Rejected)
        KxCoreApplication_::instance()->requestApplicationStop();
}

} // namespace Zdk
