/*
 * Sets up a real SoundMan over a generated sound table and archive, then reads back what it did
 * from the host's audio event log. Start writes the files, moves the process into their folder and
 * makes the manager; Stop undoes this in turn. The working folder, gSoundMan and the event log are
 * global to the process, so only one fixture can be started at a time. The queries rebuild their
 * lists from the log or the manager's queue at each call, and the two free functions at the end
 * measure a captured mix.
 */
#include "support/soundfixture.h"

#include "content/archivewriter.h"
#include "content/kitfile.h"
#include "host/hosttime.h"
#include "platform/archive.h"
#include "sound/soundman.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <gtest/gtest.h>
#include <unistd.h>

void SoundFixture::Start(const std::string& table, const std::vector<SoundWaveFile>& waves, HostAudioDriver device,
                         const std::string& capture)
{
    // Must come before getcwd: a second Start would otherwise save the temporary folder as the one
    // to return to.
    Stop();
    ASSERT_NE(getcwd(m_oldDir, sizeof m_oldDir), nullptr);
    ASSERT_TRUE(kit::WriteTextFile(m_dir.File("fonts/audioinfo.txt"), table));
    kit::ArchiveWriter game;
    for (const SoundWaveFile& w : waves)
        ASSERT_TRUE(w.packed ? game.AddPacked(w.path, w.bytes) : game.AddStored(w.path, w.bytes)) << w.path;
    if (waves.empty()) {
        ASSERT_TRUE(game.AddStored("text\\empty.txt", "no waves"));
    }
    ASSERT_TRUE(game.Write(m_dir.File("tessarok.cln")));
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    // Set only once the folder has changed, so a Start that failed earlier leaves Stop nothing to
    // undo.
    m_started = true;
    LoadArchiveDirectories();
    HostSetAudioCapture(capture.c_str());
    // Cleared before the manager is made, so the log covers its construction too.
    HostClearAudioEvents();
    gSoundMan = new SoundMan(nullptr, device);
}

void SoundFixture::StartNumbered(int count, float seconds)
{
    // Made once a process for each form: many tests start from the same table.
    static std::map<std::pair<int, float>, std::pair<std::string, std::vector<SoundWaveFile>>> made;
    auto& files = made[{count, seconds}];
    // True for a form not built yet, as operator[] has just made an empty entry; a count of 0 is
    // built anew each time.
    if (files.second.empty()) {
        kit::AudioInfoWriter table;
        std::vector<uint8_t> wave = ToneWave(seconds, 8000);
        for (int id = 0; id < count; ++id) {
            char name[16];
            // Id 7 becomes "s007".
            snprintf(name, sizeof name, "s%03d", id);
            table.Add(kit::SoundEntry{name, name, 1, id == 73 ? 10000.0f : 0.0f, 0, 0});
            files.second.push_back({kit::SoundWavePath(0, name), wave});
        }
        files.first = table.Build();
    }
    Start(files.first, files.second);
    gSoundMan->LoadGroup(0);
}

void SoundFixture::Stop()
{
    if (!m_started)
        return;
    // Cleared first, so a further Stop, such as the destructor's, does nothing. The manager goes
    // before the archives it was started over, and the folder is left before m_dir removes it.
    m_started = false;
    DestroySoundMan();
    HostSetAudioCapture(nullptr);
    FreeArchiveDirectories();
    CloseArchiveFiles();
    EXPECT_EQ(chdir(m_oldDir), 0);
}

int SoundFixture::IdOfWave(const std::string& path)
{
    if (!gSoundInfo)
        return -1;
    for (int id = 0; id < kSoundCount; ++id)
        if (path == gSoundInfo[id].m_szWavePath)
            return id;
    return -1;
}

