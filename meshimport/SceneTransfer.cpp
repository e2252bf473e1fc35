#include "meshimport/SceneTransfer.h"

#include <assimp/scene.h>

#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace Zdk {
namespace {

constexpr std::array<char, 8> kMagic = {'A', 'T', 'L', 'S', 'C', 'E', 'N', '1'};
// Sizes of this build's assimp types: a helper built against another layout
// is refused rather than misread.
constexpr std::uint32_t kLayout = std::uint32_t(sizeof(ai_real)) | std::uint32_t(sizeof(aiVector3D)) << 8
    | std::uint32_t(sizeof(aiColor4D)) << 16 | std::uint32_t(sizeof(aiMatrix4x4)) << 24;
constexpr unsigned kMaxNodeDepth = 1024;
constexpr unsigned kMaxMetadataDepth = 16;
constexpr unsigned kColorSets = AI_MAX_NUMBER_OF_COLOR_SETS;
constexpr unsigned kUvSets = AI_MAX_NUMBER_OF_TEXTURECOORDS;

// Which per-vertex arrays a mesh or morph target has, one bit each.
enum VertexArrayBit : std::uint32_t {
    HasPositions = 1u << 0,
    HasNormals = 1u << 1,
    HasTangents = 1u << 2,
    HasBitangents = 1u << 3,
    FirstColorBit = 4,
    FirstUvBit = FirstColorBit + kColorSets,
    FirstUvNameBit = FirstUvBit + kUvSets,
};
static_assert(FirstUvNameBit + kUvSets <= 32);

template <class Vertexed>
std::uint32_t vertexArrayBits(const Vertexed& source)
{
    std::uint32_t bits = 0;
    bits |= source.mVertices != nullptr ? std::uint32_t(HasPositions) : 0u;
    bits |= source.mNormals != nullptr ? std::uint32_t(HasNormals) : 0u;
    bits |= source.mTangents != nullptr ? std::uint32_t(HasTangents) : 0u;
    bits |= source.mBitangents != nullptr ? std::uint32_t(HasBitangents) : 0u;
    for (unsigned set = 0; set < kColorSets; ++set)
        bits |= source.mColors[set] != nullptr ? 1u << (FirstColorBit + set) : 0;
    for (unsigned set = 0; set < kUvSets; ++set)
        bits |= source.mTextureCoords[set] != nullptr ? 1u << (FirstUvBit + set) : 0;
    return bits;
}

// ---------------------------------------------------------------------------
// Writing: the same walk runs once to count the bytes and once to write them.

struct ByteCounter {
    std::size_t size = 0;
    void put(const void*, std::size_t bytes) { size += bytes; }
};

struct ByteCursor {
    char* at;
    void put(const void* bytes, std::size_t count)
    {
        if (count != 0)
            std::memcpy(at, bytes, count);
        at += count;
    }
};

template <class Sink>
class Writer {
public:
    explicit Writer(Sink& sink)
        : sink_(sink)
    {
    }

    void write(const ImportedScene& imported)
    {
        const aiScene& scene = imported.scene();
        sink_.put(kMagic.data(), kMagic.size());
        value(kLayout);
        value(imported.unitScale());
        value(imported.pendingProjectSteps());
        value(scene.mFlags);
        text(scene.mName);
        metadata(scene.mMetaData);

        value(scene.mNumMaterials);
        for (unsigned i = 0; i < scene.mNumMaterials; ++i)
            material(*scene.mMaterials[i]);
        value(scene.mNumTextures);
        for (unsigned i = 0; i < scene.mNumTextures; ++i)
            texture(*scene.mTextures[i]);
        value(scene.mNumMeshes);
        for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
            mesh(*scene.mMeshes[i]);
            polygonStarts(imported.polygonStarts(i));
        }
        value(scene.mNumCameras);
        for (unsigned i = 0; i < scene.mNumCameras; ++i) {
            camera(*scene.mCameras[i]);
            const CameraProjection projection = imported.cameraProjection(i);
            value(std::int32_t(projection.type));
            value(projection.orthographicSize);
        }
        value(scene.mNumLights);
        for (unsigned i = 0; i < scene.mNumLights; ++i)
            light(*scene.mLights[i]);
        value(scene.mNumAnimations);
        for (unsigned i = 0; i < scene.mNumAnimations; ++i)
            animation(*scene.mAnimations[i]);
        flag(scene.mRootNode != nullptr);
        if (scene.mRootNode != nullptr)
            node(*scene.mRootNode);
    }

private:
    template <class T>
    void value(const T& item)
    {
        sink_.put(&item, sizeof item);
    }
    template <class T>
    void array(const T* items, std::size_t count)
    {
        sink_.put(items, sizeof(T) * count);
    }
    void flag(bool set) { value(std::uint8_t(set)); }
    void text(const aiString& string)
    {
        value(string.length);
        sink_.put(string.data, string.length);
    }

