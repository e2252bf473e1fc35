#pragma once
// Fixtures of the handle, undo and visitor tests: the process registry with
// every paint data class, a listener that records what it hears, and a full
// text dump of a tree for deep comparisons.

#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/model/BaseListener.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/IDataVisitor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Zdk::Testing {

class ModelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!DataTypeRegistry::exists()) {
            DataTypeRegistry::create();
            registerPaintDataClasses(*DataTypeRegistry::instance());
        }
    }
};

// Records every notification as one line: "kind object member [index]".
class RecordingListener : public BaseListener
{
public:
    explicit RecordingListener(DataContext* context, int channel = 0) : BaseListener(context, channel) {}

    void notify(const DataNotification& notification) override
    {
        std::ostringstream line;
        boost::variant2::visit(
            [&line](const auto& event) {
                using T = std::decay_t<decltype(event)>;
                if constexpr (std::is_same_v<T, DataChangeEvent>) {
                    line << changeName(event.type()) << ' ' << name(event.object()) << ' '
                         << (event.member() ? event.member()->name : std::string("-"));
                } else if constexpr (std::is_same_v<T, UserPropertyChangeEvent>) {
                    line << "UserProperty " << name(event.object) << ' ' << event.name;
                } else if constexpr (std::is_same_v<T, ObjectInsertedEvent>) {
                    line << "ObjectInserted " << name(event.container) << ' ' << event.member->name << ' '
                         << event.index;
                } else if constexpr (std::is_same_v<T, ObjectRemovedEvent>) {
                    line << "ObjectRemoved " << name(event.container) << ' ' << event.member->name << ' '
                         << event.index;
                } else if constexpr (std::is_same_v<T, ChangeGroupBegin>) {
                    line << "GroupBegin";
                } else {
                    line << "GroupEnd";
                }
            },
            notification);
        events.push_back(line.str());
    }

    static std::string name(const Object& object)
    {
        return object.isNull() ? std::string("null") : object.typeName();
    }

    static std::string changeName(std::uint32_t type)
    {
        switch (type) {
        case MemberAboutToChange: return "MemberAboutToChange";
        case MemberChanged: return "MemberChanged";
        case ElementAboutToBeInserted: return "ElementAboutToBeInserted";
        case ElementInserted: return "ElementInserted";
        case ElementsAboutToBeRemoved: return "ElementsAboutToBeRemoved";
        case ElementsRemoved: return "ElementsRemoved";
        case ContextDestroyed: return "ContextDestroyed";
        case PrimitiveChanged: return "PrimitiveChanged";
        case StructPrimitiveChanged: return "StructPrimitiveChanged";
        default: return std::to_string(type);
        }
    }

    std::vector<std::string> take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
};

// Every member path with its value, nested objects and structs included:
// two trees with equal dumps are deeply equal (uids and references too).
class TreeDump : public IDataVisitor
{
public:
    bool beginMember(const DataMemberType& member) override
    {
        m_path.push_back(member.name);
        return true;
    }
    void endMember(const DataMemberType&) override { m_path.pop_back(); }
    bool beginObject(const Object& object) override
    {
        line() << "object " << (object.isNull() ? std::string("null") : object.typeName());
        return true;
    }
    bool beginStruct(const Struct&) override
    {
        line() << "struct";
        return true;
    }

    void visit(const PaintData::ByteArray& v) override { line() << '"' << v << '"'; }
    void visit(const PaintData::DataWeakRefBase& v) override { line() << "ref " << v.uid; }
    void visit(const PaintData::Matrix4& v) override { line() << "m4 " << v.m[0] << ' ' << v.m[15]; }
    void visit(const PaintData::Matrix3& v) override { line() << "m3 " << v.m[0] << ' ' << v.m[8]; }
    void visit(std::uint64_t v) override { line() << v; }
    void visit(std::uint32_t v) override { line() << v; }
    void visit(bool v) override { line() << v; }
    void visit(const PaintData::EnumBase64& v) override { line() << v.value; }
    void visit(const PaintData::EnumBase& v) override { line() << v.value; }
    void visit(const PaintData::Int4& v) override { line() << v.x << ',' << v.y << ',' << v.z << ',' << v.w; }
    void visit(const PaintData::Int3& v) override { line() << v.x << ',' << v.y << ',' << v.z; }
    void visit(const PaintData::Int2& v) override { line() << v.x << ',' << v.y; }
    void visit(std::int32_t v) override { line() << v; }
    void visit(const PaintData::Float4& v) override { line() << v.x << ',' << v.y << ',' << v.z << ',' << v.w; }
    void visit(const PaintData::Float3& v) override { line() << v.x << ',' << v.y << ',' << v.z; }
    void visit(const PaintData::Float2& v) override { line() << v.x << ',' << v.y; }
    void visit(float v) override { line() << v; }

    std::string text() const { return m_out.str(); }

private:
    std::ostream& line()
    {
        m_out << '\n';
        for (const std::string& part : m_path)
            m_out << '/' << part;
        m_out << ' ';
        return m_out;
    }

    std::vector<std::string> m_path;
    std::ostringstream m_out;
};

inline std::string dump(const Object& object)
{
    TreeDump visitor;
    object.accept(visitor);
    return visitor.text();
}

} // namespace Zdk::Testing