std::vector<HostAudioEvent> SoundFixture::Events(HostAudioEventKind kind) const
{
    std::vector<HostAudioEvent> out;
    for (const HostAudioEvent& e : HostAudioEvents())
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

// Ids are looked up in the table as it is at this call, not as it was when the voice started.
std::vector<PlayedVoice> SoundFixture::Played() const
{
    std::vector<PlayedVoice> out;
    for (const HostAudioEvent& e : Events(HostAudioEventKind::Play))
        out.push_back({IdOfWave(e.name), e.ms, e.volume, e.pan, e.frequency, e.looping});
    return out;
}

std::vector<int> SoundFixture::PlayedIds() const
{
    std::vector<int> ids;
    for (const PlayedVoice& p : Played())
        ids.push_back(p.id);
    return ids;
}

// Reading stops at the end mark or after kSoundQueueLength entries; without a manager the list is
// empty.
std::vector<int> SoundFixture::QueuedIds() const
{
    std::vector<int> ids;
    for (int i = 0; gSoundMan && i < kSoundQueueLength && gSoundMan->m_queue[i] != kSoundQueueEnd; ++i)
        ids.push_back(gSoundMan->m_queue[i]);
    return ids;
}

// Three lists of eight and one of seven make 3 * 8 + 7 = 31 ids. The queue must be empty
// beforehand, or a list may be refused.
void SoundFixture::FillQueue()
{
    const uint16_t eight[] = {1, 2, 3, 4, 5, 6, 7, 8, kSoundQueueEnd};
    const uint16_t seven[] = {1, 2, 3, 4, 5, 6, 7, kSoundQueueEnd};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(gSoundMan->QueueSounds(eight), 1);
    ASSERT_EQ(gSoundMan->QueueSounds(seven), 1);
}

void SoundFixture::ClearQueue()
{
    gSoundMan->StopAllSounds();
    gSoundMan->ClearSoundQueue();
}

std::vector<int> SoundFixture::DrainQueue()
{
    size_t before = Played().size();
    // The step limit keeps a queue that never empties from hanging the test: 1000 steps of 32 ms
    // are 32 seconds of the host's clock.
    for (int step = 0; step < 1000 && gSoundMan->m_queue[0] != kSoundQueueEnd; ++step) {
        HostSleep(32);
        gSoundMan->UpdateSoundQueue();
    }
    std::vector<int> ids = PlayedIds();
    // The log is not cleared, so earlier voices are skipped by count: with 2 before and {5, 6, 7}
    // now, the result is {7}.
    return std::vector<int>(ids.begin() + long(before), ids.end());
}

std::vector<uint8_t> SoundFixture::ToneWave(float seconds, uint32_t rate, int bits, int channels, float amplitude)
{
    kit::WaveWriter wave(bits, channels, rate);
    std::vector<int16_t> tone = kit::Tone(rate, seconds, 440.0f, amplitude);
    // Stereo carries the same tone on both sides.
    wave.SetSamples(channels == 2 ? kit::Stereo(tone, tone) : tone);
    return wave.Build().Data();
}

bool ReadCapturedMix(const std::string& path, std::vector<int16_t>* samples)
{
    samples->clear();
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    fclose(f);
    auto u16 = [&bytes](size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    // Accepts only the plain 44-byte header with the data chunk directly after the format. The
    // length test comes first because the readers above do not check bounds. Two stereo frames are
    // 8 data bytes, so the file has 52, offset 40 holds 8 and offset 4 holds 44.
    if (bytes.size() < 44 || memcmp(bytes.data(), "RIFF", 4) != 0 || memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0 ||
        u16(20) != 1 || u16(22) != 2 || u32(24) != 44100 || u16(34) != 16 || memcmp(bytes.data() + 36, "data", 4) != 0 ||
        u32(40) != bytes.size() - 44 || u32(4) != bytes.size() - 8)
        return false;
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        samples->push_back(int16_t(u16(at)));
    return true;
}

int PeakOf(const std::vector<int16_t>& mix, int channel, size_t first, size_t last)
{
    int peak = 0;
    // Frame i lies at 2 * i, left then right, so the right sample of frame 3 is mix[7]. A range
    // past the end is cut short, and an empty one gives 0.
    for (size_t i = first; i < last && 2 * i + 1 < mix.size(); ++i) {
        int v = mix[2 * i + size_t(channel)];
        // Worked out as int, so -32768 gives 32768 without overflow.
        peak = std::max(peak, v < 0 ? -v : v);
    }
    return peak;
}
