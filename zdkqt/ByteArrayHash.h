#pragma once
// Hash of a byte array for the kit's hashed containers.
#include <QByteArray>
#include <QHashFunctions>

#include <cstddef>

namespace Zdk {

struct ByteArrayHash {
    std::size_t operator()(const QByteArray& bytes) const noexcept { return qHash(bytes, 0); }
};

} // namespace Zdk
