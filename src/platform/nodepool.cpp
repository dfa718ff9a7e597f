// STAND-IN until the node pool Parts are built.
#include "platform/nodepool.h"

RecordPool gObjectRecordPool;
RecordPool gWeaponRecordPool;
MessagePool gSmallMessagePool;
MessagePool gMediumMessagePool;
MessagePool gLargeMessagePool;
