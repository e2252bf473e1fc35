#pragma once
// The preset-kind interface implemented from a kind's definition: its
// serializer, content member, extension and root type name.
//
//   struct Def {
//       static IDataSerializer& serializer();
//       static constexpr const char* contentMember, *extension, *rootTypeName;
//   };

#include "paintdata/encoding/DataSerializer.h"
#include "paintdata/encoding/DataValue.h"
#include "paintdata/model/HashVisitor.h"
#include "paintdata/preset/DataPreset.h"

namespace Zdk {

template<class Def>
class DataPresetImpl : public virtual DataPresetInterface
{
public:
    const char* contentMemberName() const override { return Def::contentMember; }
    QString fileExtension() const override { return QString::fromLatin1(Def::extension); }

    QByteArray versionText(AbstractArchive* archive, const Object& root) const override
    {
        return DataPreset::toBytes(
            archive, root, [this](std::ostream& stream, const Object& object) { writeToStream(stream, object); },
            Def::extension, Def::contentMember);
    }

    std::optional<PresetCodec::Decoded> readFromStream(std::istream& stream) const override
    {
        DecodeResult decoded = Def::serializer().binaryDecode(stream);
        if (!decoded)
            return std::nullopt;
        return PresetCodec::Decoded{std::move(decoded->context), decoded->upgraded};
    }

    void writeToStream(std::ostream& stream, const Object& root) const override
    {
        Def::serializer().binaryEncode(stream, DataValue(root));
    }

    std::uint64_t structuralHash(const Object& root) const override
    {
        return root.isValid() && root.typeName() == Def::rootTypeName ? hashObject(root) : 0;
    }

    bool needsUpgrade(std::istream& stream) const override { return Def::serializer().needsUpgrade(stream); }
    std::uint64_t currentVersion() const override { return Def::serializer().currentVersion(); }
    std::uint64_t storedVersion(std::istream& stream) const override { return Def::serializer().readVersion(stream); }
};

} // namespace Zdk
