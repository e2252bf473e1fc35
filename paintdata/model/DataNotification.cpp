#include "paintdata/model/DataNotification.h"

#include "paintdata/model/DataContext.h"

namespace Zdk {

DataChangeEvent::DataChangeEvent(Object object, std::uint32_t type, std::string_view memberName)
    : m_object(std::move(object)), m_type(type)
{
    if (!memberName.empty() && m_object.isValid() && m_object.type())
        m_member = m_object.type()->memberType(memberName);
}

DataChangeGroup::DataChangeGroup(DataContext* context) : m_context(context)
{
    if (m_context)
        m_context->notify(ChangeGroupBegin{m_context});
}

DataChangeGroup::~DataChangeGroup()
{
    if (!m_context)
        return;
    try {
        m_context->notify(ChangeGroupEnd{m_context});
    } catch (...) {
        // A destructor must not throw; the listener's failure has nowhere to go.
    }
}

} // namespace Zdk
