// The stored list of the resources an archive embeds.
#include "paintdata/resource/ResourceErrors.h"
#include "paintdata/resource/ResourceList.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/tests/ResourceTestKinds.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

using namespace Zdk;
using namespace Zdk::ResourceTesting;

namespace {

class ResourceListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context = ResourcesManager_::instance().createContext(QStringLiteral("project"), nullptr, 1, nullptr);
        other = ResourcesManager_::instance().createContext(QStringLiteral("library"), nullptr, 0, nullptr);
    }
    void TearDown() override
    {
        ResourcesManager_::instance().destroyContext(context);
        ResourcesManager_::instance().destroyContext(other);
    }

    static QByteArray bytesOf(const ResourceList& list)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        list.save(&buffer);
        return bytes;
    }

    static ResourceList loaded(const QByteArray& bytes, ResourceContext* context)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        ResourceList list(context);
        TextResource stale(QStringLiteral("stale"), QUrl(), context, "1");
        list.add(&stale, ResourceList::AddAny);
        list.load(&buffer);
        return list;
    }

    ResourceContext* context = nullptr;
    ResourceContext* other = nullptr;
};

TEST_F(ResourceListTest, SavedListLoadsBackEqual)
{
    ResourceList list(context);
    TextResource wood(QStringLiteral("textures/wood"), QUrl(), context, "0123.image");
    NoteResource note(QStringLiteral("note"), context, "n1");
    list.add(&wood, ResourceList::AddCurrentOfContext);
    list.add(&wood, ResourceList::AddCurrentOfContext);
    list.add(&note, ResourceList::AddAny);

    const ResourceList back = loaded(bytesOf(list), context);
    EXPECT_EQ(back.entries(), list.entries());
    EXPECT_EQ(back.entries().value(QStringLiteral("Zdk::ResourceTesting::TextResource")),
              QSet<QString>{QStringLiteral("/textures/wood?version=0123.image")});
    EXPECT_TRUE(back.contains(&wood));
    EXPECT_EQ(bytesOf(ResourceList(context)), QByteArray(4, '\0'));
}

TEST_F(ResourceListTest, ProjectModeKeepsOnlyCurrentResourcesOfItsContext)
{
    TextResource outdated(QStringLiteral("old"), QUrl(), context, "v");
    outdated.setOutdated(true);
    TextResource foreign(QStringLiteral("foreign"), QUrl(), other, "v");
    ResourceList list(context);
    list.add(&outdated, ResourceList::AddCurrentOfContext);
    list.add(&foreign, ResourceList::AddCurrentOfContext);
    list.add(nullptr, ResourceList::AddAny);
    list.add(&foreign, 7);
    EXPECT_TRUE(list.isEmpty());

    list.add(&foreign, ResourceList::AddAny);
    EXPECT_FALSE(list.contains(&foreign)) << "filed under the project's URL, not the library's";
    TextResource local(QStringLiteral("foreign"), QUrl(), context, "v");
    EXPECT_TRUE(list.contains(&local));
}

TEST_F(ResourceListTest, DamagedListLoadsEmptyAndNullDeviceRefusesToSave)
{
    QByteArray valid;
    {
        QDataStream stream(&valid, QIODevice::WriteOnly);
        QMap<QString, QSet<QString>> entries;
        entries[QStringLiteral("Zdk::ResourceImage")] = {QStringLiteral("/a?version=1"), QStringLiteral("/b?version=2")};
        stream << entries;
    }
    for (const QByteArray& bytes : {valid.left(valid.size() - 3), QByteArray("\xff\xff\xff\x7f garbage"),
                                    QByteArray("\x00\x00\x00\x01\x00\x00\x00\x10", 8), QByteArray(),
                                    // A set announcing a billion URLs in twelve bytes.
                                    QByteArray("\x00\x00\x00\x01\x00\x00\x00\x00\x40\x00\x00\x00", 12)}) {
        EXPECT_TRUE(loaded(bytes, context).isEmpty()) << bytes.toHex().toStdString();
    }
    ResourceList list(context);
    list.load(nullptr);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_THROW(list.save(nullptr), save_resource_error);
}

} // namespace
