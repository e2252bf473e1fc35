#include "ecs/World.h"
#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/ProjectArchives.h"
#include "kxapplicationstate/seams/ProjectTemplates.h"
#include "kxapplicationstate/templates/ProjectTemplates.h"
#include "paintdata/archive/FileSystemArchive.h"
#include "testing/IsolatedHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Zdk;

namespace {

class ProjectTemplates : public testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("AtelionTests"));
        QCoreApplication::setApplicationName(QStringLiteral("ProjectTemplatesTest"));
        QSettings().clear();
        previousSink_ = AppLog::setSink([this](AppLog::Severity severity, const QString& channel, const QString& text) {
            if (severity == AppLog::Error)
                errors_.append(channel + QStringLiteral(": ") + text);
        });
    }
    void TearDown() override
    {
        AppLog::setSink(previousSink_);
        QSettings().clear();
    }

    QString shelf(const QString& name)
    {
        const QString root = root_.filePath(name);
        QDir().mkpath(root);
        QStringList folders = QSettings().value(kShelfFoldersKey).toStringList();
        folders.append(root);
        QSettings().setValue(kShelfFoldersKey, folders);
        return root;
    }
    static QString touch(const QString& root, const QString& relative)
    {
        const QString path = QDir(root).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        return QFileInfo(path).absoluteFilePath();
    }
    static QStringList paths(const QList<ProjectTemplateFile>& templates, const QString& shelfName)
    {
        QStringList result;
        for (const ProjectTemplateFile& file : templates)
            if (file.shelfName == shelfName)
                result.append(file.absolutePath);
        return result;
    }
    // Answers the save dialog with `answer` and remembers where it started.
    SaveFileDialog answering(const QString& answer)
    {
        return [this, answer](QWidget*, const QString& caption, const QString& dir, const QString& filter) {
            askedCaption_ = caption;
            askedFolder_ = dir;
            askedFilter_ = filter;
            return answer;
        };
    }

    QTemporaryDir root_;
    QStringList errors_;
    QString askedCaption_;
    QString askedFolder_ = QStringLiteral("<not asked>");
    QString askedFilter_;
    AppLog::Sink previousSink_;
};

TEST_F(ProjectTemplates, OnlyFilesBelowATemplatesFolderAreListed)
{
    const QString root = shelf(QStringLiteral("assets"));
    touch(root, QStringLiteral("root.wmtl"));
    touch(root, QStringLiteral("materials/outside.wmtl"));
    touch(root, QStringLiteral("templates/other.wmr"));
    const QString direct = touch(root, QStringLiteral("templates/direct.wmtl"));
    const QString deep = touch(root, QStringLiteral("templates/a/b/deep.wmtl"));
    const QString nested = touch(root, QStringLiteral("x/y/z/templates/nested.wmtl"));
    const QString upperCaseFolder = touch(root, QStringLiteral("Templates/skipped.wmtl"));

    const QStringList listed = paths(listProjectTemplates(), QStringLiteral("assets"));
    EXPECT_EQ(listed.size(), 3) << qPrintable(listed.join(QLatin1Char('\n')));
    for (const QString& expected : {direct, deep, nested})
        EXPECT_TRUE(listed.contains(expected)) << qPrintable(expected);
    EXPECT_FALSE(listed.contains(upperCaseFolder));
}

TEST_F(ProjectTemplates, FoldersReachedThroughSymbolicLinksAreNotEntered)
{
    const QString root = shelf(QStringLiteral("assets"));
    const QString outside = root_.filePath(QStringLiteral("elsewhere"));
    touch(outside, QStringLiteral("templates/linked.wmtl"));
    touch(outside, QStringLiteral("inner.wmtl"));
    QDir().mkpath(root + QStringLiteral("/templates"));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/templates/linked")));

    EXPECT_TRUE(listProjectTemplates().isEmpty());
}

TEST_F(ProjectTemplates, ShelvesAreListedByNameAndShelvesWithoutTemplatesAreLeftOut)
{
    const QString zeta = shelf(QStringLiteral("zeta"));
    shelf(QStringLiteral("empty"));
    const QString alpha = shelf(QStringLiteral("alpha"));
    touch(zeta, QStringLiteral("templates/z.wmtl"));
    touch(alpha, QStringLiteral("templates/b.wmtl"));
    touch(alpha, QStringLiteral("templates/a.wmtl"));

    const QList<ProjectTemplateFile> listed = listProjectTemplates();
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].shelfName, QStringLiteral("alpha"));
    EXPECT_TRUE(listed[0].absolutePath.endsWith(QStringLiteral("/a.wmtl")));
    EXPECT_EQ(listed[1].shelfName, QStringLiteral("alpha"));
    EXPECT_EQ(listed[2].shelfName, QStringLiteral("zeta"));
}

