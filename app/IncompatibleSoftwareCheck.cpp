#include "app/IncompatibleSoftwareCheck.h"

#include "app/seams/LogManager.h"
#include "platform/cpu_info.h"
#include "platform/firmware_info.h"
#include "platform/process_names.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace Zdk {

namespace {

const char* const initChecksChannel = "Init checks";

QString supportUrl(const char* key)
{
    return QCoreApplication::translate("MattraTintorUrl", key);
}

// The box comes before the program's own application object; a short-lived
// one is made for it when none exists yet.
QMessageBox::StandardButton askWithSystemBox(const QString& title, const QString& text)
{
    std::unique_ptr<QApplication> temporary;
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "atelion";
        static char* argv[] = {name, nullptr};
        temporary = std::make_unique<QApplication>(argc, argv);
    }
    QMessageBox box(QMessageBox::Critical, title, text,
                    QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    box.setObjectName(QStringLiteral("incompatible_software_message_box"));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void openInBrowser(const QString& url)
{
    QProcess::startDetached(QStringLiteral("xdg-open"), {url});
}

void logLine(LogSeverity severity, const QString& message)
{
    if (LogManager_* manager = LogManager_::instance())
        manager->log(severity, QString::fromLatin1(initChecksChannel), message);
}

} // namespace

OsSpecificCheck::OsSpecificCheck()
    : OsSpecificCheck(platformDetectors(), &askWithSystemBox, &openInBrowser)
{
}

OsSpecificCheck::OsSpecificCheck(Detectors detectors)
    : OsSpecificCheck(std::move(detectors), &askWithSystemBox, &openInBrowser)
{
}

OsSpecificCheck::OsSpecificCheck(Detectors detectors, AskFunction ask, OpenUrlFunction openUrl)
    : detectors_(std::move(detectors))
    , ask_(std::move(ask))
    , openUrl_(std::move(openUrl))
{
}

OsSpecificCheck::Detectors OsSpecificCheck::platformDetectors()
{
    return {[] { return false; }, &isScreenOverlayRunning};
}

bool OsSpecificCheck::checkIncompatibleSoftware()
{
    const QString title = QStringLiteral("Mattra by Corvane atelion");
    while (detectors_.shellExtension && detectors_.shellExtension()) {
        messages_.append("DBROverlayIconBackuped.dll detected (Alienware/Dell Backup service)");
        const auto choice = ask_(
            title, QStringLiteral("An installed custom shell extension (Alienware/Dell Backup service) is known to crash "
                                  "atelion. We recommend to uninstall this application or remove the shell extension "
                                  "manually.\nClick on abort to exit and open corresponding Mattra by Corvane support "
                                  "page.\n"));
        if (choice == QMessageBox::Abort) {
            openUrl_(supportUrl("https://support.corvane.example/atelion/crash-opening-saving-files"));
            return false;
        }
        if (choice != QMessageBox::Retry)
            return true;
    }
    while (detectors_.screenOverlay && detectors_.screenOverlay()) {
        messages_.append("Raptr and/or Plays.tv detected");
        const auto choice =
            ask_(title, QStringLiteral("Raptr and/or Plays.tv seem to be running and are known to crash atelion. We "
                                       "recommend to disable them before running this software.\nClick on abort to "
                                       "exit and open corresponding Mattra by Corvane support page.\n"));
        if (choice == QMessageBox::Abort) {
            openUrl_(supportUrl("https://support.corvane.example/atelion/software-conflicts"));
            return false;
        }
        if (choice != QMessageBox::Retry)
            break;
    }
    return true;
}

bool isScreenOverlayProcessName(const QString& name)
{
    static const QRegularExpression overlay(QStringLiteral("(raptr.*\\.exe|playstv.exe|plays_service.exe)"));
    return overlay.match(name).hasMatch();
}

bool isScreenOverlayRunning()
{
    const QStringList names = Platform::runningProcessNames();
    return std::any_of(names.begin(), names.end(), &isScreenOverlayProcessName);
}

void checkProcessorFirmware(const Platform::CpuIdentity& cpu, const Platform::FirmwareInfo& firmware)
{
    if (cpu.vendor.toLower() != QLatin1String("authenticamd"))
        return;
    bool familyOk = false;
    bool modelOk = false;
    const int family = cpu.family.toInt(&familyOk);
    const int model = cpu.model.toInt(&modelOk);
    if (!familyOk || !modelOk) {
        logLine(DBG_ERROR, QStringLiteral("Cannot decode /proc/cpuinfo : family %1 model %2").arg(cpu.family, cpu.model));
        return;
    }
    if (family != 23 || (model != 49 && model != 113))
        return;
    const QDate released = QDate::fromString(firmware.biosDate, QStringLiteral("MM/dd/yyyy"));
    if (!released.isValid()) {
        logLine(DBG_ERROR, QStringLiteral("Cannot decode /sys/class/dmi/id/bios_date : ") + firmware.biosDate);
        return;
    }
    const QString description = firmware.boardVendor + QLatin1Char(' ') + firmware.boardName
                                + QStringLiteral(", BIOS version: ") + firmware.biosVersion + QStringLiteral(" (")
                                + firmware.biosDate + QLatin1Char(')');
    if (released < QDate(2019, 10, 20)) {
        logLine(ERROR, QStringLiteral("Your CPU (AMD Zen 2 microarchitecture) running with an outdated BIOS (%1) is known "
                                      "to crash and/or produce corrupted baked textures.\nAn update of the BIOS should "
                                      "fix the problem.\nSee: ")
                               .arg(description)
                           + supportUrl("https://support.corvane.example/atelion/crash-while-baking"));
    } else {
        logLine(DBG_INFO, QStringLiteral("AMD Zen2 based architecture CPU seems to have an up-to-date BIOS : ") + description);
    }
}

void checkProcessorFirmware()
{
    checkProcessorFirmware(Platform::cpuIdentity(), Platform::firmwareInfo());
}

} // namespace Zdk
