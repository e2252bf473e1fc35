// A project file from outside is walked by the helper process before the
// program opens it; what the library cannot survive, or would survive only by
// taking more memory than anyone has, is refused with the file's name.
#include "ArchiveTestSupport.h"
#include "Hdf5ArchiveFixture.h"

#include "paintdata/archive/ContainerCheck.h"
#include "zdkqt/helperprocess/SanitizerBuild.h"

#include <QFile>

#include <gtest/gtest.h>

namespace Zdk {
namespace {

using namespace ArchiveTesting;

class ContainerCheckTest : public Hdf5ArchiveFixture {
protected:
    // Limits a machine running the tests can afford.
    const HelperLimits limits{std::chrono::seconds(30), std::uint64_t(1) << 30};
};

TEST_F(ContainerCheckTest, ContainerWrittenHereComesThrough)
{
    {
        auto archive = openArchive(ArchiveAccessMode::ReadWrite);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(writeEntry(*archive, relative("paint/document.bin"), QByteArray(100000, 'x')));
        ASSERT_TRUE(writeEntry(*archive, relative("small.bin"), QByteArray("bytes")));
        archive->writeMetadata(relative("small.bin"), {{QStringLiteral("k"), 1}});
    }
    EXPECT_EQ(checkContainerInHelper(path, limits), std::nullopt);
}

TEST_F(ContainerCheckTest, FilesTheLibraryRefusesComeThroughForTheProgramToRefuse)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not a container"), QByteArray(4096, '\0')}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_EQ(checkContainerInHelper(path, limits), std::nullopt) << bytes.size();
    }
}

// Found by fuzzing: the root group's header of this file makes libhdf5 1.10
// ask for 12 GB while the file is opened.
TEST_F(ContainerCheckTest, HeaderAskingForMoreMemoryThanTheLimitIsRefused)
{
    const QString crafted = QStringLiteral(TEST_DATA_DIR "/root_header_asks_12gb.wmr");
    ASSERT_TRUE(QFile::copy(crafted, path));
    const std::optional<QString> refusal = checkContainerInHelper(path, limits);
    ASSERT_TRUE(refusal);
    // A sanitizer build's runtime refuses the allocation with a signal.
    EXPECT_EQ(*refusal, QStringLiteral("The project file '%1' is damaged: %2")
                            .arg(path, kSanitizerBuild ? QStringLiteral("its reader crashed (Aborted)")
                                                       : QStringLiteral("reading it needs more than 1.0 GB of memory")));
}

} // namespace
} // namespace Zdk
