// Typed arrays through their type-erased interface: a property test against
// std::vector with a fixed seed, then the edge cases of positions and capacity.
#include "paintdata/DataDocuments.h"
#include "paintdata/DataStrokes.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Zdk::PaintData;

namespace {

// DataUVTile holds two strings, so moving elements around shows up in the content.
DataUVTile makeTile(int id)
{
    DataUVTile tile;
    tile.indices = {id, -id};
    tile.label = "label of tile " + std::to_string(id) + " long enough for the heap";
    tile.description = std::to_string(id);
    return tile;
}

struct Model
{
    int id;
    std::string label;
};

Model modelOf(const DataUVTile& tile)
{
    return {tile.indices.x, tile.label};
}

void expectSame(const DataArray<DataUVTile>& array, const std::vector<Model>& model, int step)
{
    ASSERT_EQ(array.size(), model.size()) << "step " << step;
    ASSERT_EQ(array.empty(), model.empty()) << "step " << step;
    for (std::size_t i = 0; i < model.size(); ++i) {
        const auto& tile = *static_cast<const DataUVTile*>(array.elementAt(i));
        ASSERT_EQ(tile.indices.x, model[i].id) << "step " << step << " index " << i;
        ASSERT_EQ(tile.indices.y, -model[i].id) << "step " << step << " index " << i;
        ASSERT_EQ(tile.label, model[i].label) << "step " << step << " index " << i;
    }
}

TEST(DataArray, BehavesLikeAVectorUnderRandomOperations)
{
    std::mt19937 random(20240517);
    DataArray<DataUVTile> array;
    DataArrayBase& erased = array;
    std::vector<Model> model;
    int nextId = 1;

    for (int step = 0; step < 4000; ++step) {
        const std::size_t size = model.size();
        switch (random() % 11) {
        case 0: case 1: {
            const DataUVTile tile = makeTile(nextId++);
            erased.pushBack(&tile);
            model.push_back(modelOf(tile));
            break;
        }
        case 2: case 3: {
            const std::size_t index = random() % (size + 1);
            if (size > 0 && random() % 2) {
                // Insert a copy of an element of the same array.
                const std::size_t from = random() % size;
                const Model copied = model[from];
                const auto position = erased.insert(erased.positionAt(index), erased.elementAt(from));
                EXPECT_EQ(position, erased.positionAt(index));
                model.insert(model.begin() + index, copied);
            } else {
                const DataUVTile tile = makeTile(nextId++);
                const auto position = erased.insert(erased.positionAt(index), &tile);
                EXPECT_EQ(position, erased.positionAt(index));
                model.insert(model.begin() + index, modelOf(tile));
            }
            break;
        }
        case 4:
            if (size > 0) {
                const std::size_t index = random() % size;
                const auto position = erased.erase(erased.positionAt(index));
                EXPECT_EQ(position, erased.positionAt(index));
                model.erase(model.begin() + index);
            }
            break;
        case 5: {
            const std::size_t first = random() % (size + 1);
            const std::size_t last = first + random() % (size - first + 1);
            const auto position = erased.eraseRange(erased.positionAt(first), erased.positionAt(last));
            EXPECT_EQ(position, erased.positionAt(first));
            model.erase(model.begin() + first, model.begin() + last);
            break;
        }
        case 6:
            if (size > 0) {
                erased.popBack();
                model.pop_back();
            }
            break;
        case 7: {
            const std::size_t count = random() % 12;
            erased.resize(count);
            model.resize(count, Model{0, ""});
            break;
        }
        case 8: {
            const std::size_t before = erased.capacity();
            const std::size_t count = random() % 40;
            erased.reserve(count);
            EXPECT_GE(erased.capacity(), std::max(before, count));
            break;
        }
        case 9: {
            // Copy out and assign back through the erased interface.
            DataArray<DataUVTile> copy(array);
            array.clear();
            erased.assign(copy);
            break;
        }
        case 10:
            if (random() % 8 == 0) {
                const std::size_t capacity = erased.capacity();
                erased.clear();
                EXPECT_EQ(erased.capacity(), capacity);
                model.clear();
            } else if (size > 0) {
                const std::size_t target = random() % size;
                const DataUVTile tile = makeTile(nextId++);
                erased.assignElement(erased.checkedElementPtr(target), &tile);
                model[target] = modelOf(tile);
            }
            break;
        }
        expectSame(array, model, step);
        if (HasFatalFailure())
            return;
    }
}

TEST(DataArray, PositionsOfAnEmptyArrayAreNullAndEndIsBehindTheLastElement)
{
    DataArray<DataStrokeKey> keys;
    EXPECT_EQ(keys.elementAt(0), nullptr);
    EXPECT_EQ(keys.elementAt(3), nullptr);
    EXPECT_EQ(keys.beginPosition().address, nullptr);

    DataStrokeKey key;
    key.time = 2;
    const auto position = keys.insert(keys.endPosition(), &key);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(position.address, keys.elementPtr(0));
    EXPECT_EQ(position.stride * 8, sizeof(DataStrokeKey));

    keys.pushBack(&key);
    keys.pushBack(&key);
    EXPECT_EQ(keys.elementAt(3), static_cast<const char*>(keys.elementPtr(2)) + sizeof(DataStrokeKey));
    auto walk = keys.beginPosition();
    for (int i = 0; i < 3; ++i)
        ++walk;
    EXPECT_EQ(walk, keys.endPosition());
}

TEST(DataArray, InsertingAnElementOfTheSameArrayBeforeItCopiesIt)
{
    DataArray<DataUVTile> tiles;
    for (int i = 0; i < 4; ++i)
        tiles.push_back(makeTile(i));
    tiles.reserve(tiles.size()); // full storage: the insert reallocates
    tiles.insert(tiles.positionAt(1), tiles.elementAt(2));
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_EQ(tiles[1].label, makeTile(2).label);
    EXPECT_EQ(tiles[3].label, makeTile(2).label);
    tiles.reserve(10); // room left: the insert shifts in place
    tiles.insert(tiles.positionAt(0), tiles.elementAt(4));
    EXPECT_EQ(tiles[0].label, makeTile(3).label);
    EXPECT_EQ(tiles[5].label, makeTile(3).label);
}

TEST(DataArray, EmptyRangeEraseChangesNothing)
{
    DataArray<DataUVTile> tiles;
    tiles.push_back(makeTile(1));
    tiles.push_back(makeTile(2));
    const auto first = tiles.positionAt(1);
    EXPECT_EQ(tiles.eraseRange(first, first), first);
    EXPECT_EQ(tiles.size(), 2u);
}

TEST(DataArray, ResizedElementsAreZero)
{
    DataArray<DataStroke3DKey> keys;
    keys.resize(3);
    for (const auto& key : keys) {
        EXPECT_EQ(key.type, DataKeyType_VertexBreakTangents);
        EXPECT_EQ(key.position, (Float3{}));
        EXPECT_EQ(key.pressure, 0.0f);
    }
    alignas(DataUVTile) unsigned char storage[sizeof(DataUVTile)];
    std::memset(storage, 0x5A, sizeof storage);
    auto* tile = static_cast<DataUVTile*>(DataArray<DataUVTile>().defaultConstructElement(storage));
    EXPECT_FALSE(tile->active);
    EXPECT_EQ(tile->resolutionLog2, (Int2{}));
    EXPECT_TRUE(tile->label.empty());
    tile->~DataUVTile();
}

TEST(DataArray, CheckedAccessRefusesTheEndIndex)
{
    DataArray<DataTimelineKey> keys;
    keys.resize(2);
    EXPECT_THROW(keys.checkedElementPtr(2), std::out_of_range);
    EXPECT_EQ(keys.checkedElementPtr(1), keys.elementPtr(1));
    const DataArrayBase& constKeys = keys;
    EXPECT_THROW(constKeys.checkedElementPtr(5), std::out_of_range);
}

TEST(DataArray, AssignFromItselfAndCapacityRulesKeepContent)
{
    DataArray<DataUVTile> tiles;
    for (int i = 0; i < 3; ++i)
        tiles.push_back(makeTile(i));
    tiles.assign(tiles);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[2].label, makeTile(2).label);

