// Node pools. STAND-IN: the five global pools whose FreeAll the exit handler calls, until
// the node pool code is built.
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
