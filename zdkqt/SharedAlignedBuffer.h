#pragma once

#include "zdkqt/AlignedByteVector.h"

#include <memory>

namespace Zdk {

// Copy-on-write handle on an aligned byte vector: copies of the handle share
// the bytes, and a holder that wants to write calls detach() first, which
// gives it a private copy while the other holders keep what they had.
class SharedAlignedBuffer {
public:
    // An empty buffer of its own.
    SharedAlignedBuffer();
    // Copies the bytes into newly allocated shared storage.
    explicit SharedAlignedBuffer(const AlignedByteVector& bytes);
    // Takes the bytes over without copying them.
    explicit SharedAlignedBuffer(AlignedByteVector&& bytes);

    const AlignedByteVector& bytes() const { return *m_vector; }
    const AlignedByteVector* operator->() const { return m_vector.get(); }
    const AlignedByteVector& operator*() const { return *m_vector; }

    // Write access: replaces the shared vector by a private copy of exactly the
    // same size when another holder shares it, and returns the vector held now.
    AlignedByteVector& detach();

    long useCount() const { return m_vector.use_count(); }

    // A reference that keeps the present bytes alive on its own, for readers
    // that must not depend on the holder staying unchanged.
    std::shared_ptr<const AlignedByteVector> share() const { return m_vector; }

private:
    friend class QIODevice_SharedBuffer;

    std::shared_ptr<AlignedByteVector> m_vector;
};

} // namespace Zdk
