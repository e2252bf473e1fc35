#include "resources/exportpreset/DataExportPresetSerializer.h"

#include "paintdata/encoding/DynamicValueVisitor.h"
#include "paintdata/serializer/UpgradeRules.h"

#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QVariant>

namespace Zdk {

namespace {

using PaintData::ByteArray;
using PaintData::EnumBase;

std::uint32_t enumOf(const DynamicValue& object, const char* member)
{
    if (!object.contains(member))
        return 0;
    return PaintDataUpgrade::valueOr<EnumBase>(object.at(member)).value;
}

ByteArray bytesOf(const DynamicValue& object, const char* member)
{
    if (!object.contains(member))
        return {};
    return PaintDataUpgrade::valueOr<ByteArray>(object.at(member));
}

// The identifier of a source map is a QVariant in QDataStream bytes.
QString variantText(const ByteArray& bytes)
{
    QByteArray raw = QByteArray::fromStdString(bytes);
    QDataStream stream(&raw, QIODevice::ReadOnly);
    QVariant value;
    stream >> value;
    return stream.status() == QDataStream::Ok ? value.toString() : QString();
}

ByteArray variantBytes(const QString& text)
{
    QByteArray raw;
    QDataStream stream(&raw, QIODevice::WriteOnly);
    stream << QVariant(text);
    return raw.toStdString();
}

template<std::uint32_t N>
class ExportPresetStep final : public PaintDataUpgrade::PaintDataUpgradeStep<N>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override;
};

// Version 0 to 1 changed nothing that a stored preset shows.
template<>
void ExportPresetStep<0>::update(DynamicValue&, DataSerializerUserData*)
{
}

// Version 1 to 2: the normal map of the mesh-map kind got its OpenGL name.
template<>
void ExportPresetStep<1>::update(DynamicValue& root, DataSerializerUserData*)
{
    DynamicValueVisitor visitor;
    visitor.add(TriggerDictTypeIs("DataExportChannel"), [](DynamicValue& channel) {
        if (enumOf(channel, "mapIdType") == 2 && variantText(bytesOf(channel, "mapId")) == QLatin1String("Normal"))
            channel.at("mapId").assign(DynamicValue(variantBytes(QStringLiteral("Normal_OpenGL"))));
    });
    visitor.visit(root);
}

// Version 2 to 3: maps got their file format, bit depth and dithering.
template<>
void ExportPresetStep<2>::update(DynamicValue& root, DataSerializerUserData*)
{
    DynamicValueVisitor visitor;
    visitor.add(TriggerDictTypeIs("DataExportMap"), [](DynamicValue& map) {
        map.member("fileformat").assign(DynamicValue(ByteArray("png")));
        map.member("bitdepth").assign(DynamicValue(EnumBase{0}));
        map.member("dithering").assign(DynamicValue(false));
    });
    visitor.visit(root);
}

// Version 3 to 4: bit depth 2 stays for EXR files and becomes 3 for the others.
template<>
void ExportPresetStep<3>::update(DynamicValue& root, DataSerializerUserData*)
{
    DynamicValueVisitor visitor;
    visitor.add(TriggerDictTypeIs("DataExportMap"), [](DynamicValue& map) {
        if (enumOf(map, "bitdepth") == 2)
            map.at("bitdepth").assign(DynamicValue(EnumBase{bytesOf(map, "fileformat") == "exr" ? 2u : 3u}));
    });
    visitor.visit(root);
}

} // namespace

DataExportPresetSerializer::DataExportPresetSerializer()
{
    registerUpdater(new ExportPresetStep<0>());
    registerUpdater(new ExportPresetStep<1>());
    registerUpdater(new ExportPresetStep<2>());
    registerUpdater(new ExportPresetStep<3>());
}

DataExportPresetSerializer& DataExportPresetSerializer::instance()
{
    static DataExportPresetSerializer serializer;
    return serializer;
}

} // namespace Zdk
