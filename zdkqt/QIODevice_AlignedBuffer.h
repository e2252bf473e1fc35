#pragma once

#include "zdkqt/AlignedByteVector.h"

#include <QIODevice>

namespace Zdk {

// Unbuffered Qt device that reads and writes an aligned byte vector in place,
// so code written against QIODevice streams straight into such buffers. The
// device does not own the vector, which must outlive it.
class QIODevice_AlignedBuffer : public QIODevice {
    Q_OBJECT

public:
    explicit QIODevice_AlignedBuffer(AlignedByteVector* vector, QObject* parent = nullptr);

    // Append and Truncate imply WriteOnly; Truncate empties the vector.
    bool open(OpenMode mode) override;
    qint64 size() const override;
    // Seeking past the end of a writable device grows the vector with zeros.
    bool seek(qint64 pos) override;
    bool canReadLine() const override;

    AlignedByteVector* vector() const { return m_vector; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

    void setVector(AlignedByteVector* vector) { m_vector = vector; }

private:
    AlignedByteVector* m_vector;
};

// The bytes from the device's position to its end, in a buffer of exactly that
// size; empty when the device is not readable or nothing is left.
AlignedByteVector readAllAligned(QIODevice& device);

} // namespace Zdk