TEST_F(ProjectTemplates, SavePathGetsTheTemplateSuffixUnlessItHasItExactly)
{
    const struct {
        const char* answer;
        const char* expected;
    } cases[] = {
        {"/tmp/a/name", "/tmp/a/name.wmtl"},
        {"/tmp/a/name.wmtl", "/tmp/a/name.wmtl"},
        {"/tmp/a/name.WMTL", "/tmp/a/name.WMTL.wmtl"},
        {"/tmp/a/name.wmr", "/tmp/a/name.wmr.wmtl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseTemplateSavePath(nullptr, answering(QString::fromLatin1(c.answer))),
                  QString::fromLatin1(c.expected))
            << c.answer;
    EXPECT_EQ(askedCaption_, QStringLiteral("Save template"));
    EXPECT_EQ(askedFilter_, QStringLiteral("*.wmtl"));
}

TEST_F(ProjectTemplates, SaveDialogStartsInTheDefaultShelfsTemplatesFolder)
{
    EXPECT_EQ(chooseTemplateSavePath(nullptr, answering({})), QString()) << "cancelled";
    EXPECT_EQ(askedFolder_, QString()) << "no default shelf: no start folder";

    const QString root = shelf(QStringLiteral("assets"));
    shelf(QStringLiteral("second"));
    chooseTemplateSavePath(nullptr, answering({}));
    EXPECT_EQ(askedFolder_, root + QStringLiteral("/templates"));
    EXPECT_TRUE(QFileInfo(askedFolder_).isDir());
}

TEST_F(ProjectTemplates, ChoosingAnExistingTemplateKeepsItUntilTheSaveReplacesIt)
{
    const QString existing = touch(root_.path(), QStringLiteral("kept.wmtl"));
    EXPECT_EQ(chooseTemplateSavePath(nullptr, answering(existing)), existing);
    EXPECT_TRUE(QFileInfo::exists(existing));
    EXPECT_TRUE(errors_.isEmpty()) << qPrintable(errors_.join(QLatin1Char('\n')));
}

TEST_F(ProjectTemplates, LocationInsideAReadOnlyArchiveIsRefused)
{
    ecs::World world;
    KxCoreApplication_ core(&world); // keeps the registry of live archives
    const QString folder = root_.filePath(QStringLiteral("packed"));
    QDir().mkpath(folder);
    auto archive = std::make_unique<FileSystemArchive>(QUrl::fromLocalFile(folder), ArchiveAccessMode::FixedReadOnly);
    ASSERT_TRUE(archive->registerArchive());
    const QString inside = folder + QStringLiteral("/new.wmtl");

    EXPECT_EQ(chooseTemplateSavePath(nullptr, answering(inside)), QString());
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(errors_[0],
              QStringLiteral("Project Template: Can't save template: the path '%1' is in read only").arg(inside));

    auto writable = std::make_unique<FileSystemArchive>(
        QUrl::fromLocalFile(root_.filePath(QStringLiteral("open"))), ArchiveAccessMode::ReadWrite);
    QDir().mkpath(root_.filePath(QStringLiteral("open")));
    ASSERT_TRUE(writable->registerArchive());
    const QString insideWritable = root_.filePath(QStringLiteral("open/new.wmtl"));
    EXPECT_EQ(chooseTemplateSavePath(nullptr, answering(insideWritable)), insideWritable);
}

TEST_F(ProjectTemplates, SettingsAreReadFromTheTemplateArchiveThroughTheCoreApplication)
{
    ecs::World world;
    KxCoreApplication_ core(&world);
    QObject::connect(&core, &KxCoreApplication_::loadLoadingOptions, &core,
                     [](const AbstractArchive& archive, ProjectLoadingOptions* options) {
                         EXPECT_TRUE(archive.isReadOnly());
                         options->default_texture_resolution = 11;
                     });
    const QString path = root_.filePath(QStringLiteral("t.wmtl"));
    { auto archive = createWritableProjectArchive(path); ASSERT_NE(archive, nullptr); }

    ProjectLoadingOptions expected;
    expected.default_texture_resolution = 11;
    EXPECT_EQ(readTemplateSettings(path), expected);
    EXPECT_EQ(AbstractArchive::findRegisteredArchive(QUrl::fromLocalFile(path)), nullptr)
        << "the archive opened for reading is released";
}

TEST_F(ProjectTemplates, UnreadableTemplateGivesNoSettings)
{
    ecs::World world;
    KxCoreApplication_ core(&world);
    bool asked = false;
    QObject::connect(&core, &KxCoreApplication_::loadLoadingOptions, &core,
                     [&asked](const AbstractArchive&, ProjectLoadingOptions*) { asked = true; });
    QFile corrupt(root_.filePath(QStringLiteral("corrupt.wmtl")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("not an archive");
    corrupt.close();

    EXPECT_EQ(readTemplateSettings(corrupt.fileName()), ProjectLoadingOptions{});
    EXPECT_EQ(readTemplateSettings(root_.filePath(QStringLiteral("missing.wmtl"))), ProjectLoadingOptions{});
    EXPECT_FALSE(asked);
}

} // namespace
