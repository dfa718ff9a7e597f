// STAND-IN until the tick message code is built: nodes that only know their size class.
#include "world/tickmessage.h"

#include "platform/nodepool.h"

namespace {

class StandInTickMessage : public PoolNode {
public:
    explicit StandInTickMessage(uint8_t sizeClass) : m_sizeClass(sizeClass) {}
    uint8_t m_sizeClass;
};

}  // namespace

PoolNode* MakeTickMessageNode(uint8_t sizeClass) { return new StandInTickMessage(sizeClass); }
