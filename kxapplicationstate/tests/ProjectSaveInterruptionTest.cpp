// A save stopped right after any one of its file steps (each entry written,
// each sync, rename and removal), as a crash would stop it, leaves the saved
// file holding its previous or its new version, whole. The saves run in a
// child process that exits on the spot; the uninterrupted run's steps show
// that every published file and its folder were synced before the rename, and
// that nothing was removed before the rename was synced.
#include "kxapplicationstate/ProjectArchives.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/tests/TestDocument.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace Zdk {
namespace {

using Testing::TestDocument;

constexpr int kStoppedExitCode = 7;

// The contents of the two documents of a project file.
struct Version {
    QByteArray changed;
    QByteArray kept;
    bool operator==(const Version&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Version& version)
{
    return out << "{" << version.changed.left(40).toStdString() << ", " << version.kept.left(40).toStdString() << "}";
}

std::optional<Version> storedVersion(const QString& path)
{
    auto archive = openProjectArchive(path);
    if (!archive)
        return std::nullopt;
    try {
        TestDocument changed(QStringLiteral("test/a.bin"));
        TestDocument kept(QStringLiteral("test/b.bin"));
        changed.load(archive.get());
        kept.load(archive.get());
        return Version{changed.content(), kept.content()};
    } catch (...) {
        return std::nullopt;
    }
}

// Large enough for the chunked layout of big entries.
QByteArray content(const char* text)
{
    return QByteArray(text).repeated(12000);
}

void writeProject(const QString& path, const Version& version)
{
    KxPaintProject project(KxPaintProject::NewInMemory{}, QStringLiteral("interrupted"), nullptr);
    TestDocument changed(QStringLiteral("test/a.bin"));
    TestDocument kept(QStringLiteral("test/b.bin"));
    changed.setContent(version.changed);
    kept.setContent(version.kept);
    project.addDocument(&changed);
    project.addDocument(&kept);
    ASSERT_TRUE(project.saveCopy(path, FULL));
    project.removeDocument(&changed);
    project.removeDocument(&kept);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Step {
    QString kind;
    QString path;
    QString to;
};

QList<Step> parseSteps(const QByteArray& output)
{
    QList<Step> steps;
    for (const QByteArray& line : output.split('\n')) {
        const QStringList fields = QString::fromLocal8Bit(line).split(QLatin1Char(' '));
        if (fields.size() == 3)
            steps.append({fields[0], fields[1], fields[2]});
    }
    return steps;
}

// The order that makes a save survive a power cut, not only a crash: the
// bytes of a published file and its folder are on the device before the
// rename, and the rename is before anything is removed.
void expectDurableOrder(const QList<Step>& steps, const QString& published)
{
    const QString folder = QFileInfo(published).absolutePath();
    const auto find = [&](qsizetype from, qsizetype to, const QString& kind, const QString& path) {
        for (qsizetype i = from; i < to; ++i)
            if (steps[i].kind == kind && steps[i].path == path)
                return i;
        return qsizetype(-1);
    };
    qsizetype lastPublish = -1;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.kind == QLatin1String("rename") && step.to == published) {
            qsizetype lastWrite = -1;
            for (qsizetype j = 0; j < i; ++j)
                if (steps[j].kind == QLatin1String("write") && steps[j].path == step.path)
                    lastWrite = j;
            ASSERT_GE(lastWrite, 0) << "published a file that was never written: " << step.path.toStdString();
            const qsizetype fileSync = find(lastWrite + 1, i, QStringLiteral("sync"), step.path);
            ASSERT_GE(fileSync, 0) << "renamed before its bytes were synced";
            EXPECT_GE(find(fileSync + 1, i, QStringLiteral("sync"), folder), 0)
                << "renamed before its folder was synced";
            EXPECT_GE(find(i + 1, steps.size(), QStringLiteral("sync"), folder), 0)
                << "the rename itself was never synced";
            lastPublish = i;
        }
        if (step.kind == QLatin1String("remove")) {
            ASSERT_GE(lastPublish, 0) << "removed " << step.path.toStdString() << " before the new file was in place";
            EXPECT_GE(find(lastPublish + 1, i, QStringLiteral("sync"), folder), 0)
                << "removed " << step.path.toStdString() << " before the rename was synced";
        }
    }
    EXPECT_GE(lastPublish, 0) << "the saved file was never published";
}

struct Scenario {
    const char* name;
    const char* mode;
    bool inPlace;
    bool keepBackups;
};

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class ProjectSaveInterruption : public ::testing::TestWithParam<Scenario> {
protected:
    ArchiveRegistry registry;
};

TEST_P(ProjectSaveInterruption, LeavesThePreviousOrTheNewVersionWholeAfterEveryStep)
{
    const Scenario scenario = GetParam();
    QTemporaryDir originals;
    ASSERT_TRUE(originals.isValid());
    const Version before{content("painting A "), content("painting B ")};
    const Version after{before.changed + "/changed", before.kept};
    const Version otherFile{content("other A "), content("other B ")};
    writeProject(originals.filePath(QStringLiteral("robot.wmr")), before);
    writeProject(originals.filePath(QStringLiteral("other.wmr")), otherFile);
    const QByteArray projectBytes = fileBytes(originals.filePath(QStringLiteral("robot.wmr")));

    int interrupted = 0;
    for (int stop = 1; stop < 100; ++stop) {
        SCOPED_TRACE(stop);
        QTemporaryDir run;
        const QString project = run.filePath(QStringLiteral("robot.wmr"));
        const QString other = run.filePath(QStringLiteral("other.wmr"));
        ASSERT_TRUE(QFile::copy(originals.filePath(QStringLiteral("robot.wmr")), project));
        ASSERT_TRUE(QFile::copy(originals.filePath(QStringLiteral("other.wmr")), other));
        const QString saved = scenario.inPlace ? project : other;

        QStringList arguments = {QStringLiteral("interrupt"), project, QString::fromLatin1(scenario.mode),
                                 scenario.inPlace ? QStringLiteral("-") : other, QString::number(stop)};
        if (scenario.keepBackups)
            arguments << QStringLiteral("keep-backups");
        QProcess child;
        child.start(QStringLiteral(LOCK_PROBE_EXECUTABLE), arguments);
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        const bool completed = child.exitCode() == 0;
        ASSERT_TRUE(completed || child.exitCode() == kStoppedExitCode) << "exit code " << child.exitCode();

        const std::optional<Version> version = storedVersion(saved);
        ASSERT_TRUE(version) << "the saved file does not open";
        const Version& previous = scenario.inPlace ? before : otherFile;
        if (completed) {
            EXPECT_EQ(*version, after);
        } else {
            EXPECT_TRUE(*version == previous || *version == after) << *version;
        }
        if (!scenario.inPlace)
            EXPECT_EQ(fileBytes(project), projectBytes) << "a save to another file touched the project file";
        const QStringList backups = QDir(run.path()).entryList({QStringLiteral("robot.*.wmr")}, QDir::Files);
        for (const QString& backup : backups)
            EXPECT_EQ(storedVersion(run.filePath(backup)), std::optional(before)) << backup.toStdString();

        if (completed) {
            expectDurableOrder(parseSteps(child.readAllStandardOutput()), saved);
            EXPECT_EQ(backups.size(), scenario.keepBackups ? 1 : 0) << backups.join(QLatin1Char(' ')).toStdString();
            EXPECT_FALSE(QFileInfo::exists(saved + QStringLiteral(".tmpsave")));
            break;
        }
        ++interrupted;
    }
    EXPECT_GE(interrupted, 5) << "the save took too few steps to have stopped in each of its phases";
}

const Scenario kScenarios[] = {
    {"FullInPlace", "full", true, false},
    {"IncrementalInPlace", "incremental", true, false},
    {"IncrementalInPlaceKeepingBackups", "incremental", true, true},
    {"FullToAnotherFile", "full", false, false},
    {"IncrementalToAnotherFile", "incremental", false, false},
};

INSTANTIATE_TEST_SUITE_P(Saves, ProjectSaveInterruption, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Zdk
