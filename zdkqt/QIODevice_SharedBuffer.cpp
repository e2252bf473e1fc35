#include "zdkqt/QIODevice_SharedBuffer.h"

namespace Zdk {

QIODevice_SharedBuffer::QIODevice_SharedBuffer(SharedAlignedBuffer* holder, QObject* parent)
    : QIODevice_AlignedBuffer(holder->m_vector.get(), parent)
    , m_holder(holder)
{
}

bool QIODevice_SharedBuffer::open(OpenMode mode)
{
    // Drop our own reference first: a sole holder must not be copied just
    // because this device shares its vector.
    m_pinned.reset();
    if (mode & (WriteOnly | Append | Truncate))
        m_holder->detach();
    m_pinned = m_holder->m_vector;
    setVector(m_pinned.get());
    return QIODevice_AlignedBuffer::open(mode);
}

void QIODevice_SharedBuffer::close()
{
    QIODevice_AlignedBuffer::close();
    m_pinned.reset();
}

} // namespace Zdk