    void metadata(const aiMetadata* data)
    {
        flag(data != nullptr);
        if (data == nullptr)
            return;
        value(data->mNumProperties);
        for (unsigned i = 0; i < data->mNumProperties; ++i) {
            text(data->mKeys[i]);
            const aiMetadataEntry& entry = data->mValues[i];
            const void* item = entry.mData;
            // An entry without data is written as one without a value.
            const std::uint32_t type = item != nullptr ? std::uint32_t(entry.mType) : std::uint32_t(AI_META_MAX);
            value(type);
            switch (type) {
            case AI_BOOL: value(std::uint8_t(*static_cast<const bool*>(item))); break;
            case AI_INT32: value(*static_cast<const std::int32_t*>(item)); break;
            case AI_UINT64: value(*static_cast<const std::uint64_t*>(item)); break;
            case AI_FLOAT: value(*static_cast<const float*>(item)); break;
            case AI_DOUBLE: value(*static_cast<const double*>(item)); break;
            case AI_AISTRING: text(*static_cast<const aiString*>(item)); break;
            case AI_AIVECTOR3D: value(*static_cast<const aiVector3D*>(item)); break;
            case AI_AIMETADATA: metadata(static_cast<const aiMetadata*>(item)); break;
            default: break;
            }
        }
    }

    void material(const aiMaterial& material)
    {
        value(material.mNumProperties);
        for (unsigned i = 0; i < material.mNumProperties; ++i) {
            const aiMaterialProperty& property = *material.mProperties[i];
            text(property.mKey);
            value(property.mSemantic);
            value(property.mIndex);
            value(std::uint32_t(property.mType));
            value(property.mDataLength);
            sink_.put(property.mData, property.mDataLength);
        }
    }

    void texture(const aiTexture& texture)
    {
        value(texture.mWidth);
        value(texture.mHeight);
        sink_.put(texture.achFormatHint, sizeof texture.achFormatHint);
        text(texture.mFilename);
        flag(texture.pcData != nullptr);
        if (texture.pcData != nullptr)
            sink_.put(texture.pcData, textureBytes(texture.mWidth, texture.mHeight));
    }

    template <class Vertexed>
    void vertexArrays(const Vertexed& source, std::uint32_t bits, unsigned count)
    {
        if (bits & HasPositions)
            array(source.mVertices, count);
        if (bits & HasNormals)
            array(source.mNormals, count);
        if (bits & HasTangents)
            array(source.mTangents, count);
        if (bits & HasBitangents)
            array(source.mBitangents, count);
        for (unsigned set = 0; set < kColorSets; ++set)
            if (bits & (1u << (FirstColorBit + set)))
                array(source.mColors[set], count);
        for (unsigned set = 0; set < kUvSets; ++set)
            if (bits & (1u << (FirstUvBit + set)))
                array(source.mTextureCoords[set], count);
    }

    void mesh(const aiMesh& mesh)
    {
        text(mesh.mName);
        value(mesh.mPrimitiveTypes);
        value(mesh.mNumVertices);
        value(mesh.mNumFaces);
        value(mesh.mMaterialIndex);
        value(mesh.mMethod);
        value(mesh.mAABB);
        std::uint32_t bits = vertexArrayBits(mesh);
        for (unsigned set = 0; set < kUvSets; ++set)
            if (mesh.HasTextureCoordsName(set))
                bits |= 1u << (FirstUvNameBit + set);
        value(bits);
        vertexArrays(mesh, bits, mesh.mNumVertices);
        array(mesh.mNumUVComponents, kUvSets);
        for (unsigned set = 0; set < kUvSets; ++set)
            if (bits & (1u << (FirstUvNameBit + set)))
                text(*mesh.mTextureCoordsNames[set]);

        std::uint64_t corners = 0;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            value(mesh.mFaces[f].mNumIndices);
            corners += mesh.mFaces[f].mNumIndices;
        }
        value(corners);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            array(mesh.mFaces[f].mIndices, mesh.mFaces[f].mNumIndices);

