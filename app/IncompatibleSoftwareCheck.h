#pragma once
// Checks for software and firmware outside the program that are known to
// make it crash: the incompatible-software check runs before any Qt object
// exists and lets the user abort, retry or ignore; the processor firmware
// check only writes to the log.
#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>

namespace Zdk {

namespace Platform {
struct CpuIdentity;
struct FirmwareInfo;
} // namespace Platform

class OsSpecificCheck {
public:
    // Each detector answers whether its kind of incompatible software runs.
    struct Detectors {
        std::function<bool()> shellExtension;
        std::function<bool()> screenOverlay;
    };
    // Shows the abort/retry/ignore box and returns the button chosen.
    using AskFunction = std::function<QMessageBox::StandardButton(const QString& title, const QString& text)>;
    using OpenUrlFunction = std::function<void(const QString& url)>;

    // The platform's own detectors, a system-style box and the desktop browser.
    OsSpecificCheck();
    explicit OsSpecificCheck(Detectors detectors);
    OsSpecificCheck(Detectors detectors, AskFunction ask, OpenUrlFunction openUrl);

    // False when the user chose to abort (the caller then exits with 8000).
    bool checkIncompatibleSoftware();

    // What was detected, in the order found; written to the log later.
    const QList<QByteArray>& messages() const { return messages_; }

    // The platform's detectors: the file-explorer shell extension has no
    // counterpart here; the overlay tools are looked for among the running
    // processes by name.
    static Detectors platformDetectors();

private:
    Detectors detectors_;
    AskFunction ask_;
    OpenUrlFunction openUrl_;
    QList<QByteArray> messages_;
};

// Whether a process name is one of the known screen-overlay tools
// (case-sensitive; the dots of the names match any character).
bool isScreenOverlayProcessName(const QString& name);
bool isScreenOverlayRunning();

// Logs on "Init checks" whether an AMD Zen 2 processor runs with a firmware
// older than the one that fixed its crashes while baking.
void checkProcessorFirmware(const Platform::CpuIdentity& cpu, const Platform::FirmwareInfo& firmware);
void checkProcessorFirmware();

} // namespace Zdk
