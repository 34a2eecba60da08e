#include "FakeFirmwareUpdate.h"

#include "FakeCommands.h"

#include <algorithm>

namespace TestSupport {

void FakeFirmwareUpdate::begin(quint32 declared_size, quint16 chunk_count)
{
    _started = true;
    _declared_size = declared_size;
    _chunk_count = chunk_count;
    _image.clear();
    _received = QVector<bool>(chunk_count, false);
    _chunk_log.clear();
}

bool FakeFirmwareUpdate::storeChunk(quint16 index, const QByteArray& bytes)
{
    _chunk_log.append(index);
    if (!_started || index >= _chunk_count || bytes.size() > FakeCommands::UPDATE_CHUNK_SIZE)
        return false;
    const int offset = int(index) * FakeCommands::UPDATE_CHUNK_SIZE;
    if (_image.size() < offset + bytes.size())
        _image.resize(offset + bytes.size());
    std::copy(bytes.cbegin(), bytes.cend(), _image.begin() + offset);
    _received[index] = true;
    return true;
}

bool FakeFirmwareUpdate::isComplete() const
{
    return _started && quint32(_image.size()) == _declared_size
           && std::all_of(_received.cbegin(), _received.cend(), [](bool r) { return r; });
}

} // namespace TestSupport
