// Registration of the paint data classes by name and the run-time types built from them.
#include "PaintDataRegistryFixture.h"

#include "paintdata/Object.h"
#include "paintdata/PaintDataClasses.h"

#include <QMetaType>
#include <QVariant>

using namespace Zdk;
using namespace Zdk::PaintData;
using namespace Zdk::PaintData::Testing;

namespace {

using DataTypeRegistration = PaintDataRegistryTest;

TEST_F(DataTypeRegistration, EveryClassHasATypeAndAFactoryButTheAbstractRootsDoNot)
{
    EXPECT_EQ(registry().entries().size(), 87u);
    for (const auto& [name, entry] : registry().entries()) {
        EXPECT_TRUE(entry.type) << name;
        EXPECT_TRUE(entry.factory) << name;
        EXPECT_EQ(entry.type->name(), name);
        EXPECT_FALSE(entry.type->isAbstract()) << name;
    }
    for (const char* name : {"DataContentBase", "DataAllocZeroObject", "DataArrayBase", "datamaterial", "DATAMATERIAL"}) {
        EXPECT_EQ(registry().findType(name), nullptr) << name;
        EXPECT_EQ(registry().createInstance(name), nullptr) << name;
    }
}

TEST_F(DataTypeRegistration, FactoriesMakeDistinctDefaultInstances)
{
    const auto* factory = registry().findFactory("DataMaterial");
    ASSERT_TRUE(factory);
    auto first = factory->create();
    auto second = factory->create();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(static_cast<DataMaterial&>(*first).uid, 0u);
    EXPECT_TRUE(static_cast<DataMaterial&>(*second).stacks.empty());
}

TEST_F(DataTypeRegistration, RegisteringAgainKeepsTheFirstTypeAndFactory)
{
    const auto* entry = registry().findEntry("DataMaterial");
    const DataType* type = entry->type.get();
    const auto* factory = entry->factory.get();
    registry().findOrCreateObjectFactory<DataMaterial>();
    registerPaintDataClasses(registry());
    EXPECT_EQ(registry().findEntry("DataMaterial")->type.get(), type);
    EXPECT_EQ(registry().findEntry("DataMaterial")->factory.get(), factory);
    EXPECT_EQ(registry().entries().size(), 87u);
}

TEST_F(DataTypeRegistration, TypesTellObjectsFromStructures)
{
    EXPECT_TRUE(registry().findType("DataMaterial")->isObject());
    EXPECT_TRUE(registry().findType("DataColor")->isStruct());
    EXPECT_TRUE(registry().findType("DataProceduralInput")->isStruct());
    EXPECT_EQ(registry().findType("DataColor")->names(), (std::set<std::string>{"DataColor", "DataContentBase"}));
    EXPECT_EQ(registry().findType("DataActionPaint")->names(),
              (std::set<std::string>{"DataActionPaint", "DataActionPaintBase", "DataActionBrushBase", "DataActionBase",
                                     "DataObjectBase", "DataContentBase"}));
    EXPECT_TRUE(registry().findType("DataActionPaint")->inherits("DataActionBase"));
    EXPECT_FALSE(registry().findType("DataActionPaint")->inherits("DataActionSeparator"));
    EXPECT_TRUE(registry().findType("DataActionBase")->hasWeakReferences());
    EXPECT_FALSE(registry().findType("DataBrush")->hasWeakReferences());
}

TEST_F(DataTypeRegistration, MembersAreIndexedFromTheRootMostBase)
{
    const DataType* type = registry().findType("DataEmitterStroke3D");
    EXPECT_EQ(type->members().size(), 1u + 11u + 2u);
    const DataMemberType* uid = type->memberType("uid");
    const DataMemberType* spacing = type->memberType("spacing");
    const DataMemberType* tolerance = type->memberType("tolerance");
    ASSERT_TRUE(uid && spacing && tolerance);
    EXPECT_EQ(uid->index, 0u);
    EXPECT_EQ(spacing->index, 1u);
    EXPECT_EQ(spacing->ownIndex, 0u);
    EXPECT_EQ(tolerance->index, 12u);
    EXPECT_EQ(tolerance->ownIndex, 0u);
    EXPECT_EQ(tolerance->declaringType, DataEmitterStroke3D::staticTypeDescription());
    EXPECT_EQ(type->memberType("missing"), nullptr);

    const DataType* action = registry().findType("DataActionFill");
    EXPECT_EQ(action->memberType("selection")->memberClass, MemberClass::Primitive);
    EXPECT_EQ(action->memberType("selection")->typeName, "DataType_WeakRef");
    EXPECT_EQ(action->memberType("sources")->memberClass, MemberClass::ObjectArray);
    EXPECT_EQ(action->memberType("sources")->typeName, "DataSourceBase");
    EXPECT_EQ(action->memberType("uvTransformation")->memberClass, MemberClass::Struct);
    EXPECT_EQ(action->memberType("dddGrid")->memberClass, MemberClass::Object);
    EXPECT_EQ(action->memberType("perChannelBlending")->memberClass, MemberClass::StructArray);
}

TEST_F(DataTypeRegistration, DerivedTypeSetsFollowTheClassTree)
{
    const std::set<std::string> tweaks = {"DataTweakBool", "DataTweakInt", "DataTweakInt2", "DataTweakInt3",
                                          "DataTweakInt4", "DataTweakFloat", "DataTweakFloat2", "DataTweakFloat3",
                                          "DataTweakFloat4", "DataTweakByteArray", "DataTweakResourceUrl"};
    EXPECT_EQ(registry().subtypeNames("DataTweakBase"), tweaks);
    EXPECT_EQ(registry().instantiableSubtypes("DataTweakBase"), tweaks);
    EXPECT_EQ(registry().subtypeNames("DataContentBase").size(), 87u);

    std::set<std::string> objects;
    for (const auto& [name, entry] : registry().entries()) {
        if (entry.type->isObject() && name != "DataObjectBase")
            objects.insert(name);
    }
    EXPECT_EQ(registry().subtypeNames("DataObjectBase"), objects);
    EXPECT_EQ(registry().subtypeNames("DataProceduralIOBase"),
              (std::set<std::string>{"DataProceduralInput", "DataProceduralOutput"}));
    EXPECT_TRUE(registry().instantiableSubtypes("DataStrokeKey").empty());
}

TEST_F(DataTypeRegistration, TheContentBaseTypeIsAbstractAndEmpty)
{
    const DataType& root = DataType::contentBaseType();
    EXPECT_EQ(root.name(), "DataContentBase");
    EXPECT_TRUE(root.isAbstract());
    EXPECT_TRUE(root.members().empty());
    EXPECT_EQ(root.description(), nullptr);
    EXPECT_EQ(&root, &DataType::contentBaseType());
}

TEST(DataTypeRegistryService, IsCreatedOnceAndDestroyedOnce)
{
    EXPECT_FALSE(DataTypeRegistry::exists());
    DataTypeRegistry::create();
    DataTypeRegistry* first = DataTypeRegistry::instance();
    ASSERT_TRUE(first);
    DataTypeRegistry::create();
    EXPECT_EQ(DataTypeRegistry::instance(), first);
    DataTypeRegistry::destroy();
    EXPECT_FALSE(DataTypeRegistry::exists());
    EXPECT_EQ(DataTypeRegistry::instance(), nullptr);
    DataTypeRegistry::destroy();
    EXPECT_FALSE(DataTypeRegistry::exists());
}

TEST(DataTypeRegistryService, RegistersTheObjectHandleWithQt)
{
    DataTypeRegistry registry;
    const int id = qMetaTypeId<Object>();
    EXPECT_STREQ(QMetaType::typeName(id), "Zdk__Object");
    EXPECT_EQ(QMetaType::type("Object"), id);
    EXPECT_EQ(QMetaType::type("Zdk__Object"), id);
    const QVariant variant = QVariant::fromValue(Object());
    EXPECT_TRUE(variant.value<Object>().isNull());
}

} // namespace
