// STAND-IN until the sound code is built.
#include "sound/cdaudio.h"

CdAudio* gCdAudio = nullptr;

void ShutdownCdAudio()
{
    delete gCdAudio;
    gCdAudio = nullptr;
}
