// STAND-IN until the CD music code is built.
#include "sound/cdaudio.h"

#include "host/hostsys.h"

CdAudio* gCdAudio = nullptr;
int gCdAudioStarts = 0;
int gCdAudioStartEntry = -1;

namespace {

uint16_t sCdVolume = 0;
uint16_t sWaveVolume = 0;

}  // namespace

int CdAudio::PlayTrack(int entry)
{
    if (entry >= 0 && entry < m_audioTrackCount)
        m_playIndex = entry;
    m_track = m_playIndex;
    ++m_plays;
    return 0;
}

void CdAudio::BuildPlayList()
{
    m_audioTrackCount = 0;
    for (int track = 1; track <= m_trackCount && track <= kCdMaxTracks; ++track)
        if (m_audioFlags[track])
            m_playList[m_audioTrackCount++] = uint8_t(track);
    m_playIndex = 0;
}

void CdAudio::ShufflePlayList()
{
    uint8_t left[kCdMaxTracks + 1];
    int remaining = 0;
    for (int track = 0; track <= kCdMaxTracks; ++track) {
        left[track] = track >= 1 && track <= m_trackCount ? m_audioFlags[track] : 0;
        remaining += left[track] != 0;
    }
    m_audioTrackCount = remaining;
    for (int k = remaining - 1; k >= 0; --k) {
        int pick = HostRand() % remaining + 1;
        for (int track = 1; track <= kCdMaxTracks; ++track)
            if (left[track] && --pick == 0) {
                m_playList[k] = uint8_t(track);
                left[track] = 0;
                break;
            }
        --remaining;
    }
    m_playIndex = 0;
}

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
