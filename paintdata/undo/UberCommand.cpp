#include "paintdata/undo/UberCommand.h"

#include "paintdata/DataException.h"
#include "paintdata/model/DataContext.h"

#include <type_traits>

namespace Zdk {

namespace {

int endIndex(const Object& target, const std::string& member)
{
    return target.arraySize(member);
}

// Applies (forward) or reverts one record; false when its data step failed.
// A failing step ends at the operation that threw: a swap record keeps its
// value and a remove record's slot changes only once the element was read.
class RecordRunner
{
public:
    explicit RecordRunner(bool forward) : m_forward(forward) {}

    bool operator()(SetObjectPrimitiveChange& r) const
    {
        Primitive current = r.target.getPrimitive(r.member);
        r.target.setPrimitive(r.member, r.value);
        r.value = std::move(current);
        return true;
    }

    bool operator()(SetStructPrimitiveChange& r) const
    {
        Primitive current = r.target.getPrimitive(r.member);
        r.target.setPrimitive(r.member, r.value);
        r.value = std::move(current);
        return true;
    }

    bool operator()(InsertObjectChange& r) const
    {
        if (m_forward) {
            const int position = r.index == -1 ? endIndex(r.target, r.member) : r.index;
            r.target.insertObject(r.member, static_cast<std::size_t>(position), r.element);
        } else {
            removeAt(r.target, r.member, r.index == -1 ? endIndex(r.target, r.member) - 1 : r.index);
        }
        return true;
    }

    bool operator()(InsertStructChange& r) const
    {
        if (m_forward) {
            const int position = r.index == -1 ? endIndex(r.target, r.member) : r.index;
            r.target.insertStruct(r.member, static_cast<std::size_t>(position), r.element);
        } else {
            removeAt(r.target, r.member, r.index == -1 ? endIndex(r.target, r.member) - 1 : r.index);
        }
        return true;
    }

    bool operator()(RemoveObjectChange& r) const
    {
        if (m_forward) {
            const int position = r.index == -1 ? endIndex(r.target, r.member) - 1 : r.index;
            r.removed = r.target.getObjectAt(r.member, position);
            removeAt(r.target, r.member, position);
        } else {
            const int position = r.index == -1 ? endIndex(r.target, r.member) : r.index;
            r.target.insertObject(r.member, static_cast<std::size_t>(position), r.removed);
        }
        return true;
    }

    bool operator()(RemoveStructChange& r) const
    {
        if (m_forward) {
            const int position = r.index == -1 ? endIndex(r.target, r.member) - 1 : r.index;
            r.removed = r.target.getStructAt(r.member, position);
            removeAt(r.target, r.member, position);
        } else {
            const int position = r.index == -1 ? endIndex(r.target, r.member) : r.index;
            r.target.insertStruct(r.member, static_cast<std::size_t>(position), r.removed);
        }
        return true;
    }

    bool operator()(SetObjectChange& r) const
    {
        const DataMemberType* member = r.target.memberType(r.member);
        if (member && member->kind() == DataType_WeakRef) {
            // The referenced object may have no live handle and would read
            // back as a null Object: swap the stored uid itself instead.
            const std::uint64_t current = r.target.getPrimitive(r.member).asWeakRef().uid;
            if (r.holdsReferenceUid)
                r.target.setPrimitive(r.member, Primitive(PaintData::DataWeakRefBase{r.referenceUid}));
            else
                r.target.setObject(r.member, r.value);
            r.referenceUid = current;
            r.holdsReferenceUid = true;
            r.value = Object();
            return true;
        }
        Object current = r.target.getObject(r.member);
        r.target.setObject(r.member, r.value);
        r.value = std::move(current);
        return true;
    }

    bool operator()(SetStructChange& r) const
    {
        Struct current = r.target.getStruct(r.member);
        r.target.setStruct(r.member, r.value);
        r.value = std::move(current);
        return true;
    }

    bool operator()(SetStructArrayChange& r) const
    {
        std::vector<Struct> current = r.target.getStructArray(r.member);
        r.target.setStructArray(r.member, r.values);
        r.values = std::move(current);
        return true;
    }

    bool operator()(SetUserPropertyChange& r) const
    {
        QVariant current = r.target.userProperty(r.name, QVariant());
        r.target.setUserProperty(r.name, r.value, true);
        r.value = std::move(current);
        return true;
    }

    bool operator()(MacroBeginMarker& r) const
    {
        sendGroup(r.context, m_forward);
        return true;
    }

