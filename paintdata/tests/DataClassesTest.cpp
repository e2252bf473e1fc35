// Every registered class is created by name, described, cloned, copied and
// destroyed through one table-driven test; focused tests follow for the
// classes and trees whose behaviour goes beyond the member rules.
#include "DataReflection.h"
#include "PaintDataRegistryFixture.h"

#include "paintdata/DataException.h"

#include <algorithm>
#include <map>

using namespace Zdk;
using namespace Zdk::PaintData;
using namespace Zdk::PaintData::Testing;

namespace {

#define ZDK_CLASS_NAME(CLASS) #CLASS,
const std::vector<std::string> allClassNames = {ZDK_PAINTDATA_CLASSES(ZDK_CLASS_NAME)};
#undef ZDK_CLASS_NAME

// The only members whose default is not zero.
const std::map<std::string, std::map<std::string, std::uint32_t>> nonZeroDefaults = {
    {"DataLayersPreset", {{"preset_dataversion", 78}}},
    {"DataSmartMask", {{"preset_dataversion", 78}}},
};

class EveryDataClass : public PaintDataRegistryTest, public ::testing::WithParamInterface<std::string>
{
protected:
    std::unique_ptr<DataContentBase> createFilled(std::uint32_t seed)
    {
        auto instance = registry().createInstance(GetParam());
        DataFiller(registry(), seed).fill(*instance);
        return instance;
    }
};

TEST_P(EveryDataClass, IsCreatedByNameWithItsDefaults)
{
    auto instance = registry().createInstance(GetParam());
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->typeDescription()->name, GetParam());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(instance.get()) % 16, 0u);

    std::vector<std::string> expected;
    const auto special = nonZeroDefaults.find(GetParam());
    if (special != nonZeroDefaults.end()) {
        for (const auto& [member, value] : special->second) {
            expected.push_back(member);
            const DataMemberType* type = registry().findType(GetParam())->memberType(member);
            ASSERT_TRUE(type);
            std::uint32_t stored = 0;
            std::memcpy(&stored, reinterpret_cast<const char*>(instance.get()) + type->offset(), sizeof stored);
            EXPECT_EQ(stored, value) << member;
        }
    }
    EXPECT_EQ(nonZeroMembers(*instance), expected);
}

TEST_P(EveryDataClass, CloneIsEqualDeepAndIndependent)
{
    auto source = createFilled(11);
    std::unique_ptr<DataContentBase> clone(source->clone());
    std::unique_ptr<DataContentBase> reference(source->clone());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.get(), source.get());
    EXPECT_EQ(clone->typeDescription(), source->typeDescription());
    EXPECT_TRUE(dataEqual(clone.get(), source.get()));

    auto sourceOwned = ownedObjects(*source);
    auto cloneOwned = ownedObjects(*clone);
    EXPECT_EQ(sourceOwned.size(), cloneOwned.size());
    std::sort(sourceOwned.begin(), sourceOwned.end());
    for (const DataContentBase* object : cloneOwned)
        EXPECT_FALSE(std::binary_search(sourceOwned.begin(), sourceOwned.end(), object)) << "shared owned object";

    DataFiller(registry(), 12).fill(*clone);
    EXPECT_FALSE(dataEqual(clone.get(), source.get()));
    EXPECT_TRUE(dataEqual(reference.get(), source.get())) << "changing a clone changed its source";
}

TEST_P(EveryDataClass, CopyFromMakesEqualAndIsSafeOnItself)
{
    auto source = createFilled(21);
    auto target = createFilled(22);
    target->copyFrom(*source);
    EXPECT_TRUE(dataEqual(target.get(), source.get()));

    std::unique_ptr<DataContentBase> before(source->clone());
    source->copyFrom(*source);
    EXPECT_TRUE(dataEqual(source.get(), before.get()));
}

