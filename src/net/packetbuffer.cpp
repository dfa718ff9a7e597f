/*
 * Holds one message in a zero-filled block that Reset clears and keeps for reuse.
 */
#include "net/packetbuffer.h"

#include <cstring>

PacketBuffer::PacketBuffer(uint32_t capacity)
{
    m_data = capacity ? static_cast<uint8_t*>(PoolAlloc(capacity)) : nullptr;
    m_capacity = m_data ? capacity : 0;
    if (m_data)
        memset(m_data, 0, m_capacity);
}

PacketBuffer::~PacketBuffer() { PoolFree(m_data); }

void PacketBuffer::Reset()
{
    if (m_data)
        memset(m_data, 0, m_capacity);
    m_used = 0;
    m_sender = -1;
}

PoolNode* MakePacketBufferNode(uint32_t capacity)
{
    auto* buffer = new PacketBuffer(capacity);
    // Only a failed allocation gives null: a buffer asked for with capacity 0 has no memory and is
    // still valid.
    if (buffer && capacity && !buffer->m_data) {
        delete buffer;
        return nullptr;
    }
    return buffer;
}
