// Node pools: free lists of fixed-size nodes of one kind, made up front, grown by a fixed
// step when empty, and handed back after a reset of the node's contents. RecordPool keeps
// every node it made; MessagePool also tracks how many nodes are in use and deletes
// returned nodes while it holds more than twice its average use. Also the list-node bases
// ObjectRoot and ObjectLink of the world classes.
//
// The pools the game makes (initial count, kind, grow step, buffer size):
//   gObjectRecordPool    5, kind 0, 5        (mission initialisation)
//   gWeaponRecordPool    1, kind 5, 1        (mission initialisation)
//   gSmallMessagePool    6, kind 1, 4, 0     (mission initialisation)
//   gMediumMessagePool   6, kind 2, 4, 0     (mission initialisation)
//   gLargeMessagePool    3, kind 3, 1, 0     (mission initialisation)
//   packet pool         20, kind 4, 10, 128  (each network game object)
#pragma once
#include "platform/newnew.h"

#include <cstdint>

class WorldObject;

// Every node, list node and pool lives in the memory pool; deleting one runs its virtual
// destructor and gives its memory back with PoolFree.

// Intrusive doubly linked list node; the classes that derive from it link themselves.
// A list head is a plain ObjectRoot.
class ObjectRoot : public PoolObject {
public:
    ObjectRoot() : m_next(nullptr), m_prev(nullptr) {}
    virtual ~ObjectRoot() = default;

    ObjectRoot* m_next;
    ObjectRoot* m_prev;
};

// The same shape as ObjectRoot, a class of its own, so that a class deriving from both
// can stand in two lists at once.
class ObjectLink : public PoolObject {
public:
    ObjectLink() : m_next(nullptr), m_prev(nullptr) {}
    virtual ~ObjectLink() = default;

    ObjectLink* m_next;
    ObjectLink* m_prev;
};

// A node of a pool: the next link of its free list, or of whatever queue holds it.
class PoolNode : public PoolObject {
public:
    virtual ~PoolNode() = default;
    virtual void Reset() {}

    PoolNode* m_next = nullptr;
};

// Kind 0: an object and three 32-bit values (the collision contacts keep a point there).
class ObjectRecord : public PoolNode {
public:
    void Reset() override;

    WorldObject* m_object = nullptr;
    float m_values[3] = {0, 0, 0};
};

// What a pool's kind makes.
enum : int16_t {
    kNodeObjectRecord = 0,
    kNodeSmallTickMessage = 1,
    kNodeMediumTickMessage = 2,
    kNodeLargeTickMessage = 3,
    kNodePacketBuffer = 4,
    kNodeWeaponRecord = 5,
};

// One new node of a kind (bufferSize for packet buffers); null for an unknown kind or
// when memory runs out.
PoolNode* MakePoolNode(int16_t kind, uint32_t bufferSize);

class RecordPool : public PoolObject {
public:
    RecordPool() = default;

    // Makes count nodes of the kind (0 or 5), each pushed at the head.
    void Init(int32_t count, int16_t kind, int32_t growStep);
    // The head node with its next link cleared; an empty list first grows by the grow
    // step. Null only when no node can be made (a pool never initialised, or no memory).
    PoolNode* Get();
    // Resets the node and pushes it at the head.
    void Put(PoolNode* node);
    // Resets every node of a chain linked through m_next and puts it in front of the list.
    void PutList(PoolNode* first);
    // Deletes every node of the free list. Nodes out of the pool are their owners' to
    // return or delete. The kind and grow step stay, so the next Get grows the pool again.
    void FreeAll();

    PoolNode* m_head = nullptr;
    int32_t m_total = 0;        // nodes made and not deleted
    int16_t m_kind = -1;        // -1 before Init
    int32_t m_growStep = 0;

protected:
    // Makes up to count nodes of the pool's kind at the head; returns how many it made.
    int32_t MakeNodes(int32_t count, uint32_t bufferSize);
};

class MessagePool : public RecordPool {
public:
    MessagePool() = default;

    // Makes count nodes of the kind (1-4); total, free count, average in use and the
    // in-use sample all start at count, and the pool counts as just returned to.
    void Init(int32_t count, int16_t kind, int32_t growStep, uint32_t bufferSize);
    // On the first take after returns, notes the number in use; grows by the grow step
    // when empty; pops the head with its next link cleared.
    PoolNode* Get();
    // On the first return after takes, samples the number in use into the average
    // (average = (in use + 9 x average) / 10). Then, when the free count is more than
    // twice the average, the node is deleted; otherwise it is reset and kept.
    void Put(PoolNode* node);
    // The same for a whole chain, with one decision for all its nodes.
    void PutList(PoolNode* first);
    // As RecordPool::FreeAll; the free count follows.
    void FreeAll();

    int32_t m_counting = 0;         // 1 after a return, 0 after a take
    int32_t m_freeCount = 0;
    float m_averageInUse = 0.0f;
    int32_t m_inUseAtReturn = 0;    // in use at the last return after takes
    int32_t m_inUseAtTake = 0;      // in use at the first take after returns (kept, not used)
    uint32_t m_bufferSize = 0;      // packet buffers' data size

private:
    void SampleInUse();
};

extern RecordPool gObjectRecordPool;
extern RecordPool gWeaponRecordPool;
extern MessagePool gSmallMessagePool;
extern MessagePool gMediumMessagePool;
extern MessagePool gLargeMessagePool;