        value(mesh.mNumBones);
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            text(bone.mName);
            value(bone.mOffsetMatrix);
            value(bone.mNumWeights);
            array(bone.mWeights, bone.mNumWeights);
        }
        value(mesh.mNumAnimMeshes);
        for (unsigned a = 0; a < mesh.mNumAnimMeshes; ++a) {
            const aiAnimMesh& target = *mesh.mAnimMeshes[a];
            text(target.mName);
            value(target.mNumVertices);
            value(target.mWeight);
            const std::uint32_t targetBits = vertexArrayBits(target);
            value(targetBits);
            vertexArrays(target, targetBits, target.mNumVertices);
        }
    }

    void polygonStarts(const PolygonStarts& starts)
    {
        value(std::uint32_t(starts.size()));
        std::uint8_t byte = 0;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            byte |= std::uint8_t(starts[i]) << (i % 8);
            if (i % 8 == 7 || i + 1 == starts.size()) {
                value(byte);
                byte = 0;
            }
        }
    }

    void camera(const aiCamera& camera)
    {
        text(camera.mName);
        value(camera.mPosition);
        value(camera.mUp);
        value(camera.mLookAt);
        value(camera.mHorizontalFOV);
        value(camera.mClipPlaneNear);
        value(camera.mClipPlaneFar);
        value(camera.mAspect);
        value(camera.mOrthographicWidth);
    }

    void light(const aiLight& light)
    {
        text(light.mName);
        value(std::uint32_t(light.mType));
        value(light.mPosition);
        value(light.mDirection);
        value(light.mUp);
        value(light.mAttenuationConstant);
        value(light.mAttenuationLinear);
        value(light.mAttenuationQuadratic);
        value(light.mColorDiffuse);
        value(light.mColorSpecular);
        value(light.mColorAmbient);
        value(light.mAngleInnerCone);
        value(light.mAngleOuterCone);
        value(light.mSize);
    }

    template <class Key>
    void keys(const Key* items, unsigned count)
    {
        value(count);
        for (unsigned k = 0; k < count; ++k) {
            value(items[k].mTime);
            value(items[k].mValue);
        }
    }

    void animation(const aiAnimation& animation)
    {
        text(animation.mName);
        value(animation.mDuration);
        value(animation.mTicksPerSecond);
        value(animation.mNumChannels);
        for (unsigned c = 0; c < animation.mNumChannels; ++c) {
            const aiNodeAnim& channel = *animation.mChannels[c];
            text(channel.mNodeName);
            keys(channel.mPositionKeys, channel.mNumPositionKeys);
            keys(channel.mRotationKeys, channel.mNumRotationKeys);
            keys(channel.mScalingKeys, channel.mNumScalingKeys);
            value(std::uint32_t(channel.mPreState));
            value(std::uint32_t(channel.mPostState));
        }
        value(animation.mNumMeshChannels);
        for (unsigned c = 0; c < animation.mNumMeshChannels; ++c) {
            text(animation.mMeshChannels[c]->mName);
            keys(animation.mMeshChannels[c]->mKeys, animation.mMeshChannels[c]->mNumKeys);
        }
        value(animation.mNumMorphMeshChannels);
        for (unsigned c = 0; c < animation.mNumMorphMeshChannels; ++c) {
            const aiMeshMorphAnim& channel = *animation.mMorphMeshChannels[c];
            text(channel.mName);
            value(channel.mNumKeys);
            for (unsigned k = 0; k < channel.mNumKeys; ++k) {
                const aiMeshMorphKey& key = channel.mKeys[k];
                value(key.mTime);
                value(key.mNumValuesAndWeights);
                array(key.mValues, key.mNumValuesAndWeights);
                array(key.mWeights, key.mNumValuesAndWeights);
            }
        }
    }

    void node(const aiNode& node)
    {
        text(node.mName);
        value(node.mTransformation);
        value(node.mNumMeshes);
        array(node.mMeshes, node.mNumMeshes);
        metadata(node.mMetaData);
        value(node.mNumChildren);
        for (unsigned c = 0; c < node.mNumChildren; ++c)
            this->node(*node.mChildren[c]);
    }

public:
    static std::size_t textureBytes(unsigned width, unsigned height)
    {
        return height == 0 ? std::size_t(width) : std::size_t(width) * height * sizeof(aiTexel);
    }

private:
    Sink& sink_;
};

// ---------------------------------------------------------------------------
// Reading.

class Damaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    Reader(const char* data, std::size_t size)
        : at_(data)
        , end_(data + size)
    {
    }

    std::unique_ptr<aiScene> read(float& unitScale, std::uint32_t& pendingSteps, std::vector<PolygonStarts>& starts,
                                  std::vector<CameraProjection>& cameras)
    {
        std::array<char, kMagic.size()> magic{};
        bytes(magic.data(), magic.size());
        if (magic != kMagic || value<std::uint32_t>() != kLayout)
            throw Damaged("it is not a scene of this program's helper");
        unitScale = value<float>();
        pendingSteps = value<std::uint32_t>();

        auto scene = std::make_unique<aiScene>();
        scene->mFlags = value<std::uint32_t>();
        text(scene->mName);
        scene->mMetaData = metadata(0).release();

        allocate(scene->mMaterials, scene->mNumMaterials, count(sizeof(std::uint32_t)));
        for (unsigned i = 0; i < scene->mNumMaterials; ++i)
            scene->mMaterials[i] = material().release();
        allocate(scene->mTextures, scene->mNumTextures, count(kMinTextureBytes));
        for (unsigned i = 0; i < scene->mNumTextures; ++i)
            scene->mTextures[i] = texture().release();
        allocate(scene->mMeshes, scene->mNumMeshes, count(kMinMeshBytes));
        starts.resize(scene->mNumMeshes);
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
            scene->mMeshes[i] = mesh(scene->mNumMaterials).release();
            starts[i] = polygonStarts(scene->mMeshes[i]->mNumFaces);
        }
        allocate(scene->mCameras, scene->mNumCameras, count(kMinCameraBytes));
        cameras.resize(scene->mNumCameras);
        for (unsigned i = 0; i < scene->mNumCameras; ++i) {
            scene->mCameras[i] = camera().release();
            const auto type = value<std::int32_t>();
            if (type != CameraProjection::Perspective && type != CameraProjection::Orthographic)
                throw Damaged("a camera has no known projection");
            cameras[i] = {CameraProjection::Type(type), value<float>()};
        }
        allocate(scene->mLights, scene->mNumLights, count(kMinLightBytes));
        for (unsigned i = 0; i < scene->mNumLights; ++i)
            scene->mLights[i] = light().release();
        allocate(scene->mAnimations, scene->mNumAnimations, count(kMinAnimationBytes));
        for (unsigned i = 0; i < scene->mNumAnimations; ++i)
            scene->mAnimations[i] = animation().release();
        if (value<std::uint8_t>() != 0)
            scene->mRootNode = node(nullptr, scene->mNumMeshes, 0).release();
        else if (scene->mNumMeshes != 0)
            throw Damaged("its meshes belong to no node");
        if (at_ != end_)
            throw Damaged("bytes follow the scene");
        return scene;
    }

