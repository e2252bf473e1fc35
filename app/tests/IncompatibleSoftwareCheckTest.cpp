#include "app/IncompatibleSoftwareCheck.h"
#include "testing/IsolatedHome.h"
#include "app/tests/LogCapture.h"
#include "platform/cpu_info.h"
#include "platform/firmware_info.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

using namespace Zdk;

namespace {

// Detectors that report what a script says, and a box that answers from one.
struct Scripted {
    std::deque<bool> shellExtension;
    std::deque<bool> screenOverlay;
    std::deque<QMessageBox::StandardButton> answers;
    QStringList boxTexts;
    QStringList openedUrls;
    int overlayQueries = 0;

    OsSpecificCheck check()
    {
        auto next = [](std::deque<bool>& script) {
            const bool value = !script.empty() && script.front();
            if (!script.empty())
                script.pop_front();
            return value;
        };
        return OsSpecificCheck(
            {[this, next] { return next(shellExtension); },
             [this, next] {
                 ++overlayQueries;
                 return next(screenOverlay);
             }},
            [this](const QString& title, const QString& text) {
                EXPECT_EQ(title, QStringLiteral("Mattra by Corvane atelion"));
                boxTexts.append(text);
                const auto answer = answers.front();
                answers.pop_front();
                return answer;
            },
            [this](const QString& url) { openedUrls.append(url); });
    }
};

TEST(IncompatibleSoftwareCheck, NothingDetectedShowsNoBox)
{
    Scripted script;
    OsSpecificCheck check = script.check();
    EXPECT_TRUE(check.checkIncompatibleSoftware());
    EXPECT_TRUE(script.boxTexts.isEmpty());
    EXPECT_TRUE(check.messages().isEmpty());
}

TEST(IncompatibleSoftwareCheck, IgnoringTheShellExtensionSkipsTheOverlayCheck)
{
    Scripted script;
    script.shellExtension = {true};
    script.screenOverlay = {true};
    script.answers = {QMessageBox::Ignore};
    OsSpecificCheck check = script.check();
    EXPECT_TRUE(check.checkIncompatibleSoftware());
    EXPECT_EQ(script.overlayQueries, 0);
    EXPECT_EQ(check.messages(), QList<QByteArray>{"DBROverlayIconBackuped.dll detected (Alienware/Dell Backup service)"});
}

TEST(IncompatibleSoftwareCheck, RetryChecksAgainAndGoesOnOnceTheSoftwareHasGone)
{
    Scripted script;
    script.screenOverlay = {true, true, false};
    script.answers = {QMessageBox::Retry, QMessageBox::Retry};
    OsSpecificCheck check = script.check();
    EXPECT_TRUE(check.checkIncompatibleSoftware());
    EXPECT_EQ(script.boxTexts.size(), 2);
    EXPECT_TRUE(script.boxTexts.front().startsWith(QStringLiteral("Raptr and/or Plays.tv seem to be running")));
    EXPECT_EQ(check.messages().size(), 2);
    EXPECT_TRUE(script.openedUrls.isEmpty());
}

TEST(IncompatibleSoftwareCheck, AbortOpensTheSupportPageAndStops)
{
    Scripted script;
    script.screenOverlay = {true};
    script.answers = {QMessageBox::Abort};
    OsSpecificCheck check = script.check();
    EXPECT_FALSE(check.checkIncompatibleSoftware());
    EXPECT_EQ(script.openedUrls.size(), 1);
}

TEST(IncompatibleSoftwareCheck, ShowsAnAbortRetryIgnoreBoxForADetectedProgram)
{
    OsSpecificCheck check({[] { return false; }, [] { return true; }});
    QMessageBox::StandardButtons offered;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        offered = box->standardButtons();
        icon = box->icon();
        box->button(QMessageBox::Ignore)->click();
    });
    EXPECT_TRUE(check.checkIncompatibleSoftware());
    EXPECT_EQ(offered, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    EXPECT_EQ(icon, QMessageBox::Critical);
}

TEST(IncompatibleSoftwareCheck, OverlayNamesMatchCaseSensitivelyWithLooseDots)
{
    const std::pair<const char*, bool> cases[] = {
        {"raptr.exe", true},   {"raptrx_helper.exe", true}, {"Raptr.exe", false}, {"playstvXexe", true},
        {"plays_service.exe", true}, {"playstv", false},     {"bash", false},      {"my-raptr.exe", true},
    };
    for (const auto& [name, matches] : cases)
        EXPECT_EQ(isScreenOverlayProcessName(QString::fromLatin1(name)), matches) << name;
    EXPECT_FALSE(isScreenOverlayRunning());
}

TEST(ProcessorFirmwareCheck, LogsByFirmwareDate)
{
    struct Case {
        Platform::CpuIdentity cpu;
        QString biosDate;
        std::optional<LogSeverity> expected;
    };
    const Platform::CpuIdentity zen2{QStringLiteral("AuthenticAMD"), QStringLiteral("23"), QStringLiteral("113")};
    const Case cases[] = {
        {zen2, QStringLiteral("10/19/2019"), ERROR},
        {zen2, QStringLiteral("10/20/2019"), DBG_INFO},
        {zen2, QStringLiteral("2019-10-20"), DBG_ERROR},
        {{QStringLiteral("AuthenticAMD"), QStringLiteral("x"), QStringLiteral("49")}, {}, DBG_ERROR},
        {{QStringLiteral("AuthenticAMD"), QStringLiteral("23"), QStringLiteral("50")}, QStringLiteral("01/01/2010"), {}},
        {{QStringLiteral("GenuineIntel"), QStringLiteral("23"), QStringLiteral("49")}, QStringLiteral("01/01/2010"), {}},
    };
    for (const Case& c : cases) {
        Testing::LogCapture capture;
        const Platform::FirmwareInfo firmware{QStringLiteral("Board Inc"), QStringLiteral("B450"), QStringLiteral("F4"),
                                              c.biosDate};
        checkProcessorFirmware(c.cpu, firmware);
        const auto lines = capture.linesOn(QStringLiteral("Init checks"));
        ASSERT_EQ(lines.size(), c.expected ? 1u : 0u) << c.biosDate.toStdString();
        if (c.expected) {
            EXPECT_EQ(lines[0].severity, *c.expected) << c.biosDate.toStdString();
            if (*c.expected != DBG_ERROR) {
                EXPECT_TRUE(
                    lines[0].message.contains(QStringLiteral("Board Inc B450, BIOS version: F4 (%1)").arg(c.biosDate)));
            }
        }
    }
}

} // namespace
