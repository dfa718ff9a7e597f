// The music device over a folder of track files on the null audio device: opening, the
// disc's status items, the play requests it refuses, and the notification each way a play
// ends posts.
#include "host/hostmusic.h"

#include "content/kitfile.h"
#include "host/hostaudio.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "support/mediafixture.h"
#include "support/process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

class HostMusicTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named but not yet made, so a test sees no disc until it writes tracks.
        HostSetMusicFolder(m_dir.File("music").c_str());
        // Empties the message queue, so notifications left by an earlier test are not counted in
        // this one.
        Notices();
        // The music device opens only while a sound device exists.
        ASSERT_EQ(HostCreateAudio(HostAudioDriver::Null, &m_audio), HOST_S_OK);
    }
    void TearDown() override
    {
        // Zero means no open device, so a test that closes its own must set m_device to 0. The
        // music device closes before the sound device it plays on is released.
        if (m_device)
            HostMusicClose(m_device);
        HostReleaseAudio(m_audio);
        HostSetMusicFolder(nullptr);
        Notices();
    }
    void Open() { ASSERT_EQ(HostMusicOpen("cdaudio", &m_device), 0u); }
    uint32_t Status(HostMusicItem item, uint32_t track = 0)
    {
        uint32_t value = 0;
        EXPECT_EQ(HostMusicStatus(m_device, item, track, &value), 0u);
        return value;
    }
    // The notify flags posted since the last call, the clock run on by ms first.
    static std::vector<uintptr_t> Notices(uint32_t ms = 0)
    {
        if (ms)
            HostSleep(ms);
        std::vector<uintptr_t> flags;
        HostMsg msg;
        // Takes every message off the queue and keeps only the music notifications; others are
        // discarded.
        while (HostPeekMessage(&msg, PM_REMOVE))
            if (msg.message == MM_MCINOTIFY)
                flags.push_back(msg.wParam);
        return flags;
    }

    TempDir m_dir;
    HostAudio* m_audio = nullptr;
    uint32_t m_device = 0;
};

TEST_F(HostMusicTest, OneCdAudioDeviceOpensWhileASoundDeviceIs)
{
    // Starts at 7 to show that a refused open sets the id to 0.
    uint32_t device = 7;
    EXPECT_EQ(HostMusicOpen("waveaudio", &device), HOST_MUSIC_ERR_BAD_TYPE);
    EXPECT_EQ(device, 0u);
    Open();
    uint32_t type = 0;
    EXPECT_EQ(HostMusicDeviceType(m_device, &type), 0u);
    EXPECT_EQ(type, HOST_MUSIC_DEVICE_CDAUDIO);
    // The type name is matched without regard to case: this spelling is refused as in use, not as
    // a bad type.
    EXPECT_EQ(HostMusicOpen("CDAudio", &device), HOST_MUSIC_ERR_IN_USE);
    EXPECT_EQ(HostMusicClose(m_device), 0u);
    EXPECT_EQ(HostMusicClose(m_device), HOST_MUSIC_ERR_BAD_DEVICE);
    HostReleaseAudio(m_audio);
    // Keeps TearDown from releasing the sound device again.
    m_audio = nullptr;
    EXPECT_EQ(HostMusicOpen("cdaudio", &device), HOST_MUSIC_ERR_NO_SOUND);
    m_device = 0;
    char text[128];
    EXPECT_TRUE(HostMusicErrorText(HOST_MUSIC_ERR_DATA_TRACK, text, sizeof text));
    EXPECT_FALSE(HostMusicErrorText(1, text, sizeof text));
}

TEST_F(HostMusicTest, TheDiscIsTheFolderItsTracksTheFilesAndTheirLengths)
{
    Open();
    EXPECT_EQ(Status(HostMusicItem::MediaPresent), 0u);
    EXPECT_EQ(Status(HostMusicItem::Mode), HOST_MUSIC_MODE_NOT_READY);
    uint32_t value = 0;
    EXPECT_EQ(HostMusicStatus(m_device, HostMusicItem::TrackCount, 0, &value), HOST_MUSIC_ERR_NOT_READY);
    // The position in the list is the track number and 0 writes no file, so this makes track 2 of
    // 7.5 seconds and track 4 of 61.
    ASSERT_TRUE(WriteTestTracks(m_dir.File("music"), {0, 0, 7.5f, 0, 61.0f}));
    // A file that is not sound still counts towards the number of tracks, here 5, but its type is
    // other, like the gaps at 1 and 3.
    ASSERT_TRUE(kit::WriteTextFile(m_dir.File("music/track05.flac"), "not a sound"));
    EXPECT_EQ(Status(HostMusicItem::MediaPresent), 1u);
    EXPECT_EQ(Status(HostMusicItem::Ready), 1u);
    EXPECT_EQ(Status(HostMusicItem::Mode), HOST_MUSIC_MODE_STOPPED);
    EXPECT_EQ(Status(HostMusicItem::TrackCount), 5u);
    const uint32_t types[] = {HOST_MUSIC_TRACK_OTHER, HOST_MUSIC_TRACK_AUDIO, HOST_MUSIC_TRACK_OTHER,
                              HOST_MUSIC_TRACK_AUDIO, HOST_MUSIC_TRACK_OTHER};
    for (uint32_t n = 1; n <= 5; ++n) {
        EXPECT_EQ(Status(HostMusicItem::TrackType, n), types[n - 1]) << n;
    }
    // Minutes, seconds and 75ths of a second.
    EXPECT_EQ(Status(HostMusicItem::TrackLength, 2), 0u | 7u << 8 | 37u << 16);
    // Minutes are in the low byte, seconds in the next and frames in the third: 61 seconds is 1
    // and 1. In track 2 the half second is 37.5 frames, cut down to 37.
    EXPECT_EQ(Status(HostMusicItem::TrackLength, 4), 1u | 1u << 8);
    EXPECT_EQ(HostMusicStatus(m_device, HostMusicItem::TrackType, 6, &value), HOST_MUSIC_ERR_OUT_OF_RANGE);
    EXPECT_EQ(HostMusicStatus(m_device, HostMusicItem::TrackType, 0, &value), HOST_MUSIC_ERR_OUT_OF_RANGE);
    // Taken away, the disc is gone at the next look.
    std::filesystem::rename(m_dir.File("music"), m_dir.File("elsewhere"));
    EXPECT_EQ(Status(HostMusicItem::MediaPresent), 0u);
}