TEST_P(EveryDataClass, IsRegisteredWithItsCategory)
{
    const DataType* type = registry().findType(GetParam());
    ASSERT_TRUE(type);
    ASSERT_TRUE(registry().findFactory(GetParam()));
    auto instance = registry().createInstance(GetParam());
    const bool isObject = dynamic_cast<DataObjectBase*>(instance.get()) != nullptr;
    EXPECT_EQ(type->isObject(), isObject);
    EXPECT_EQ(type->description(), instance->typeDescription());
    EXPECT_TRUE(type->inherits("DataContentBase"));
}

INSTANTIATE_TEST_SUITE_P(PaintData, EveryDataClass, ::testing::ValuesIn(allClassNames),
                         [](const auto& info) { return info.param; });

using DataClasses = PaintDataRegistryTest;

TEST_F(DataClasses, CloningAFolderClonesEveryNestedLayerAndKeepsWeakReferences)
{
    auto folder = create<DataLayerGroup>();
    folder->uid = 1;
    folder->subStack.reset(create<DataStackLayers>());
    auto& painted = static_cast<DataLayerColor&>(folder->subStack->items.push_back(create<DataLayerColor>()));
    painted.uid = 2;
    painted.actions.reset(create<DataStackActions>());
    auto& paint = static_cast<DataActionPaint&>(painted.actions->items.push_back(create<DataActionPaint>()));
    paint.uid = 3;
    paint.selection.uid = 40;
    paint.strokes.push_back(create<DataStroke>()).points.emplace_back().time = 0.5f;
    painted.maskActions.reset(create<DataStackActions>());
    auto& instance = static_cast<DataLayerInstance&>(folder->subStack->items.push_back(create<DataLayerInstance>()));
    instance.model.uid = painted.uid;

    std::unique_ptr<DataLayerGroup> clone(folder->clone());
    ASSERT_EQ(clone->subStack->items.size(), 2u);
    auto& clonedPainted = static_cast<DataLayerColor&>(clone->subStack->items[0]);
    EXPECT_NE(&clonedPainted, &painted);
    EXPECT_EQ(clonedPainted.uid, 2u);
    EXPECT_NE(clonedPainted.maskActions.get(), painted.maskActions.get());
    auto& clonedPaint = static_cast<DataActionPaint&>(clonedPainted.actions->items[0]);
    EXPECT_EQ(clonedPaint.uid, 3u);
    EXPECT_EQ(clonedPaint.selection.uid, 40u);
    EXPECT_EQ(clonedPaint.strokes[0].points[0].time, 0.5f);
    EXPECT_EQ(static_cast<DataLayerInstance&>(clone->subStack->items[1]).model.uid, 2u);
    EXPECT_TRUE(dataEqual(clone.get(), folder.get()));
}

TEST_F(DataClasses, NewPresetsStartAtTheCurrentFormatVersion)
{
    auto layers = create<DataLayersPreset>();
    auto mask = create<DataSmartMask>();
    EXPECT_EQ(layers->preset_dataversion, 78u);
    EXPECT_EQ(mask->preset_dataversion, 78u);
    EXPECT_TRUE(layers->uuid.empty());
    EXPECT_FALSE(layers->layerGroup);
    EXPECT_FALSE(mask->actionsStack);
    // A preset read from an older file keeps its own version through copies.
    layers->preset_dataversion = 12;
    std::unique_ptr<DataLayersPreset> clone(layers->clone());
    EXPECT_EQ(clone->preset_dataversion, 12u);
}

TEST_F(DataClasses, CloneKeepsTheDerivedClassOfOwnedObjects)
{
    auto brush = create<DataBrush>();
    auto emitter = create<DataEmitterStroke3D>();
    emitter->spacing = 0.25f;
    emitter->upVector = {0, 0, -1};
    brush->stampsEmitter.reset(std::move(emitter));

    std::unique_ptr<DataBrush> clone(brush->clone());
    auto* clonedEmitter = dynamic_cast<DataEmitterStroke3D*>(clone->stampsEmitter.get());
    ASSERT_TRUE(clonedEmitter);
    EXPECT_NE(clonedEmitter, brush->stampsEmitter.get());
    EXPECT_EQ(clonedEmitter->spacing, 0.25f);
    EXPECT_EQ(clonedEmitter->upVector, (Float3{0, 0, -1}));
}

