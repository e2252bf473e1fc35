#include "ecs/Dispatcher.h"

namespace ecs {

void Dispatcher::update()
{
    // By index: a listener may use a new event type and grow the tables.
    for (std::size_t i = 0; i < creationOrder_.size(); ++i)
        handlers_[creationOrder_[i]]->deliverQueued();
}

void Dispatcher::clear()
{
    for (auto index : creationOrder_)
        handlers_[index]->clearQueue();
}

} // namespace ecs
