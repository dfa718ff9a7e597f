// STAND-IN until the sound Parts are built.
#include "sound/cdaudio.h"

CdAudio* gCdAudio = nullptr;

void ShutdownCdAudio()
{
    delete gCdAudio;
    gCdAudio = nullptr;
}
