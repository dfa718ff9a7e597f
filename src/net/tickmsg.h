// Tick messages: one-off 'H' messages, each announcing one event (creation, orders,
// positions, hit points, kills ...), applied as soon as they arrive. STAND-IN until they are
// built: the size of each type, the check every received message passes, and a record of
// the ones that pass; the sends record what they would send.
#pragma once
#include <cstdint>
#include <vector>

constexpr int kTickMessageTypes = 45;
// Bytes of each type 0..44, 'H' and the type byte included; 0 for type 37, which is unused.
extern const uint16_t kTickMessageSizes[kTickMessageTypes];

// Set while a received message is applied: nothing it causes is sent again. (Also called
// gReceivingNetMessage.)
extern int32_t gApplyingNetMessage;

// One 'H' message straight from the dispatcher. A type outside 0..44, type 37, or a message
// shorter than its type's size is dropped ("Bad tick type").
void ProcessTickMessage(const uint8_t* message, uint32_t length);

// What a send recorded (NetGame::m_sentMessages): the message type (or bundle record kind),
// the destination slot (-1 every peer), the GUID and one value the message carries.
struct SentMessage {
    uint8_t type;
    int32_t slot;
    uint32_t guid;
    int32_t value;
};

// The messages that passed the check, in arrival order.
extern std::vector<std::vector<uint8_t>> gReceivedTickMessages;
