#include "paintdata/model/IDataVisitor.h"

#include "paintdata/Primitive.h"

namespace Zdk {

using namespace PaintData;

bool IDataVisitor::beginMember(const DataMemberType&) { return true; }
void IDataVisitor::endMember(const DataMemberType&) {}
bool IDataVisitor::beginObject(const Object&) { return true; }
void IDataVisitor::endObject(const Object&) {}
bool IDataVisitor::beginStruct(const Struct&) { return true; }
void IDataVisitor::endStruct(const Struct&) {}
void IDataVisitor::visit(const ByteArray&) {}
void IDataVisitor::visit(const DataWeakRefBase&) {}
void IDataVisitor::visit(const Matrix4&) {}
void IDataVisitor::visit(const Matrix3&) {}
void IDataVisitor::visit(std::uint64_t) {}
void IDataVisitor::visit(std::uint32_t) {}
void IDataVisitor::visit(bool) {}
void IDataVisitor::visit(const EnumBase64&) {}
void IDataVisitor::visit(const EnumBase&) {}
void IDataVisitor::visit(const Int4&) {}
void IDataVisitor::visit(const Int3&) {}
void IDataVisitor::visit(const Int2&) {}
void IDataVisitor::visit(std::int32_t) {}
void IDataVisitor::visit(const Float4&) {}
void IDataVisitor::visit(const Float3&) {}
void IDataVisitor::visit(const Float2&) {}
void IDataVisitor::visit(float) {}

void visitPrimitive(IDataVisitor& visitor, const Primitive& value)
{
    boost::variant2::visit(
        [&visitor](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, boost::variant2::monostate>) {
                return;
            } else if constexpr (std::is_same_v<T, BoxedMatrix<Matrix3>> || std::is_same_v<T, BoxedMatrix<Matrix4>>) {
                if (held.get())
                    visitor.visit(*held.get());
            } else {
                visitor.visit(held);
            }
        },
        value.value());
}

} // namespace Zdk
