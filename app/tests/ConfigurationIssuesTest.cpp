#include "app/ConfigurationIssuesCheck.h"
#include "app/ConfigurationIssuesDialog.h"
#include "app/KxGuiApplication_.h"
#include "app/ShortcutSettings_.h"
#include "app/Startup.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "testing/IsolatedHome.h"
#include "app/tests/LogCapture.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <optional>

using namespace Zdk;

namespace {

constexpr std::uint32_t nvidia = 0x10DE, amd = 0x1002, intel = 0x8086;

GpuDeviceInfo device(const char* description, std::uint32_t vendor, bool supported = true, bool outdated = false,
                     std::uint64_t packedVersion = 0)
{
    GpuDeviceInfo info;
    info.description = QLatin1String(description);
    info.vendorId = vendor;
    info.supported = supported;
    info.outdated = outdated;
    info.packedDriverVersion = packedVersion;
    info.driverVersion = QStringLiteral("1.0");
    return info;
}

// What the dialog showed when it ran.
struct DialogSeen {
    bool shown = false;
    QStringList visibleBoxes;
    bool keepGoingVisible = false;
    bool checkBoxVisible = false;
    bool noteVisible = false;
};

class ConfigurationIssuesTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerApplicationResources();
        QSettings().clear();
        SingletonHolder<ShortcutSettings_>::create();
        KxGuiApplicationHolder::create(world_);
    }
    void TearDown() override
    {
        KxGuiApplicationHolder::destroy();
        SingletonHolder<ShortcutSettings_>::destroy();
    }

    // Runs one check over `facts`; the dialog, if any, answers `result` with
    // its check box set to `dontAskAgain`.
    DialogSeen run(const ConfigurationFacts& facts, int result = QDialog::Accepted, bool dontAskAgain = false,
                   bool dialogAllowed = true, int* issueType = nullptr)
    {
        DialogSeen seen;
        ConfigurationIssuesCheck check(dialogAllowed, [facts] { return facts; },
                                       [&](ConfigurationIssuesDialog& dialog) {
                                           dialog.show();
                                           seen.shown = true;
                                           for (const char* box :
                                                {"diskIssuesBox", "gpuIssuesBox", "driverIssuesBox", "tdrIssuesBox"})
                                               if (dialog.findChild<QFrame*>(QLatin1String(box))->isVisible())
                                                   seen.visibleBoxes << QLatin1String(box);
                                           seen.keepGoingVisible =
                                               dialog.findChild<QPushButton*>(QStringLiteral("keepGoing"))->isVisible();
                                           auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("dontAskAgain"));
                                           seen.checkBoxVisible = box->isVisible();
                                           seen.noteVisible = dialog.findChild<QLabel*>(QStringLiteral("nb"))->isVisible();
                                           box->setChecked(dontAskAgain);
                                           return result;
                                       });
        check.checkConfigurationIssues();
        if (issueType != nullptr)
            *issueType = check.issueType();
        return seen;
    }

    static ConfigurationFacts matched(std::vector<GpuDeviceInfo> devices, int index = 0)
    {
        ConfigurationFacts facts;
        facts.gl.renderer = devices.empty() ? QStringLiteral("llvmpipe") : devices[std::size_t(index)].description;
        facts.devices = std::move(devices);
        facts.matchedDevice = index;
        return facts;
    }

    ecs::World world_;
};

TEST_F(ConfigurationIssuesTest, SoftwareRenderingRaisesNothing)
{
    Testing::LogCapture capture;
    ConfigurationFacts facts;
    facts.gl.renderer = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    int issue = -1;
    EXPECT_FALSE(run(facts, QDialog::Accepted, false, true, &issue).shown);
    EXPECT_EQ(issue, NoGpuIssue);
    EXPECT_TRUE(capture.linesOn(QStringLiteral("GPUIssuesCheck")).empty());
    EXPECT_FALSE(KxCoreApplication_::instance()->isStopRequested());

    // This machine renders in software: a valid context and no adapter to match.
    const ConfigurationFacts machine = gatherConfigurationFacts();
    EXPECT_TRUE(machine.glValid) << machine.glError.toStdString();
    EXPECT_TRUE(machine.devices.empty()) << machine.gl.renderer.toStdString();
}

