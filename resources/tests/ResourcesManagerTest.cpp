// The registry of resources and contexts: filing by path, lookups by context,
// version and state, the life-event signals, and what a manager owns.
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "resources/tests/ResourceTestKinds.h"

#include <gtest/gtest.h>

using namespace Zdk;
using namespace Zdk::ResourceTesting;

namespace {

class ResourcesManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        first = manager().createContext(QStringLiteral("first"), nullptr, 0, nullptr);
        second = manager().createContext(QStringLiteral("second"), nullptr, 0, nullptr);
    }
    void TearDown() override
    {
        manager().destroyContext(first);
        manager().destroyContext(second);
    }

    static ResourcesManager_& manager() { return ResourcesManager_::instance(); }
    Owner<TextResource> make(const QString& name, ResourceContext* context, const QByteArray& version = "1")
    {
        return TextResource::create(name, QUrl(), context, version);
    }

    ResourceContext* first = nullptr;
    ResourceContext* second = nullptr;
};

TEST_F(ResourcesManagerTest, LookupsFilterByContextVersionAndState)
{
    Owner<TextResource> a = make(QStringLiteral("/wood"), first);
    Owner<TextResource> b = make(QStringLiteral("wood"), second);
    Owner<TextResource> c = make(QStringLiteral("wood"), nullptr, "2");
    EXPECT_EQ(manager().findResources(nullptr, QStringLiteral("wood"), {}, 0),
              (QList<AbstractResource*>{a.get(), b.get(), c.get()}))
        << "one path, registration order, a leading slash or not";
    EXPECT_EQ(manager().findResources(second, QStringLiteral("/wood"), {}, 0), QList<AbstractResource*>{b.get()});
    EXPECT_EQ(manager().findResources(nullptr, QStringLiteral("wood"), "2", 0), QList<AbstractResource*>{c.get()});
    EXPECT_TRUE(manager().findResources(nullptr, QStringLiteral("wood"), "3", 0).isEmpty());
    EXPECT_EQ(manager().findResources(nullptr, QStringLiteral("wood"), {}, ResourcesManager_::RequireContext).size(), 2);

    b->setOutdated(true);
    EXPECT_EQ(manager().findResources(nullptr, QStringLiteral("wood"), {}, 7), QList<AbstractResource*>{a.get()});
    EXPECT_EQ(manager().findResources(nullptr, QStringLiteral("wood"), {}, 3).size(), 2);
    EXPECT_EQ(manager().findResource(nullptr, QStringLiteral("wood"), {}, 7), a.get());

    EXPECT_EQ(manager().findResources(nullptr, {}, {}, 0).size(), manager().allResources().size());
    const QList<AbstractResource*> bySuffix =
        manager().findResourcesMatching(first, QRegularExpression(QStringLiteral("ood")), {}, 0);
    EXPECT_EQ(bySuffix, QList<AbstractResource*>{a.get()}) << "a partial match suffices";
    EXPECT_TRUE(manager().findResourcesMatching(first, QRegularExpression(QStringLiteral("^ood")), {}, 0).isEmpty());
}

TEST_F(ResourcesManagerTest, RegistrationSignalsCarryWeakReferencesOncePerResource)
{
    QStringList events;
    QObject receiver;
    const auto note = [&events](const QString& what) {
        return [&events, what](const WeakResourcePtr& weak) {
            events.append(what + (weak.lock() ? QStringLiteral("+") : QStringLiteral("0")));
        };
    };
    QObject::connect(&manager(), &ResourcesManager_::resourceAboutToBeRegistered, &receiver, note("about"));
    QObject::connect(&manager(), &ResourcesManager_::resourceRegistered, &receiver, note("registered"));
    QObject::connect(&manager(), &ResourcesManager_::resourceUnregistered, &receiver, note("unregistered"));
    QObject::connect(&manager(), &ResourcesManager_::resourceUnregisteredRaw, &receiver,
                     [&events](AbstractResource* resource) { events.append(QStringLiteral("raw ") + resource->name()); });

    Owner<TextResource> wood = make(QStringLiteral("wood"), first);
    manager().registerResource(wood.get());
    EXPECT_EQ(manager().findResources(first, QStringLiteral("wood"), {}, 0).size(), 1) << "registered once";
    manager().unregisterResource(wood.get());
    manager().unregisterResource(wood.get());
    EXPECT_FALSE(wood->isRegistered());
    EXPECT_EQ(events, (QStringList{QStringLiteral("about+"), QStringLiteral("registered+"), QStringLiteral("raw wood"),
                                   QStringLiteral("unregistered+")}));

    TextResource loose(QStringLiteral("loose"), QUrl(), first, "1");
    EXPECT_THROW(manager().registerResource(&loose), std::bad_optional_access);
    EXPECT_EQ(events.size(), 4) << "nothing emitted for it";
}

TEST_F(ResourcesManagerTest, ContextsAreFoundByFullNameAndGoWithTheirManager)
{
    ResourceContext* child = manager().createContext(QStringLiteral("child"), nullptr, 0, first);
    EXPECT_EQ(manager().findContext(QStringLiteral("first.child")), child);
    EXPECT_EQ(manager().findContext(QStringLiteral("child")), nullptr);
    EXPECT_TRUE(manager().hasContext(QStringLiteral("child"), true));
    EXPECT_FALSE(manager().hasContext(QStringLiteral("child"), false));
    EXPECT_TRUE(manager().hasContext(QStringLiteral("first.child"), false));
    EXPECT_TRUE(manager().allContexts().contains(child));
    manager().destroyContext(child);
    EXPECT_EQ(manager().findContext(QStringLiteral("first.child")), nullptr);
    ResourceContext foreign(QStringLiteral("foreign"), nullptr, 0, nullptr);
    manager().destroyContext(&foreign); // not owned: left alone

    // A manager of its own deletes the contexts it made.
    auto own = std::make_unique<ResourcesManager_>();
    ResourceContext* made = own->createContext(QStringLiteral("made"), nullptr, 0, nullptr);
    EXPECT_EQ(own->allContexts(), QList<ResourceContext*>{made});
    EXPECT_EQ(ResourcesManager_::existingInstance(), &manager()) << "the process keeps its first manager";
    own.reset();
}

} // namespace
