#include "paintdata/model/BaseListener.h"

#include "paintdata/model/DataContext.h"

namespace Zdk {

BaseListener::BaseListener(DataContext* context, int channel) : m_channel(channel)
{
    if (context)
        context->addListener(this);
}

BaseListener::~BaseListener()
{
    if (m_context)
        m_context->removeListener(this);
}

void LegacyDataListener::notify(const DataNotification& notification)
{
    switch (notification.index()) {
    case 0: {
        const auto& event = boost::variant2::get<DataChangeEvent>(notification);
        handle(event.type(), event.object(), event.member());
        break;
    }
    case 1:
        handle(UserPropertyChanged, boost::variant2::get<UserPropertyChangeEvent>(notification).object, nullptr);
        break;
    case 4:
        handle(GroupBegin, Object(), nullptr);
        break;
    case 5:
        handle(GroupEnd, Object(), nullptr);
        break;
    default:
        break; // insertions and removals of objects are not forwarded
    }
}

void DispatchDataListener::notify(const DataNotification& notification)
{
    boost::variant2::visit(
        [this](const auto& event) {
            using T = std::decay_t<decltype(event)>;
            if constexpr (std::is_same_v<T, DataChangeEvent>)
                onDataChange(event);
            else if constexpr (std::is_same_v<T, UserPropertyChangeEvent>)
                onUserPropertyChange(event);
            else if constexpr (std::is_same_v<T, ObjectInsertedEvent>)
                onObjectInserted(event);
            else if constexpr (std::is_same_v<T, ObjectRemovedEvent>)
                onObjectRemoved(event);
            else if constexpr (std::is_same_v<T, ChangeGroupBegin>)
                onChangeGroupBegin(event);
            else
                onChangeGroupEnd(event);
        },
        notification);
}

} // namespace Zdk
