// Packet buffers: the pooled buffer of one received or outgoing game message (packet pool
// kind 4; the network game's pool makes them with 128 bytes).
#pragma once
#include "platform/nodepool.h"

#include <cstdint>

class PacketBuffer : public PoolNode {
public:
    explicit PacketBuffer(uint32_t capacity);
    ~PacketBuffer() override;
    void Reset() override;

    uint8_t* m_data = nullptr;      // capacity bytes, zero-filled
    uint32_t m_used = 0;
    uint32_t m_capacity = 0;
    int32_t m_sender = -1;          // slot of the machine that sent it, -1 for none
};

// A new buffer of capacity bytes (packet pool kind 4); null when memory runs out.
PoolNode* MakePacketBufferNode(uint32_t capacity);
