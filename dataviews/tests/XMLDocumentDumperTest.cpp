#include "dataviews/XMLDocumentDumper.h"

#include "paintdata/Primitive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/tests/ModelTestSupport.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace Zdk {
namespace {

class XMLDocumentDumperTest : public Testing::ModelTest {
protected:

    QStringList dump(const Object& root) const
    {
        {
            XMLDocumentDumper dumper(base);
            root.accept(dumper);
        }
        QFile file(base + QStringLiteral(".dump.xml"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    QString base = folder.filePath(QStringLiteral("robot.wmr"));
    DataContext context;
};

// Members in byte order of their names, values indented below them; a byte
// string ends at its first zero byte and an enumeration is its number.
TEST_F(XMLDocumentDumperTest, WritesEveryMemberOfATreeIndentedBelowItsElement)
{
    const Object separator = context.createObject("DataActionSeparator");
    separator.setPrimitive("enabled", Primitive(true));
    separator.setPrimitive("tags", Primitive(std::uint32_t(7)));
    separator.setPrimitive("channelTypes", Primitive(std::uint64_t(1) << 40));
    separator.setPrimitive("label", Primitive(PaintData::ByteArray(std::string("ab\0cd", 5))));

    const QStringList expected = {
        QStringLiteral("<?xml version=\"1.0\"?>"),
        QStringLiteral("<DataActionSeparator>"),
        QStringLiteral("  <DataType_UInt64 name=\"channelTypes\">"),
        QStringLiteral("    1099511627776"),
        QStringLiteral("  </DataType_UInt64>"),
        QStringLiteral("  <DataType_Bool name=\"enabled\">"),
        QStringLiteral("    true"),
        QStringLiteral("  </DataType_Bool>"),
        QStringLiteral("  <DataType_ByteArray name=\"label\">"),
        QStringLiteral("    ab"),
        QStringLiteral("  </DataType_ByteArray>"),
        QStringLiteral("  <DataType_WeakRef name=\"selection\">"),
        QStringLiteral("    0"),
        QStringLiteral("  </DataType_WeakRef>"),
        QStringLiteral("  <DataType_UInt name=\"tags\">"),
        QStringLiteral("    7"),
        QStringLiteral("  </DataType_UInt>"),
        QStringLiteral("  <DataType_UInt64 name=\"uid\">"),
        QStringLiteral("    %1").arg(separator.uid()),
        QStringLiteral("  </DataType_UInt64>"),
        QStringLiteral("</DataActionSeparator>"),
    };
    EXPECT_EQ(dump(separator).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(XMLDocumentDumperTest, NullObjectIsOneLineAndEmptyArrayOnlyItsFrame)
{
    const Object paint = context.createObject("DataActionPaint");
    paint.setPrimitive("opacity", Primitive(0.5f));
    const QStringList lines = dump(paint);

    // The lines that follow the first one equal to `line`.
    const auto following = [&](const char* line, int count) {
        const int at = int(lines.indexOf(QString::fromLatin1(line)));
        return at < 0 ? std::string() : lines.mid(at + 1, count).join(QLatin1Char('|')).toStdString();
    };
    EXPECT_EQ(following("  <DataSourceBase name=\"sourceStencil\">", 2), "    <Object />|  </DataSourceBase>");
    EXPECT_EQ(following("  <DataStroke name=\"strokes\">", 1), "  </DataStroke>");
    EXPECT_EQ(following("  <DataType_Float name=\"opacity\">", 1), "    0.5");
    EXPECT_EQ(lines.last().toStdString(), "</DataActionPaint>");
}

TEST_F(XMLDocumentDumperTest, ASecondDumpReplacesTheFirst)
{
    const Object separator = context.createObject("DataActionSeparator");
    const int first = int(dump(separator).size());
    EXPECT_EQ(int(dump(separator).size()), first);
}

} // namespace
} // namespace Zdk
