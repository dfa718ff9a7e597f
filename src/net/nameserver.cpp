// STAND-IN until the name-server code is built: no look-up is ever made, so a reply is ignored.
#include "net/nameserver.h"

void OnHostLookupReply(intptr_t) {}
