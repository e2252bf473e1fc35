#pragma once

#include "zdkqt/QIODevice_AlignedBuffer.h"
#include "zdkqt/SharedAlignedBuffer.h"

#include <memory>

namespace Zdk {

// Device on a shared buffer: opening it for reading shares the bytes, opening
// it for writing first gives the holder a private copy when others share it,
// so the written bytes end up in the caller's holder only. The holder must
// outlive the device.
class QIODevice_SharedBuffer : public QIODevice_AlignedBuffer {
    Q_OBJECT

public:
    explicit QIODevice_SharedBuffer(SharedAlignedBuffer* holder, QObject* parent = nullptr);

    bool open(OpenMode mode) override;
    // Lets go of the bytes, so that a closed reader does not force the next
    // writer on the holder to copy them.
    void close() override;

private:
    SharedAlignedBuffer* m_holder;
    // Keeps the vector the device works on alive even when the holder moves to
    // another one (its own detach, or a writer opened on the same holder).
    std::shared_ptr<AlignedByteVector> m_pinned;
};

} // namespace Zdk
