#include "zdkqt/RandomId.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

namespace Zdk {

std::uint64_t newRandomId()
{
    // One generator per thread: each keeps its entropy source open, and none
    // needs a lock.
    thread_local boost::uuids::random_generator generator;
    return boost::hash<boost::uuids::uuid>()(generator());
}

} // namespace Zdk