    bool operator()(MacroEndMarker& r) const
    {
        sendGroup(r.context, !m_forward);
        return true;
    }

private:
    static void removeAt(Object& target, const std::string& member, int position)
    {
        if (position < 0)
            throw DataException("Out of bounds removal");
        target.removeAt(member, static_cast<std::size_t>(position));
    }

    static void sendGroup(DataContext* context, bool begin)
    {
        if (!context)
            return;
        if (begin)
            context->notify(ChangeGroupBegin{context});
        else
            context->notify(ChangeGroupEnd{context});
    }

    bool m_forward;
};

bool runRecord(ChangeRecord& record, bool forward)
{
    try {
        return boost::variant2::visit(RecordRunner(forward), record);
    } catch (const DataException&) {
        return false; // the step did nothing more; the command stays where it is
    }
}

DataContext* recordContext(const ChangeRecord& record)
{
    return boost::variant2::visit(
        [](const auto& r) -> DataContext* {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, MacroBeginMarker> || std::is_same_v<T, MacroEndMarker>)
                return r.context;
            else
                return r.target.context();
        },
        record);
}

template<class T>
bool sameMember(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, MacroBeginMarker> || std::is_same_v<T, MacroEndMarker>)
        return false;
    else if constexpr (std::is_same_v<T, SetUserPropertyChange>)
        return a.target == b.target && a.name == b.name;
    else
        return a.target == b.target && a.member == b.member;
}

bool sameTargetAndMember(const ChangeRecord& a, const ChangeRecord& b)
{
    if (a.index() != b.index())
        return false;
    return boost::variant2::visit(
        [&b](const auto& left) {
            using T = std::decay_t<decltype(left)>;
            return sameMember(left, boost::variant2::get<T>(b));
        },
        a);
}

} // namespace

UberCommand::UberCommand(ChangeRecord record, const QString& text, QUndoCommand* parent, std::uint64_t mergeId)
    : QUndoCommand(text, parent), m_mergeId(mergeId)
{
    m_records.push_back(std::move(record));
    m_applied.push_back(false);
}

UberCommand::~UberCommand() = default;

DataContext* UberCommand::context() const
{
    for (const ChangeRecord& record : m_records) {
        if (DataContext* context = recordContext(record))
            return context;
    }
    return nullptr;
}

void UberCommand::run(bool forward)
{
    const auto step = [this, forward](std::size_t i) {
        if (forward)
            m_applied[i] = runRecord(m_records[i], true);
        else if (m_applied[i])
            m_applied[i] = !runRecord(m_records[i], false);
    };
    if (m_records.size() == 1) {
        step(0);
        if (!m_hasRun && forward && !m_applied[0])
            setObsolete(true); // nothing happened: the stack drops the command
        m_hasRun = true;
        return;
    }
    DataContext* context = nullptr;
    try {
        context = this->context();
    } catch (const DataException&) {
        context = nullptr;
    }
    if (context)
        context->notify(ChangeGroupBegin{context});
    if (forward) {
        for (std::size_t i = 0; i < m_records.size(); ++i)
            step(i);
    } else {
        for (std::size_t i = m_records.size(); i-- > 0;)
            step(i);
    }
    if (context)
        context->notify(ChangeGroupEnd{context});
    m_hasRun = true;
}

void UberCommand::redo()
{
    if (m_skipNextRedo) {
        m_skipNextRedo = false;
        return;
    }
    run(true);
}

void UberCommand::undo()
{
    run(false);
}

bool UberCommand::applyBeforePush()
{
    run(true);
    if (isObsolete())
        return false;
    m_skipNextRedo = true;
    return true;
}

bool UberCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const UberCommand*>(other);
    if (!next || next->isObsolete() || next->m_mergeId != m_mergeId)
        return false;
    const ChangeRecord& last = m_records.back();
    const ChangeRecord& incoming = next->m_records.back();
    const auto kind = last.index();
    // Absorbing keeps this record's value from before the first change; the
    // data already holds the newest one.
    const auto absorb = [this, next] {
        m_applied.back() = m_applied.back() || next->m_applied.back();
        return true;
    };
    if (m_mergeId == 0) {
        if ((kind == 0 || kind == 1 || kind == 9) && sameTargetAndMember(last, incoming))
            return absorb();
        return false;
    }
    const bool absorbable = kind == 0 || kind == 1 || kind == 6 || kind == 7 || kind == 8 || kind == 9;
    if (absorbable && sameTargetAndMember(last, incoming))
        return absorb();
    m_records.push_back(incoming);
    m_applied.push_back(next->m_applied.back());
    return true;
}

} // namespace Zdk