TEST_F(DataClasses, CopyFromTakesOnlyTheMembersOfTheTargetClass)
{
    DataEmitterStroke3D source;
    source.uid = 9;
    source.spacing = 0.5f;
    source.tolerance = 3;
    auto target = create<DataEmitterStroke>();
    target->copyFrom(source);
    EXPECT_EQ(target->uid, 9u);
    EXPECT_EQ(target->spacing, 0.5f);
    EXPECT_EQ(target->typeDescription(), DataEmitterStroke::staticTypeDescription());
}

TEST_F(DataClasses, CopyFromRefusesAnUnrelatedClass)
{
    auto color = create<DataColor>();
    color->value = {1, 2, 3};
    auto blending = create<DataBlending>();
    EXPECT_THROW(color->copyFrom(*blending), DataException);
    EXPECT_EQ(color->value, (Float3{1, 2, 3}));
    EXPECT_THROW(create<DataEmitterStroke3D>()->copyFrom(*create<DataEmitterStroke>()), DataException);
}

TEST_F(DataClasses, TweaksReportTheKindOfTheirValue)
{
    const std::map<std::string, DataTypeCode> expected = {
        {"DataTweakBase", DataType_Void},     {"DataTweakFloat", DataType_Float},
        {"DataTweakFloat2", DataType_Float2}, {"DataTweakFloat3", DataType_Float3},
        {"DataTweakFloat4", DataType_Float4}, {"DataTweakInt", DataType_Int},
        {"DataTweakInt2", DataType_Int2},     {"DataTweakInt3", DataType_Int3},
        {"DataTweakInt4", DataType_Int4},     {"DataTweakBool", DataType_Bool},
        {"DataTweakByteArray", DataType_ByteArray}, {"DataTweakResourceUrl", DataType_ByteArray},
    };
    for (const auto& [name, code] : expected) {
        auto tweak = registry().createInstance(name);
        EXPECT_EQ(static_cast<DataTweakBase&>(*tweak).valueType(), code) << name;
        if (code != DataType_Void) {
            const DataMemberType* value = registry().findType(name)->memberType("value");
            ASSERT_TRUE(value) << name;
            EXPECT_EQ(value->kind(), code) << name;
            EXPECT_EQ(value->hasFlags(FieldFlag_ResourceUrl), name == "DataTweakResourceUrl") << name;
        }
    }
}

std::vector<std::string> fullMemberNames(const TypeDescription* description)
{
    std::vector<std::string> names;
    forEachField(description, [&](const FieldDescription& field) { names.push_back(field.name); });
    return names;
}

TEST_F(DataClasses, DescriptionsChainToTheirBasesInDeclarationOrder)
{
    const TypeDescription* root = DataObjectBase::staticTypeDescription();
    EXPECT_EQ(root->base, nullptr);
    ASSERT_EQ(root->count, 1u);
    EXPECT_STREQ(root->fieldTable[0].name, "uid");
    EXPECT_EQ(root->fieldTable[0].kind, DataType_UInt64);

    for (const TypeDescription* empty :
         {DataActionAnchor::staticTypeDescription(), DataActionClone::staticTypeDescription(),
          DataActionFilterBase::staticTypeDescription(), DataActionPaint::staticTypeDescription(),
          DataActionPaintProj::staticTypeDescription(), DataActionSmudge::staticTypeDescription(),
          DataEmitterBase::staticTypeDescription(), DataLayerColor::staticTypeDescription()}) {
        EXPECT_EQ(empty->count, 0u) << empty->name;
        EXPECT_EQ(empty->fieldTable[0].name, nullptr) << empty->name;
        EXPECT_EQ(empty->fieldTable[0].kind, DataType_Void) << empty->name;
    }

    const auto fill = fullMemberNames(DataActionFill::staticTypeDescription());
    ASSERT_EQ(fill.size(), 26u);
    EXPECT_EQ(std::vector<std::string>(fill.begin(), fill.begin() + 7),
              (std::vector<std::string>{"uid", "enabled", "channelTypes", "selection", "tags", "label", "sources"}));
    EXPECT_EQ(fill.back(), "cylinderHideCaps");

    EXPECT_EQ(fullMemberNames(DataProceduralInput::staticTypeDescription()),
              (std::vector<std::string>{"main", "workflowLegacy", "workflowOCIO", "workflowZub", "identifier",
                                        "identifierAlpha", "channelType"}));
    EXPECT_TRUE(DataActionPaint::staticTypeDescription()->inherits(DataActionBase::staticTypeDescription()));
    EXPECT_FALSE(DataActionDecal::staticTypeDescription()->inherits(DataActionSeparator::staticTypeDescription()));
}

