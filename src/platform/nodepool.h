// Node pools. STAND-IN: the five global pools whose FreeAll the exit handler calls and the
// two list-node bases of the world's objects, until the node pool code is built.
#pragma once

class RecordPool {
public:
    void FreeAll() {}
};
class MessagePool : public RecordPool {};

extern RecordPool gObjectRecordPool;
extern RecordPool gWeaponRecordPool;
extern MessagePool gSmallMessagePool;
extern MessagePool gMediumMessagePool;
extern MessagePool gLargeMessagePool;

// A node of an intrusive doubly linked list; a list head is a plain ObjectRoot. The classes
// that derive from it link and unlink themselves.
class ObjectRoot {
public:
    ObjectRoot() : next(nullptr), prev(nullptr) {}
    virtual ~ObjectRoot() {}
    ObjectRoot* next;
    ObjectRoot* prev;
};

// The same shape as a class of its own, so that an object deriving from both can stand in
// two lists at once.
class ObjectLink {
public:
    ObjectLink() : next(nullptr), prev(nullptr) {}
    virtual ~ObjectLink() {}
    ObjectLink* next;
    ObjectLink* prev;
};