private:
    // The fewest bytes each kind of item takes, so that a count can be
    // checked against the bytes left before anything is allocated for it.
    static constexpr std::size_t kTextBytes = sizeof(ai_uint32);
    static constexpr std::size_t kMinTextureBytes = 2 * 4 + HINTMAXTEXTURELEN + kTextBytes + 1;
    static constexpr std::size_t kMinMeshBytes = kTextBytes + 5 * 4 + sizeof(aiAABB) + 4;
    static constexpr std::size_t kMinCameraBytes = kTextBytes + sizeof(aiVector3D) * 3 + 5 * 4 + 8;
    static constexpr std::size_t kMinLightBytes = kTextBytes + 4 + sizeof(aiVector3D) * 3;
    static constexpr std::size_t kMinAnimationBytes = kTextBytes + 2 * 8 + 3 * 4;
    static constexpr std::size_t kMinNodeBytes = kTextBytes + sizeof(aiMatrix4x4) + 4 + 1 + 4;

    std::size_t left() const { return std::size_t(end_ - at_); }

    void bytes(void* out, std::size_t count)
    {
        if (count > left())
            throw Damaged("it ends early");
        if (count != 0)
            std::memcpy(out, at_, count);
        at_ += count;
    }

    template <class T>
    T value()
    {
        T item;
        bytes(&item, sizeof item);
        return item;
    }

    // A count of items of at least `itemBytes` each, all of which must fit
    // in what is left.
    unsigned count(std::size_t itemBytes)
    {
        const auto items = value<std::uint32_t>();
        if (itemBytes != 0 && items > left() / itemBytes)
            throw Damaged("a count exceeds its data");
        return items;
    }

    template <class T>
    void allocate(T**& items, unsigned& count, unsigned wanted)
    {
        if (wanted == 0)
            return;
        items = new T*[wanted]();
        count = wanted;
    }

    template <class T>
    T* array(unsigned count)
    {
        if (count > left() / sizeof(T))
            throw Damaged("an array exceeds its data");
        T* items = new T[count];
        bytes(items, sizeof(T) * count);
        return items;
    }

    void text(aiString& string)
    {
        const auto length = value<ai_uint32>();
        if (length >= MAXLEN)
            throw Damaged("a name is too long");
        string.length = length;
        bytes(string.data, length);
        string.data[length] = '\0';
    }

    std::unique_ptr<aiMetadata> metadata(unsigned depth)
    {
        if (value<std::uint8_t>() == 0)
            return nullptr;
        if (depth > kMaxMetadataDepth)
            throw Damaged("its meta data nest too deeply");
        const unsigned entries = count(kTextBytes + 4);
        std::unique_ptr<aiMetadata> data(aiMetadata::Alloc(entries));
        if (!data)
            return std::make_unique<aiMetadata>();
        for (unsigned i = 0; i < entries; ++i) {
            text(data->mKeys[i]);
            aiMetadataEntry& entry = data->mValues[i];
            const auto type = value<std::uint32_t>();
            switch (type) {
            case AI_BOOL: entry.mData = new bool(value<std::uint8_t>() != 0); break;
            case AI_INT32: entry.mData = new std::int32_t(value<std::int32_t>()); break;
            case AI_UINT64: entry.mData = new std::uint64_t(value<std::uint64_t>()); break;
            case AI_FLOAT: entry.mData = new float(value<float>()); break;
            case AI_DOUBLE: entry.mData = new double(value<double>()); break;
            case AI_AISTRING: {
                auto string = std::make_unique<aiString>();
                text(*string);
                entry.mData = string.release();
                break;
            }
            case AI_AIVECTOR3D: entry.mData = new aiVector3D(value<aiVector3D>()); break;
            case AI_AIMETADATA: {
                std::unique_ptr<aiMetadata> nested = metadata(depth + 1);
                if (!nested)
                    throw Damaged("a meta data entry lacks its value");
                entry.mData = nested.release();
                break;
            }
            case AI_META_MAX: continue; // written without a value
            default: throw Damaged("a meta data entry has no known type");
            }
            entry.mType = aiMetadataType(type);
        }
        return data;
    }

    std::unique_ptr<aiMaterial> material()
    {
        auto material = std::make_unique<aiMaterial>();
        const unsigned properties = count(kTextBytes + 4 * 4);
        for (unsigned i = 0; i < properties; ++i) {
            aiString key;
            text(key);
            const auto semantic = value<std::uint32_t>();
            const auto index = value<std::uint32_t>();
            const auto type = value<std::uint32_t>();
            const auto length = value<std::uint32_t>();
            // assimp keys properties by their C string: a key with a NUL inside
            // would be stored under a shorter, possibly empty, name.
            if (key.length == 0 || std::strlen(key.C_Str()) != key.length || length == 0 || length > left())
                throw Damaged("a material property is malformed");
            if (type != aiPTI_Float && type != aiPTI_Double && type != aiPTI_String && type != aiPTI_Integer
                && type != aiPTI_Buffer)
                throw Damaged("a material property has no known type");
            // Strings are read by their stored length: it must lie inside the
            // property, terminator included.
            if (type == aiPTI_String) {
                std::uint32_t stored = 0;
                if (length >= sizeof stored)
                    std::memcpy(&stored, at_, sizeof stored);
                if (length < sizeof stored + 1 || stored >= MAXLEN || stored > length - sizeof stored - 1
                    || at_[sizeof stored + stored] != '\0')
                    throw Damaged("a material text is malformed");
            }
            if (material->AddBinaryProperty(at_, length, key.C_Str(), semantic, index, aiPropertyTypeInfo(type))
                != AI_SUCCESS)
                throw Damaged("a material property cannot be added");
            at_ += length;
        }
        return material;
    }

    std::unique_ptr<aiTexture> texture()
    {
        auto texture = std::make_unique<aiTexture>();
        texture->mWidth = value<std::uint32_t>();
        texture->mHeight = value<std::uint32_t>();
        bytes(texture->achFormatHint, sizeof texture->achFormatHint);
        texture->achFormatHint[HINTMAXTEXTURELEN - 1] = '\0';
        text(texture->mFilename);
        if (value<std::uint8_t>() != 0) {
            const std::uint64_t size = texture->mHeight == 0
                ? std::uint64_t(texture->mWidth)
                : std::uint64_t(texture->mWidth) * texture->mHeight * sizeof(aiTexel);
            if (size > left())
                throw Damaged("a texture exceeds its data");
            const std::size_t texels = texture->mHeight == 0 ? (size + sizeof(aiTexel) - 1) / sizeof(aiTexel)
                                                             : std::size_t(size / sizeof(aiTexel));
            texture->pcData = new aiTexel[texels];
            bytes(texture->pcData, std::size_t(size));
        } else if (texture->mWidth != 0) {
            throw Damaged("a texture lacks its data");
        }
        return texture;
    }

    // Colour and texture-coordinate sets are placed one after the other: a
    // set after an empty one would be shared, not copied, by assimp's own
    // scene copy (which every export makes) and freed twice. The slot each
    // texture-coordinate set went to is returned.
    template <class Vertexed>
    std::array<unsigned, kUvSets> vertexArrays(Vertexed& target, std::uint32_t bits, unsigned count)
    {
        if (bits & HasPositions)
            target.mVertices = array<aiVector3D>(count);
        if (bits & HasNormals)
            target.mNormals = array<aiVector3D>(count);
        if (bits & HasTangents)
            target.mTangents = array<aiVector3D>(count);
        if (bits & HasBitangents)
            target.mBitangents = array<aiVector3D>(count);
        unsigned colors = 0;
        for (unsigned set = 0; set < kColorSets; ++set)
            if (bits & (1u << (FirstColorBit + set)))
                target.mColors[colors++] = array<aiColor4D>(count);
        std::array<unsigned, kUvSets> uvSlots{};
        unsigned uvs = 0;
        for (unsigned set = 0; set < kUvSets; ++set) {
            uvSlots[set] = uvs;
            if (bits & (1u << (FirstUvBit + set)))
                target.mTextureCoords[uvs++] = array<aiVector3D>(count);
        }
        return uvSlots;
    }

    std::unique_ptr<aiMesh> mesh(unsigned materials)
    {
        auto mesh = std::make_unique<aiMesh>();
        text(mesh->mName);
        mesh->mPrimitiveTypes = value<std::uint32_t>();
        const auto vertices = value<std::uint32_t>();
        const auto faces = value<std::uint32_t>();
        mesh->mMaterialIndex = value<std::uint32_t>();
        mesh->mMethod = value<std::uint32_t>();
        mesh->mAABB = value<aiAABB>();
        if (mesh->mMaterialIndex >= materials)
            throw Damaged("a mesh uses a material that does not exist");
        const auto bits = value<std::uint32_t>();
        if (vertices == 0 || !(bits & HasPositions))
            throw Damaged("a mesh has no vertices");
        const std::array<unsigned, kUvSets> uvSlots = vertexArrays(*mesh, bits, vertices);
        mesh->mNumVertices = vertices;
        std::array<unsigned, kUvSets> components{};
        bytes(components.data(), sizeof components);
        for (unsigned set = 0; set < kUvSets; ++set) {
            const bool present = bits & (1u << (FirstUvBit + set));
            if (present && components[set] > 3)
                throw Damaged("texture coordinates have too many components");
            if (present)
                mesh->mNumUVComponents[uvSlots[set]] = components[set];
            if (bits & (1u << (FirstUvNameBit + set))) {
                aiString name;
                text(name);
                if (present)
                    mesh->SetTextureCoordsName(uvSlots[set], name);
            }
        }

        if (faces > left() / sizeof(std::uint32_t))
            throw Damaged("the faces of a mesh exceed their data");
        std::vector<std::uint32_t> corners(faces);
        bytes(corners.data(), corners.size() * sizeof(std::uint32_t));
        const auto cornerTotal = value<std::uint64_t>();
        std::uint64_t counted = 0;
        for (const std::uint32_t n : corners) {
            if (n == 0)
                throw Damaged("a face has no corners");
            counted += n;
        }
        if (counted != cornerTotal || cornerTotal > left() / sizeof(std::uint32_t))
            throw Damaged("the corners of a mesh exceed their data");
        mesh->mFaces = new aiFace[faces];
        mesh->mNumFaces = faces;
        const char* indices = at_;
        at_ += cornerTotal * sizeof(std::uint32_t);
        for (unsigned f = 0; f < faces; ++f) {
            aiFace& face = mesh->mFaces[f];
            face.mIndices = new unsigned[corners[f]];
            face.mNumIndices = corners[f];
            std::memcpy(face.mIndices, indices, corners[f] * sizeof(std::uint32_t));
            indices += corners[f] * sizeof(std::uint32_t);
            for (unsigned c = 0; c < face.mNumIndices; ++c)
                if (face.mIndices[c] >= vertices)
                    throw Damaged("a face uses a vertex that does not exist");
        }

        allocate(mesh->mBones, mesh->mNumBones, count(kTextBytes + sizeof(aiMatrix4x4) + 4));
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            auto bone = std::make_unique<aiBone>();
            text(bone->mName);
            bone->mOffsetMatrix = value<aiMatrix4x4>();
            const auto weights = value<std::uint32_t>();
            bone->mWeights = array<aiVertexWeight>(weights);
            bone->mNumWeights = weights;
            for (unsigned w = 0; w < weights; ++w)
                if (bone->mWeights[w].mVertexId >= vertices)
                    throw Damaged("a bone weighs a vertex that does not exist");
            mesh->mBones[b] = bone.release();
        }
        allocate(mesh->mAnimMeshes, mesh->mNumAnimMeshes, count(kTextBytes + 3 * 4));
        for (unsigned a = 0; a < mesh->mNumAnimMeshes; ++a) {
            auto target = std::make_unique<aiAnimMesh>();
            text(target->mName);
            target->mNumVertices = value<std::uint32_t>();
            target->mWeight = value<float>();
            if (target->mNumVertices != vertices)
                throw Damaged("a morph target does not match its mesh");
            vertexArrays(*target, value<std::uint32_t>(), vertices);
            mesh->mAnimMeshes[a] = target.release();
        }
        return mesh;
    }

    PolygonStarts polygonStarts(unsigned faces)
    {
        if (value<std::uint32_t>() != faces)
            throw Damaged("the polygons of a mesh do not match its faces");
        PolygonStarts starts(faces);
        const std::size_t packed = (std::size_t(faces) + 7) / 8;
        if (packed > left())
            throw Damaged("the polygons of a mesh exceed their data");
        for (unsigned i = 0; i < faces; ++i)
            starts[i] = (std::uint8_t(at_[i / 8]) >> (i % 8)) & 1u;
        at_ += packed;
        return starts;
    }

    std::unique_ptr<aiCamera> camera()
    {
        auto camera = std::make_unique<aiCamera>();
        text(camera->mName);
        camera->mPosition = value<aiVector3D>();
        camera->mUp = value<aiVector3D>();
        camera->mLookAt = value<aiVector3D>();
        camera->mHorizontalFOV = value<float>();
        camera->mClipPlaneNear = value<float>();
        camera->mClipPlaneFar = value<float>();
        camera->mAspect = value<float>();
        camera->mOrthographicWidth = value<float>();
        return camera;
    }

    std::unique_ptr<aiLight> light()
    {
        auto light = std::make_unique<aiLight>();
        text(light->mName);
        const auto type = value<std::uint32_t>();
        if (type > aiLightSource_AREA)
            throw Damaged("a light has no known type");
        light->mType = aiLightSourceType(type);
        light->mPosition = value<aiVector3D>();
        light->mDirection = value<aiVector3D>();
        light->mUp = value<aiVector3D>();
        light->mAttenuationConstant = value<float>();
        light->mAttenuationLinear = value<float>();
        light->mAttenuationQuadratic = value<float>();
        light->mColorDiffuse = value<aiColor3D>();
        light->mColorSpecular = value<aiColor3D>();
        light->mColorAmbient = value<aiColor3D>();
        light->mAngleInnerCone = value<float>();
        light->mAngleOuterCone = value<float>();
        light->mSize = value<aiVector2D>();
        return light;
    }

    template <class Key, class Value>
    Key* keys(unsigned& count)
    {
        const unsigned keys = this->count(sizeof(double) + sizeof(Value));
        if (keys == 0)
            return nullptr;
        std::unique_ptr<Key[]> items(new Key[keys]);
        for (unsigned k = 0; k < keys; ++k) {
            items[k].mTime = value<double>();
            items[k].mValue = value<Value>();
        }
        count = keys;
        return items.release();
    }

    aiAnimBehaviour behaviour()
    {
        const auto state = value<std::uint32_t>();
        if (state > aiAnimBehaviour_REPEAT)
            throw Damaged("an animation has no known behaviour");
        return aiAnimBehaviour(state);
    }

    std::unique_ptr<aiAnimation> animation()
    {
        auto animation = std::make_unique<aiAnimation>();
        text(animation->mName);
        animation->mDuration = value<double>();
        animation->mTicksPerSecond = value<double>();
        allocate(animation->mChannels, animation->mNumChannels, count(kTextBytes + 5 * 4));
        for (unsigned c = 0; c < animation->mNumChannels; ++c) {
            auto channel = std::make_unique<aiNodeAnim>();
            text(channel->mNodeName);
            channel->mPositionKeys = keys<aiVectorKey, aiVector3D>(channel->mNumPositionKeys);
            channel->mRotationKeys = keys<aiQuatKey, aiQuaternion>(channel->mNumRotationKeys);
            channel->mScalingKeys = keys<aiVectorKey, aiVector3D>(channel->mNumScalingKeys);
            channel->mPreState = behaviour();
            channel->mPostState = behaviour();
            animation->mChannels[c] = channel.release();
        }
        allocate(animation->mMeshChannels, animation->mNumMeshChannels, count(kTextBytes + 4));
        for (unsigned c = 0; c < animation->mNumMeshChannels; ++c) {
            auto channel = std::make_unique<aiMeshAnim>();
            text(channel->mName);
            channel->mKeys = keys<aiMeshKey, unsigned>(channel->mNumKeys);
            animation->mMeshChannels[c] = channel.release();
        }
        allocate(animation->mMorphMeshChannels, animation->mNumMorphMeshChannels, count(kTextBytes + 4));
        for (unsigned c = 0; c < animation->mNumMorphMeshChannels; ++c) {
            auto channel = std::make_unique<aiMeshMorphAnim>();
            text(channel->mName);
            const unsigned keyCount = count(sizeof(double) + 4);
            if (keyCount != 0) {
                channel->mKeys = new aiMeshMorphKey[keyCount];
                channel->mNumKeys = keyCount;
            }
            for (unsigned k = 0; k < keyCount; ++k) {
                aiMeshMorphKey& key = channel->mKeys[k];
                key.mTime = value<double>();
                const unsigned pairs = count(sizeof(std::uint32_t) + sizeof(double));
                if (pairs == 0)
                    continue;
                std::unique_ptr<unsigned[]> values(array<unsigned>(pairs));
                std::unique_ptr<double[]> weights(array<double>(pairs));
                key.mValues = values.release();
                key.mWeights = weights.release();
                key.mNumValuesAndWeights = pairs;
            }
            animation->mMorphMeshChannels[c] = channel.release();
        }
        return animation;
    }

    std::unique_ptr<aiNode> node(aiNode* parent, unsigned meshes, unsigned depth)
    {
        if (depth > kMaxNodeDepth)
            throw Damaged("its nodes nest too deeply");
        auto node = std::make_unique<aiNode>();
        node->mParent = parent;
        text(node->mName);
        node->mTransformation = value<aiMatrix4x4>();
        const unsigned nodeMeshes = count(sizeof(std::uint32_t));
        if (nodeMeshes != 0) {
            node->mMeshes = array<unsigned>(nodeMeshes);
            node->mNumMeshes = nodeMeshes;
            for (unsigned m = 0; m < nodeMeshes; ++m)
                if (node->mMeshes[m] >= meshes)
                    throw Damaged("a node holds a mesh that does not exist");
        }
        node->mMetaData = metadata(0).release();
        allocate(node->mChildren, node->mNumChildren, count(kMinNodeBytes));
        for (unsigned c = 0; c < node->mNumChildren; ++c)
            node->mChildren[c] = this->node(node.get(), meshes, depth + 1).release();
        return node;
    }

    const char* at_;
    const char* end_;
};

} // namespace

std::size_t encodedSceneSize(const ImportedScene& scene)
{
    ByteCounter counter;
    Writer<ByteCounter>(counter).write(scene);
    return counter.size;
}

void encodeScene(const ImportedScene& scene, char* out)
{
    ByteCursor cursor{out};
    Writer<ByteCursor>(cursor).write(scene);
}

std::unique_ptr<ImportedScene> decodeScene(const char* data, std::size_t size, const QUrl& url, QString& error)
{
    std::unique_ptr<ImportedScene> imported(new ImportedScene);
    imported->url_ = url;
    try {
        Reader reader(data, size);
        imported->scene_ = reader.read(imported->unitScale_, imported->pendingProjectSteps_,
                                       imported->polygonStarts_, imported->cameras_);
    } catch (const Damaged& damage) {
        error = QString::fromUtf8(damage.what());
        return nullptr;
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("it does not fit in memory");
        return nullptr;
    }
    return imported;
}

} // namespace Zdk