const FieldDescription* findField(const TypeDescription* description, std::string_view name)
{
    for (const FieldDescription& field : description->fields()) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

TEST_F(DataClasses, DescriptionsNameTheirElementClassesIncludingCycles)
{
    const auto* children = findField(DataSelectionNode::staticTypeDescription(), "children");
    ASSERT_TRUE(children);
    EXPECT_EQ(children->kind, DataType_PointerArray);
    EXPECT_EQ(children->nested, DataSelectionNode::staticTypeDescription());

    const auto* selection = findField(DataActionBase::staticTypeDescription(), "selection");
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->kind, DataType_WeakRef);
    EXPECT_EQ(selection->nested, DataSelectionNode::staticTypeDescription());
    EXPECT_EQ(findField(DataReference::staticTypeDescription(), "source")->nested, DataObjectBase::staticTypeDescription());
    EXPECT_EQ(findField(DataActionFill::staticTypeDescription(), "uvTransformation")->nested,
              Data2DTransformation::staticTypeDescription());
    EXPECT_EQ(findField(DataChannel::staticTypeDescription(), "type")->kind, DataType_Enum64);
    EXPECT_EQ(findField(DataActionBase::staticTypeDescription(), "enabled")->nested, nullptr);
}

TEST_F(DataClasses, OnlyResourceUrlMembersCarryTheResourceUrlFlag)
{
    std::set<std::string> flagged;
    for (const auto& [name, entry] : registry().entries()) {
        for (const FieldDescription& field : entry.type->description()->fields()) {
            if (field.flags & FieldFlag_ResourceUrl) {
                EXPECT_EQ(field.kind, DataType_ByteArray);
                flagged.insert(name + "." + field.name);
            }
        }
    }
    EXPECT_EQ(flagged, (std::set<std::string>{"DataAdditionalMap.urlToBitmapRes", "DataBitmap.urlToBitmapRes",
                                              "DataEmitterPhysics.urlEmitter", "DataEmitterPhysics.urlReceiver",
                                              "DataProcedural.urlToVrlRes", "DataTweakResourceUrl.value"}));
}

TEST_F(DataClasses, ValueStructuresMoveInsideArraysWithoutLosingStrings)
{
    DataArray<DataUVTile> tiles;
    for (int i = 0; i < 3; ++i) {
        auto& tile = tiles.emplace_back();
        tile.label = "tile label long enough to live on the heap " + std::to_string(i);
        tile.description = "description " + std::to_string(i);
    }
    DataUVTile inserted;
    inserted.label = "first";
    tiles.insert(tiles.beginPosition(), &inserted);
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[0].label, "first");
    EXPECT_EQ(tiles[1].label, "tile label long enough to live on the heap 0");
    EXPECT_EQ(tiles[3].description, "description 2");
}

TEST_F(DataClasses, AllocationIsZeroFilledAndAligned)
{
    // Placement into a dirty buffer shows what the allocation, not the constructor, provides.
    for (int i = 0; i < 16; ++i) {
        void* block = DataAllocZeroObject::operator new(40 + i);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        const auto* bytes = static_cast<const unsigned char*>(block);
        EXPECT_TRUE(std::all_of(bytes, bytes + 40 + i, [](unsigned char b) { return b == 0; }));
        std::memset(block, 0xAB, 40 + i);
        DataAllocZeroObject::operator delete(block);
    }
}

} // namespace
