// Packet buffers. STAND-IN: the pooled buffer of one network message that the packet pool
// makes, until the network game code is built.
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
    int32_t m_sender = -1;
};

// A new buffer of capacity bytes (packet pool kind 4); null when memory runs out.
PoolNode* MakePacketBufferNode(uint32_t capacity);
