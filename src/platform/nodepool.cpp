// Node pools: making nodes by kind, taking and returning them, and the message pools'
// running average that decides when returned nodes are deleted.
#include "platform/nodepool.h"

#include "platform/debuglog.h"
#include "platform/hooks.h"

// Recycles nodes through last-in, first-out free lists, so that a frequent take and return costs
// no allocation. Init fills a pool through MakePoolNode; Get pops the head, growing the list when
// it is empty, and Put or PutList resets nodes and pushes them back. MessagePool keeps a free
// count as well and uses it to delete surplus nodes on return. Pools don't delete their nodes when
// destroyed, so FreeAll has to be called for that.
RecordPool gObjectRecordPool;
RecordPool gWeaponRecordPool;
MessagePool gSmallMessagePool;
MessagePool gMediumMessagePool;
MessagePool gLargeMessagePool;

// Reused nodes don't go through a constructor again, so this clears what the last user left.
// m_next must stay untouched, since PutList follows it after the reset.
void ObjectRecord::Reset()
{
    m_object = nullptr;
    m_values[0] = m_values[1] = m_values[2] = 0;
}

PoolNode* MakePoolNode(int16_t kind, uint32_t bufferSize)
{
    switch (kind) {
    case kNodeObjectRecord:
        return new ObjectRecord;
    case kNodeSmallTickMessage:
    case kNodeMediumTickMessage:
    case kNodeLargeTickMessage:
        // Kinds 1 to 3 become size classes 0 to 2.
        return gPoolHooks.MakeTickMessageNode ? gPoolHooks.MakeTickMessageNode(uint8_t(kind - kNodeSmallTickMessage))
                                              : nullptr;
    case kNodePacketBuffer:
        return gPoolHooks.MakePacketBufferNode ? gPoolHooks.MakePacketBufferNode(bufferSize) : nullptr;
    case kNodeWeaponRecord:
        return gPoolHooks.MakeWeaponRecordNode ? gPoolHooks.MakeWeaponRecordNode() : nullptr;
    default:
        return nullptr;
    }
}

// Stops at the first failure and leaves the nodes already made in the list. The callers add the
// returned number to their counts, so these stay right when memory runs out halfway.
int32_t RecordPool::MakeNodes(int32_t count, uint32_t bufferSize)
{
    int32_t made = 0;
    for (; made < count; ++made) {
        PoolNode* node = MakePoolNode(m_kind, bufferSize);
        if (!node) {
            DebugLog("Node pool of kind %d: could not make node %d of %d\n", int(m_kind), int(made), int(count));
            break;
        }
        node->m_next = m_head;
        m_head = node;
    }
    return made;
}

void RecordPool::Init(int32_t count, int16_t kind, int32_t growStep)
{
    m_kind = kind;
    m_growStep = growStep;
    m_total += MakeNodes(count, 0);
}

PoolNode* RecordPool::Get()
{
    if (!m_head)
        m_total += MakeNodes(m_growStep, 0);
    PoolNode* node = m_head;
    if (!node)
        return nullptr;
    m_head = node->m_next;
    node->m_next = nullptr;
    return node;
}

void RecordPool::Put(PoolNode* node)
{
    if (!node)
        return;
    node->Reset();
    node->m_next = m_head;
    m_head = node;
}

// The chain must end in null. Its order is kept, so its first node is the next one taken.
void RecordPool::PutList(PoolNode* first)
{
    if (!first)
        return;
    PoolNode* last = first;
    for (PoolNode* n = first; n; n = n->m_next) {
        n->Reset();
        last = n;
    }
    last->m_next = m_head;
    m_head = first;
}

void RecordPool::FreeAll()
{
    while (PoolNode* node = m_head) {
        m_head = node->m_next;
        delete node;
        --m_total;
    }
}

void MessagePool::Init(int32_t count, int16_t kind, int32_t growStep, uint32_t bufferSize)
{
    m_kind = kind;
    m_growStep = growStep;
    m_bufferSize = bufferSize;
    int32_t made = MakeNodes(count, bufferSize);
    m_total += made;
    m_freeCount += made;
    m_averageInUse = float(count);
    m_inUseAtReturn = count;
    m_counting = 1;
}

PoolNode* MessagePool::Get()
{
    // Noted before the pop, so the node being taken isn't in the number.
    if (m_counting == 1)
        m_inUseAtTake = m_total - m_freeCount;
    m_counting = 0;
    if (!m_head) {
        int32_t made = MakeNodes(m_growStep, m_bufferSize);
        m_total += made;
        m_freeCount += made;
    }
    PoolNode* node = m_head;
    if (!node)
        return nullptr;
    m_head = node->m_next;
    node->m_next = nullptr;
    --m_freeCount;
    return node;
}

// Runs once per switch from taking to returning, so a run of returns counts as one sample. The
// free count hasn't risen yet, so the nodes being returned still count as in use: with 10 made, 2
// free and an average of 6, the sample is 8 and the average becomes (8 + 54) / 10 = 6.2.
void MessagePool::SampleInUse()
{
    if (m_counting != 0)
        return;
    m_inUseAtReturn = m_total - m_freeCount;
    m_averageInUse = (float(m_inUseAtReturn) + 9.0f * m_averageInUse) / 10.0f;
    m_counting = 1;
}

void MessagePool::Put(PoolNode* node)
{
    if (!node)
        return;
    SampleInUse();
    // With an average of 2, a fifth free node is still accepted at 4 free, but at 5 free the
    // returned node is deleted. The free count stays as it is then, because the node never joined
    // the list.
    if (float(m_freeCount) > 2.0f * m_averageInUse) {
        delete node;
        --m_total;
        return;
    }
    node->Reset();
    node->m_next = m_head;
    m_head = node;
    ++m_freeCount;
}

void MessagePool::PutList(PoolNode* first)
{
    if (!first)
        return;
    SampleInUse();
    // Decided before the chain is counted, so a long chain that is kept can carry the free count
    // well past the limit.
    if (float(m_freeCount) > 2.0f * m_averageInUse) {
        while (PoolNode* node = first) {
            first = node->m_next;
            delete node;
            --m_total;
        }
        return;
    }
    PoolNode* last = first;
    for (PoolNode* n = first; n; n = n->m_next) {
        n->Reset();
        ++m_freeCount;
        last = n;
    }
    last->m_next = m_head;
    m_head = first;
}

void MessagePool::FreeAll()
{
    // The base class lowers only m_total, so the drop in it tells how many free nodes went.
    int32_t before = m_total;
    RecordPool::FreeAll();
    m_freeCount -= before - m_total;
    if (m_freeCount < 0)
        m_freeCount = 0;
}
