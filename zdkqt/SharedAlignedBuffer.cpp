#include "zdkqt/SharedAlignedBuffer.h"

namespace Zdk {

SharedAlignedBuffer::SharedAlignedBuffer()
    : m_vector(std::make_shared<AlignedByteVector>())
{
}

SharedAlignedBuffer::SharedAlignedBuffer(const AlignedByteVector& bytes)
    : m_vector(std::make_shared<AlignedByteVector>(bytes))
{
}

SharedAlignedBuffer::SharedAlignedBuffer(AlignedByteVector&& bytes)
    : m_vector(std::make_shared<AlignedByteVector>(std::move(bytes)))
{
}

AlignedByteVector& SharedAlignedBuffer::detach()
{
    if (m_vector.use_count() > 1)
        m_vector = std::make_shared<AlignedByteVector>(*m_vector);
    return *m_vector;
}

} // namespace Zdk
