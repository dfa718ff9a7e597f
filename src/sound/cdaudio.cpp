// STAND-IN until the CD music code is built.
#include "sound/cdaudio.h"

CdAudio* gCdAudio = nullptr;

void ShutdownCdAudio()
{
    delete gCdAudio;
    gCdAudio = nullptr;
}