TEST_F(HostMusicTest, APlayFromADataTrackOrOutsideTheDiscIsRefused)
{
    Open();
    EXPECT_EQ(HostMusicPlay(m_device, 1, 0, nullptr), HOST_MUSIC_ERR_NOT_READY);
    ASSERT_TRUE(WriteTestTracks(m_dir.File("music"), {0, 0, 1.0f, 1.0f}));
    // With the disc seen, the refusals below come from their track numbers and not from a device
    // that is not ready.
    ASSERT_EQ(Status(HostMusicItem::MediaPresent), 1u);
    EXPECT_EQ(HostMusicPlay(m_device, 1, 2, nullptr), HOST_MUSIC_ERR_DATA_TRACK);
    EXPECT_EQ(HostMusicPlay(m_device, 4, 0, nullptr), HOST_MUSIC_ERR_OUT_OF_RANGE);
    // The end is the track to stop before, so it must lie after the start. With three tracks it
    // can be at most 4, which refuses the 5 below.
    EXPECT_EQ(HostMusicPlay(m_device, 3, 3, nullptr), HOST_MUSIC_ERR_OUT_OF_RANGE);
    EXPECT_EQ(HostMusicPlay(m_device, 2, 5, nullptr), HOST_MUSIC_ERR_OUT_OF_RANGE);
    EXPECT_EQ(HostMusicPlay(m_device + 1, 2, 0, nullptr), HOST_MUSIC_ERR_BAD_DEVICE);
    EXPECT_EQ(Status(HostMusicItem::Mode), HOST_MUSIC_MODE_STOPPED);
    // A refused play posts nothing, not even an aborted notification.
    EXPECT_TRUE(Notices(100).empty());
}

TEST_F(HostMusicTest, EachWayAPlayEndsPostsItsNotification)
{
    Open();
    ASSERT_TRUE(WriteTestTracks(m_dir.File("music"), {0, 1.0f, 1.0f}));
    ASSERT_EQ(Status(HostMusicItem::MediaPresent), 1u);
    // Through the end: successful, once.
    ASSERT_EQ(HostMusicPlay(m_device, 1, 0, nullptr), 0u);
    EXPECT_EQ(Status(HostMusicItem::Mode), HOST_MUSIC_MODE_PLAYING);
    // Tracks 1 and 2 last two seconds together: nothing at 1900 ms, and the notification by 2100.
    EXPECT_TRUE(Notices(1900).empty());
    EXPECT_EQ(Notices(200), std::vector<uintptr_t>{HOST_MUSIC_NOTIFY_SUCCESSFUL});
    EXPECT_EQ(Status(HostMusicItem::Mode), HOST_MUSIC_MODE_STOPPED);
    EXPECT_TRUE(Notices(500).empty());
    // To the next track's start: one second.
    ASSERT_EQ(HostMusicPlay(m_device, 1, 2, nullptr), 0u);
    EXPECT_TRUE(Notices(900).empty());
    EXPECT_EQ(Notices(200), std::vector<uintptr_t>{HOST_MUSIC_NOTIFY_SUCCESSFUL});
    // Another play takes its place: superseded; a stop: aborted; a close: nothing.
    ASSERT_EQ(HostMusicPlay(m_device, 1, 0, nullptr), 0u);
    ASSERT_EQ(HostMusicPlay(m_device, 2, 0, nullptr), 0u);
    // The wait is far shorter than track 2, so the one notification belongs to the play that was
    // replaced.
    EXPECT_EQ(Notices(100), std::vector<uintptr_t>{HOST_MUSIC_NOTIFY_SUPERSEDED});
    EXPECT_EQ(HostMusicStop(m_device), 0u);
    // No time passes here: the stop itself has posted the notification by the time it returns.
    EXPECT_EQ(Notices(), std::vector<uintptr_t>{HOST_MUSIC_NOTIFY_ABORTED});
    ASSERT_EQ(HostMusicPlay(m_device, 1, 0, nullptr), 0u);
    EXPECT_EQ(HostMusicClose(m_device), 0u);
    m_device = 0;
    // Three seconds is longer than the two the closed play had left, so a late notification of its
    // end would show up.
    EXPECT_TRUE(Notices(3000).empty());
}

}  // namespace
