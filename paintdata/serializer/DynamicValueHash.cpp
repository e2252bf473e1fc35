#include "paintdata/serializer/DynamicValueHash.h"

#include "zdkqt/MurmurHash.h"

#include <string>

namespace Zdk {

namespace {

class ContentBytes
{
public:
    void add(const void* data, std::size_t size) { m_bytes.append(static_cast<const char*>(data), size); }
    void add(std::uint64_t number) { add(&number, sizeof number); }
    void add(const std::string& text)
    {
        add(text.size());
        m_bytes.append(text);
    }

    void addValue(const DynamicValue& value)
    {
        add(static_cast<std::uint64_t>(value.kind()));
        if (const Primitive* primitive = value.primitive()) {
            add(static_cast<std::uint64_t>(primitive->type()));
            if (primitive->type() == DataType_ByteArray)
                add(primitive->asString());
            else
                add(primitive->data(), primitive->dataSize());
        } else if (const DynamicArray* elements = value.elements()) {
            add(elements->size());
            for (const DynamicValue& element : *elements)
                addValue(element);
        } else if (const DataNode* node = value.node()) {
            add(node->hasTypeName() ? node->typeName() : std::string());
            add(node->entries.size());
            for (const auto& [id, entry] : node->entries) {
                add(nameOfId(id));
                addValue(entry);
            }
        }
    }

    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

} // namespace

std::uint64_t contentHash(const DynamicValue& value, std::uint64_t seed)
{
    ContentBytes content;
    content.add(seed);
    content.addValue(value);
    std::uint64_t hash[2] = {0, 0};
    murmurHash3_x64_128(content.bytes().data(), content.bytes().size(), 0, hash);
    return hash[0] ^ hash[1];
}

} // namespace Zdk
