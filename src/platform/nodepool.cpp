// STAND-IN until the node pool code is built.
#include "platform/nodepool.h"

RecordPool gObjectRecordPool;
RecordPool gWeaponRecordPool;
MessagePool gSmallMessagePool;
MessagePool gMediumMessagePool;
MessagePool gLargeMessagePool;
