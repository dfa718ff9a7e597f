// Fuzz target: the streamed sounds' reader, WaveStreamReader::OpenAt, over the input as an
// archive entry (its 12-byte header first, then the wave). The entry is opened once at its
// true size and once claiming more than the file holds; the data it finds is read whole in
// pieces, then again from a point in its middle after a seek, and never reaches past the
// entry or the file.
#include "fuzz/fuzz.h"

#include "content/wavewriter.h"
#include "platform/archive.h"
#include "sound/soundstream.h"

namespace {

constexpr uint32_t kBeyondTheFile = 4096;

uint64_t ReadRest(WaveStreamReader& reader)
{
    uint8_t piece[700];
    uint64_t total = 0;
    for (;;) {
        uint32_t count = 0;
        FuzzCheck(reader.Read(piece, sizeof piece, &count) == 1);
        FuzzCheck(count <= sizeof piece);
        if (count == 0)
            return total;
        total += count;
        FuzzCheck(total <= reader.m_nDataLength);
    }
}

void Stream(const uint8_t* data, size_t size, uint32_t entrySize)
{
    FuzzFile file(data, size);
    WaveStreamReader reader;
    HostWaveFormat* format = reader.OpenAt(file, 0, entrySize, "fuzz.wav");
    if (!format) {
        FuzzCheck(reader.m_nDataLength == 0 && reader.m_nRemaining == 0);
        return;
    }
    FuzzCheck(format == &reader.m_format);
    const uint64_t entryEnd = uint64_t(kArchiveHeaderSize) + entrySize;
    FuzzCheck(reader.m_nDataStart >= kArchiveHeaderSize + 20);
    FuzzCheck(uint64_t(reader.m_nDataStart) + reader.m_nDataLength <= entryEnd);
    const bool inFile = uint64_t(reader.m_nDataStart) + reader.m_nDataLength <= size;
    reader.Rewind();
    uint64_t whole = ReadRest(reader);
    FuzzCheck(whole <= size);
    if (inFile)
        FuzzCheck(whole == reader.m_nDataLength);
    const uint32_t half = reader.m_nDataLength / 2;
    reader.Rewind();
    reader.Seek(reader.m_nDataStart + half);
    uint64_t rest = ReadRest(reader);
    if (inFile)
        FuzzCheck(rest == reader.m_nDataLength - half);
    reader.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t entrySize = size > kArchiveHeaderSize ? uint32_t(size - kArchiveHeaderSize) : 0;
    Stream(data, size, entrySize);
    Stream(data, size, entrySize + kBeyondTheFile);
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    // The entry header is skipped unread: any 12 bytes in front of the wave.
    seeds.AddDemoArchiveEntries(".wav", 64 * 1024, FuzzBytes(kArchiveHeaderSize, 0));
    auto entry = [](const FuzzBytes& wave) { return FuzzJoined(FuzzBytes(kArchiveHeaderSize, 0), wave); };
    kit::WaveWriter music(8, 1, 11025);
    music.SetSamples(kit::Sweep(11025, 0.05f, 200.0f, 800.0f, 0.5f));
    seeds.Add("music.entry", entry(music.Build().Data()));
    kit::WaveWriter chunks(16, 2, 22050);
    chunks.AddChunk("LIST", {1, 2, 3, 4, 5});
    chunks.SetSamples(kit::Stereo(kit::Tone(22050, 0.01f, 300.0f, 0.3f), kit::Tone(22050, 0.01f, 500.0f, 0.3f)));
    seeds.Add("stereo_with_a_chunk.entry", entry(chunks.Build().Data()));
}
