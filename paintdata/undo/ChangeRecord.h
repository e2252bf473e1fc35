#pragma once
// One recorded data change. Handles are strong: a record keeps alive every
// object it names, also while that object is out of the data. Values that a
// change sets are swapped in and out, so redo and undo of them are one step.

#include "paintdata/Object.h"
#include "paintdata/model/Struct.h"

#include <QString>
#include <QVariant>

#include <string>
#include <boost/variant2/variant.hpp>
#include <vector>

namespace Zdk {

class DataContext;

namespace Detail {
inline std::string utf8(const QString& name)
{
    return name.toStdString();
}
} // namespace Detail

struct SetObjectPrimitiveChange
{
    SetObjectPrimitiveChange(Object target, const QString& member, Primitive value)
        : target(std::move(target)), member(Detail::utf8(member)), value(std::move(value)) {}
    Object target;
    std::string member;
    Primitive value;
};

struct SetStructPrimitiveChange
{
    SetStructPrimitiveChange(Struct target, const QString& member, Primitive value)
        : target(std::move(target)), member(Detail::utf8(member)), value(std::move(value)) {}
    Struct target;
    std::string member;
    Primitive value;
};

// Index -1 inserts at the end.
struct InsertObjectChange
{
    InsertObjectChange(Object target, const QString& member, int index, Object element)
        : target(std::move(target)), member(Detail::utf8(member)), index(index), element(std::move(element)) {}
    Object target;
    std::string member;
    int index = -1;
    Object element;
};

struct InsertStructChange
{
    InsertStructChange(Object target, const QString& member, int index, Struct element)
        : target(std::move(target)), member(Detail::utf8(member)), index(index), element(std::move(element)) {}
    Object target;
    std::string member;
    int index = -1;
    Struct element;
};

// Index -1 removes the last element; the slot receives the removed element at each redo.
struct RemoveObjectChange
{
    RemoveObjectChange(Object target, const QString& member, int index)
        : target(std::move(target)), member(Detail::utf8(member)), index(index) {}
    Object target;
    std::string member;
    int index = -1;
    Object removed;
};

struct RemoveStructChange
{
    RemoveStructChange(Object target, const QString& member, int index)
        : target(std::move(target)), member(Detail::utf8(member)), index(index) {}
    Object target;
    std::string member;
    int index = -1;
    Struct removed;
};

// An object member or a weak reference.
struct SetObjectChange
{
    SetObjectChange(Object target, const QString& member, Object value)
        : target(std::move(target)), member(Detail::utf8(member)), value(std::move(value)) {}
    Object target;
    std::string member;
    Object value;
    // Weak-reference members swap the stored uid once the record has run.
    std::uint64_t referenceUid = 0;
    bool holdsReferenceUid = false;
};

struct SetStructChange
{
    SetStructChange(Object target, const QString& member, Struct value)
        : target(std::move(target)), member(Detail::utf8(member)), value(std::move(value)) {}
    Object target;
    std::string member;
    Struct value;
};

struct SetStructArrayChange
{
    SetStructArrayChange(Object target, const QString& member, std::vector<Struct> values)
        : target(std::move(target)), member(Detail::utf8(member)), values(std::move(values)) {}
    Object target;
    std::string member;
    std::vector<Struct> values;
};

struct SetUserPropertyChange
{
    SetUserPropertyChange(Object target, QString name, QVariant value)
        : target(std::move(target)), name(std::move(name)), value(std::move(value)) {}
    Object target;
    QString name;
    QVariant value;
};

struct MacroBeginMarker
{
    DataContext* context = nullptr;
};

struct MacroEndMarker
{
    DataContext* context = nullptr;
};

using ChangeRecord = boost::variant2::variant<SetObjectPrimitiveChange, SetStructPrimitiveChange, InsertObjectChange,
                                  InsertStructChange, RemoveObjectChange, RemoveStructChange, SetObjectChange,
                                  SetStructChange, SetStructArrayChange, SetUserPropertyChange, MacroBeginMarker,
                                  MacroEndMarker>;

} // namespace Zdk
