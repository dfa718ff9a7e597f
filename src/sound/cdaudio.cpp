// STAND-IN until the CD music code is built.
#include "sound/cdaudio.h"

CdAudio* gCdAudio = nullptr;
int gCdAudioStarts = 0;
int gCdAudioStartEntry = -1;

namespace {

uint16_t sCdVolume = 0;
uint16_t sWaveVolume = 0;

}  // namespace

int StartCdAudio(int entry)
{
    ++gCdAudioStarts;
    gCdAudioStartEntry = entry;
    return 0;
}

void ShutdownCdAudio()
{
    delete gCdAudio;
    gCdAudio = nullptr;
}

int InitMixerVolumes() { return 1; }
void RestoreMixerVolumes() {}
uint16_t GetCdVolume() { return sCdVolume; }
void SetCdVolume(uint16_t volume) { sCdVolume = volume; }
uint16_t GetWaveVolume() { return sWaveVolume; }
void SetWaveVolume(uint16_t volume) { sWaveVolume = volume; }
