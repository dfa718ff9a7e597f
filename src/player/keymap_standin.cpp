// STAND-IN until the key map is built: the file is only looked at.
#include "player/keymap_standin.h"

#include "host/hostfile.h"

#include <cstdio>

int LoadKeyMap()
{
    FILE* f = HostFopen("fonts\\keymap.cfg", "rb");
    if (!f)
        return 0;
    unsigned char bytes[1148];
    size_t got = fread(bytes, 1, sizeof bytes, f);
    fclose(f);
    return got == sizeof bytes ? 1 : 0;
}

void SetDefaultKeyMap() {}
void RebuildActionKeys() {}
void RefreshCallInKeyNames(int, int) {}