    tiles.reserve(16);
    tiles.reserve(4);
    EXPECT_EQ(tiles.capacity(), 16u);
    EXPECT_THROW(tiles.reserve(std::size_t(-1) / 2), std::length_error);
    EXPECT_THROW(tiles.resize(std::size_t(-1) / 2), std::length_error);
    EXPECT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles.capacity(), 16u);
}

TEST(DataArray, RefusesPositionsAndArraysThatAreNotItsOwn)
{
    DataArray<DataUVTile> tiles;
    DataArray<DataUVTile> others;
    tiles.push_back(makeTile(1));
    others.push_back(makeTile(2));
    const DataUVTile tile = makeTile(3);
    EXPECT_THROW(tiles.insert(others.beginPosition(), &tile), std::out_of_range);
    EXPECT_THROW(tiles.erase(tiles.endPosition()), std::out_of_range);
    DataArray<DataTimelineKey> keys;
    EXPECT_THROW(tiles.assign(keys), std::invalid_argument);
    tiles.popBack();
    EXPECT_THROW(tiles.popBack(), std::out_of_range);
}

TEST(DataArray, DescribesItsElements)
{
    DataArray<DataStrokeKey> keys;
    EXPECT_EQ(keys.elementTypeDescription(), DataStrokeKey::staticTypeDescription());
    EXPECT_EQ(keys.elementSize(), sizeof(DataStrokeKey));
    EXPECT_EQ(keys.elementSize() % 8, 0u);
}

} // namespace
