// The Internet-lobby name server. STAND-IN: the host-name look-up reply that the main
// window hands on, until the name-server code is built.
#pragma once
#include <cstdint>

void OnHostLookupReply(intptr_t lParam);
