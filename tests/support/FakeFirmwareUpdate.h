#pragma once

#include <QByteArray>
#include <QVector>

namespace TestSupport {

// The main-application image a fake instrument receives in its bootloader:
// announced by size and chunk count, then written chunk by chunk, each at
// its index times the chunk size, so a resent chunk simply overwrites.
class FakeFirmwareUpdate {
public:
    // Starts a new transfer (the bootloader erases the old image).
    void begin(quint32 declared_size, quint16 chunk_count);
    // Stores a chunk; false (nothing stored) when no transfer is running,
    // the index is past the announced count or the chunk is oversized.
    bool storeChunk(quint16 index, const QByteArray& bytes);

    bool isStarted() const { return _started; }
    // Every announced chunk arrived and the image has the announced size.
    bool isComplete() const;

    quint32 declaredSize() const { return _declared_size; }
    quint16 chunkCount() const { return _chunk_count; }
    // The image written so far.
    const QByteArray& image() const { return _image; }
    // Every chunk index the host sent, in arrival order (resends included,
    // rejected chunks too).
    const QVector<quint16>& chunkLog() const { return _chunk_log; }

private:
    bool _started = false;
    quint32 _declared_size = 0;
    quint16 _chunk_count = 0;
    QByteArray _image;
    QVector<bool> _received;
    QVector<quint16> _chunk_log;
};

} // namespace TestSupport