TEST_F(ConfigurationIssuesTest, ClassifiesTheAdapterInUse)
{
    constexpr std::uint64_t badAmd = 0x001B00141F400000;
    struct Case {
        const char* name;
        ConfigurationFacts facts;
        int expected;
    };
    ConfigurationFacts unmatched = matched({device("Some GPU", nvidia)});
    unmatched.matchedDevice = -1;
    unmatched.gl.renderer = QStringLiteral("Other renderer");
    const Case cases[] = {
        {"intel beside nvidia", matched({device("Intel UHD", intel, true, true), device("GeForce", nvidia)}),
         IntegratedGpuInUse},
        {"intel beside unsupported", matched({device("Intel UHD", intel), device("Old", nvidia, false)}), NoGpuIssue},
        {"amd pro outdated", matched({device("Radeon Pro W", amd, true, true, badAmd)}), OutdatedDriver},
        {"amd consumer bad range", matched({device("Radeon RX", amd, true, true, badAmd)}), KnownDriverIssue},
        {"amd bad range current", matched({device("Radeon RX", amd, true, false, badAmd)}), NoGpuIssue},
        {"unmatched", unmatched, UnrecognizedGpu},
    };
    for (const Case& c : cases) {
        QSettings().clear();
        int issue = -1;
        const DialogSeen seen = run(c.facts, QDialog::Accepted, false, true, &issue);
        EXPECT_EQ(issue, c.expected) << c.name;
        EXPECT_EQ(seen.shown, c.expected != NoGpuIssue) << c.name;
        if (seen.shown) {
            EXPECT_EQ(seen.visibleBoxes, QStringList{"driverIssuesBox"}) << c.name;
        }
        EXPECT_EQ(seen.noteVisible, c.expected == UnrecognizedGpu) << c.name;
    }
}

TEST_F(ConfigurationIssuesTest, DontShowAgainHoldsUntilTheSituationChanges)
{
    ConfigurationFacts facts = matched({device("GeForce", nvidia, true, true)});
    EXPECT_TRUE(run(facts, QDialog::Accepted, true).shown);
    EXPECT_FALSE(run(facts).shown);
    facts.devices[0].driverVersion = QStringLiteral("2.0");
    EXPECT_TRUE(run(facts).shown);
    EXPECT_FALSE(KxCoreApplication_::instance()->isStopRequested());
    run(facts, QDialog::Rejected);
    EXPECT_TRUE(KxCoreApplication_::instance()->isStopRequested());
}

TEST_F(ConfigurationIssuesTest, FailedOpenGlAlwaysShowsAQuitOnlyDialog)
{
    QSettings().setValue(QStringLiteral("GPUIssuesCheck/DoNotDisplay"), true);
    ConfigurationFacts facts;
    facts.glValid = false;
    const DialogSeen seen = run(facts, QDialog::Rejected);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.visibleBoxes, QStringList{"gpuIssuesBox"});
    EXPECT_FALSE(seen.keepGoingVisible);
    EXPECT_FALSE(seen.checkBoxVisible);
    EXPECT_FALSE(QSettings().value(QStringLiteral("GPUIssuesCheck/DoNotDisplay")).toBool());
    EXPECT_TRUE(KxCoreApplication_::instance()->isStopRequested());
}

TEST_F(ConfigurationIssuesTest, FailedOpenGlWithoutDialogsStopsAtOnce)
{
    ConfigurationFacts facts;
    facts.glValid = false;
    EXPECT_FALSE(run(facts, QDialog::Accepted, false, false).shown);
    EXPECT_TRUE(KxCoreApplication_::instance()->isStopRequested());
}

TEST_F(ConfigurationIssuesTest, ShortTimeoutMattersOnlyWithoutPreemption)
{
    struct Case {
        GpuTimeoutSettings timeouts;
        int preemption;
        bool issue;
    };
    const Case cases[] = {
        {{}, 1, true},
        {{0u, {}, {}}, 1, false},
        {{{}, 10u, 10u}, 1, false},
        {{}, 0, false},
    };
    for (const Case& c : cases) {
        QSettings().clear();
        ConfigurationFacts facts;
        facts.gpuTimeouts = c.timeouts;
        facts.gl.preemption = c.preemption;
        const DialogSeen seen = run(facts);
        EXPECT_EQ(seen.shown, c.issue);
        if (seen.shown) {
            EXPECT_EQ(seen.visibleBoxes, QStringList{"tdrIssuesBox"});
        }
    }
}

TEST_F(ConfigurationIssuesTest, LowDiskSpaceNamesTheDriveAndFolder)
{
    ConfigurationFacts facts;
    facts.lowDisk = {QStringLiteral("/dev/sda1"), QStringLiteral("/tmp/cache")};
    EXPECT_EQ(run(facts).visibleBoxes, QStringList{"diskIssuesBox"});
    EXPECT_EQ(lowDiskSpaceInfo(QString()), (QPair<QString, QString>()));
    EXPECT_EQ(lowDiskSpaceInfo(QStringLiteral("/no/such/folder")), (QPair<QString, QString>()));
}

} // namespace
