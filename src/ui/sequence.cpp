// Sprite sequences: the shared frame sets, ".sqc" reading with its checks, building from
// frame bitmaps and writing the ".sqc", flare pictures per frame, and frame choice.
#include "ui/sequence.h"

#include "host/hostfile.h"
#include "host/hostsys.h"
#include "host/hostwindow.h"
#include "platform/archive.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/newnew.h"
#include "render/billboard.h"
#include "render/graphicsoptions.h"
#include "ui/flare.h"
#include "ui/image.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Animated sprites seen from several angles are loaded here and put on billboards. Sequences of
// one name share a reference-counted frame set in the list that starts at this pointer.
// Construction goes through Init to LoadFrames, which joins a listed set or fills a new one, first
// from the packed cache, else from single bitmaps, from which it also tries to write the cache
// anew. After that, DrawFrame turns a heading and a time into an index in the frame table. The
// destructor gives the reference back, and the last holder frees the set.
SequenceFrames* gSequenceFrames = nullptr;

namespace {

constexpr size_t kPathSize = 260;

// Assembles the value lowest byte first, so the result depends neither on the machine's byte order
// nor on the alignment of p.
uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The inverse of GetU32: 320 is stored as the bytes 64, 1, 0, 0.
void PutU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// A null name still gets a pool string, so callers can take a null result to mean that the copy
// failed.
char* CopyName(const char* name)
{
    return PoolCopyString(name ? name : "");
}

// Why the packed file of the sequence being loaded was not taken ("" when it was, or when
// there is none).
char sPackedProblem[400] = "";

// Missing sprite content ends the program with its exit code, after saying which file and
// what is wrong with it.
[[noreturn]] void EndForSpriteContent(const char* debugText, const char* file, const char* problem, int code)
{
    DebugLog("%s", debugText);
    EndForContentError(code, "Tessarok 2", "Sprite content missing: %s\n%s", file, problem);
}

// The name alone is the key, compared case-sensitively; frame and angle counts play no part, so a
// caller must take the counts of the set it finds.
SequenceFrames* FindFrames(const char* name)
{
    for (SequenceFrames* s = gSequenceFrames; s; s = s->next)
        if (strcmp(s->name, name) == 0)
            return s;
    return nullptr;
}

// A full turn is 2048 heading units. The shift divides it into equal sectors and the offset is
// half a sector, which centres angle 0 on heading 0. With 8 angles a sector is 256 units, so
// headings 1920 to 2047 and 0 to 127 all give angle 0.
void AngleMapping(uint16_t angleCount, uint16_t* shift, uint16_t* offset)
{
    switch (angleCount) {
    case 2: *shift = 10; *offset = 512; break;
    case 4: *shift = 9; *offset = 256; break;
    case 8: *shift = 8; *offset = 128; break;
    default: *shift = 11; *offset = 0; break;   // one angle (and any count that is not 2, 4 or 8)
    }
}

}  // namespace

Sequence::Sequence(const char* name, uint16_t frameCount, uint16_t angleCount, int32_t rate, float size, uint8_t flags)
{
    Init(name, frameCount, angleCount, rate, size, flags);
}

Sequence::Sequence(const SequenceDesc& desc)
{
    Init(desc.name, desc.frameCount, desc.angleCount, desc.rate, desc.size, desc.flags);
}

Sequence* Sequence::InitFromName(const char* name, uint16_t frameCount, uint16_t angleCount, int32_t rate, float size,
                                 uint8_t flags)
{
    return new Sequence(name, frameCount, angleCount, rate, size, flags);
}

Sequence* Sequence::InitFromDesc(const SequenceDesc& desc) { return new Sequence(desc); }

void Sequence::Init(const char* name, uint16_t frameCount, uint16_t angleCount, int32_t rate, float size, uint8_t flags)
{
    m_frameCount = frameCount;
    // At least one angle is needed, since the count multiplies the size of the frame table.
    m_angleCount = angleCount ? angleCount : 1;
    m_rate = rate;
    m_size = size;
    m_flags = flags;
    // Must come before LoadFrames, which decides from these flags whether to build a flare table.
    if (!GetGraphicsOption(kGraphicsOptionFlares))
        m_flags &= uint8_t(~(kSequenceFlares | kSequenceGrowingFlares));
    m_pName = CopyName(name);
    if (m_pName)
        LoadFrames();
}

// Leaves early with the shared set's tables when the name is already listed. Otherwise it builds
// the tables and lists them as a new set with one reference, from which point the set owns them
// and not this object.
void Sequence::LoadFrames()
{
    AngleMapping(m_angleCount, &m_angleShift, &m_angleOffset);
    // Frames per unit of time: m_rate is the length of the whole run, so 10 frames at a rate of
    // 500 give 0.02. A rate of zero or less gives a speed of 0, which stays on the first frame.
    m_frameSpeed = m_rate > 0 ? float(m_frameCount) / float(m_rate) : 0.0f;

    if (SequenceFrames* shared = FindFrames(m_pName)) {
        m_ppFrames = shared->frameTable;
        m_ppFlares = shared->flareTable;
        m_pFrameData = shared->frameData;
        m_frameWidth = shared->frameWidth;
        m_frameHeight = shared->frameHeight;
        m_frameCount = shared->frameCount;
        m_angleCount = shared->angleCount;
        // The angles index the shared table, so they follow its count.
        AngleMapping(m_angleCount, &m_angleShift, &m_angleOffset);
        // Each sequence that joins counts once; the destructor takes exactly this one back.
        ++shared->refCount;
        // m_size is the drawn width, and the height follows the picture's proportions: size 2 with
        // frames of 64 x 96 gives 3. It is worked out per sequence because the size is not part of
        // the shared set.
        m_drawnHeight = m_frameWidth ? m_size / float(m_frameWidth) * float(m_frameHeight) : 0.0f;
        return;
    }

    // One pointer per angle and frame, all frames of angle 0 first. Mirrored angles have entries
    // too, though they point at pixels stored once.
    size_t entries = size_t(m_angleCount) * m_frameCount;
    m_ppFrames = static_cast<uint8_t**>(PoolAlloc((entries ? entries : 1) * sizeof(uint8_t*)));
    if (!m_ppFrames)
        return;
    // Cleared so that Frame returns null, not a stray pointer, if no pixel data can be allocated
    // later.
    memset(m_ppFrames, 0, (entries ? entries : 1) * sizeof(uint8_t*));
    if (!ReadPacked(m_ppFrames))
        BuildFromBitmaps(m_ppFrames);
    m_drawnHeight = m_frameWidth ? m_size / float(m_frameWidth) * float(m_frameHeight) : 0.0f;

    if ((m_flags & kSequenceFlares) && m_frameCount) {
        m_ppFlares = static_cast<NamedBitmap**>(PoolAlloc(m_frameCount * sizeof(NamedBitmap*)));
        for (int i = 1; m_ppFlares && i <= m_frameCount; ++i) {
            if (m_flags & kSequenceGrowingFlares) {
                // The scale rises evenly to full size on the last frame: with 10 frames the first
                // gets 0.37, the fifth 0.65 and the tenth 1.0.
                float s = 0.3f + 0.7f * float(i) / float(m_frameCount);
                m_ppFlares[i - 1] = GetFlareBitmap(m_frameWidth, m_frameHeight, int32_t(float(m_frameWidth) * s), m_size * s);
            } else {
                m_ppFlares[i - 1] = GetFlareBitmap(m_frameWidth, m_frameHeight, m_frameWidth, m_size);
            }
        }
    }

    SequenceFrames* shared = static_cast<SequenceFrames*>(PoolAlloc(sizeof(SequenceFrames)));
    char* name = CopyName(m_pName);
    // Without a list entry the sequence stays usable and keeps its tables to itself; the
    // destructor has a branch for that.
    if (!shared || !name) {
        PoolFree(shared);
        PoolFree(name);
        return;
    }
    *shared = {gSequenceFrames, name, m_frameCount, m_angleCount, m_frameWidth, m_frameHeight, 1,
               m_ppFlares,      m_ppFrames, m_pFrameData};
    gSequenceFrames = shared;
}

// Fills the table and returns true only if the file matches the wanted angle and frame counts. On
// false, the table is untouched and BuildFromBitmaps can start afresh. A missing file leaves no
// problem text, while a rejected one is described for a later error message.
bool Sequence::ReadPacked(uint8_t** frames)
{
    char path[kPathSize];
    snprintf(path, sizeof path, "sprites\\%s.sqc", m_pName);
    sPackedProblem[0] = '\0';
    uint32_t size = 0;
    uint8_t* file = LoadGameFile(path, &size, 0);
    if (!file)
        return false;
    // Only the angles from 0 to half the count are stored, the rest being their mirror images: 8
    // angles of 10 frames need 5 * 10 = 50 pictures.
    uint32_t stored = uint32_t(m_angleCount / 2 + 1) * m_frameCount;
    bool ok = size >= kSequenceHeaderSize;
    uint32_t width = 0, height = 0, count = 0, frameBytes = 0;
    if (ok) {
        width = GetU32(file);
        height = GetU32(file + 4);
        count = GetU32(file + 8);
        frameBytes = GetU32(file + 12);
        // Rows are padded to a multiple of 4 bytes, so 5 x 3 pixels take 8 * 3 = 24 bytes. The
        // size limits keep width + 3 from wrapping, and the products are taken in 64 bits so that
        // a huge count cannot wrap round and pass. Subtracting the header size is sound because
        // the size was checked first.
        ok = width > 0 && height > 0 && width <= 0x10000 && height <= 0x10000 && count == stored &&
             uint64_t(frameBytes) == uint64_t((width + 3) & ~3u) * height &&
             uint64_t(size) - kSequenceHeaderSize >= uint64_t(count) * frameBytes;
    }
    if (!ok) {
        DebugLog("Sequence file %s does not fit the sequence; building it from its frames\n", path);
        char source[kPathSize + 32];
        DescribeGameFile(path, source, sizeof source);
        if (size < kSequenceHeaderSize)
            snprintf(sPackedProblem, sizeof sPackedProblem, "%s is cut short at byte %u: its header takes %u bytes",
                     source, unsigned(size), unsigned(kSequenceHeaderSize));
        else
            snprintf(sPackedProblem, sizeof sPackedProblem,
                     "%s does not fit the sequence: it holds %u frames of %u x %u in %u bytes, the sequence needs %u",
                     source, unsigned(count), unsigned(width), unsigned(height), unsigned(size), unsigned(stored));
        NoteContentOnce(path, "%s; it is built from its frames", sPackedProblem);
        PoolFree(file);
        return false;
    }
    size_t dataSize = size_t(count) * frameBytes;
    m_pFrameData = static_cast<uint8_t*>(PoolAlloc(dataSize ? dataSize : 1));
    if (!m_pFrameData) {
        PoolFree(file);
        return false;
    }
    memcpy(m_pFrameData, file + kSequenceHeaderSize, dataSize);
    PoolFree(file);
    m_frameWidth = int32_t(width);
    m_frameHeight = int32_t(height);
    for (int a = 0; a < m_angleCount; ++a) {
        // Angles past the half-turn borrow the picture from the other side: of 8 angles, 5, 6 and
        // 7 use 3, 2 and 1. DrawFrame must flip just these, so its mirror test has to agree with
        // this line.
        int from = a <= m_angleCount / 2 ? a : m_angleCount - a;
        for (int f = 0; f < m_frameCount; ++f)
            frames[a * m_frameCount + f] = m_pFrameData + size_t(from * m_frameCount + f) * frameBytes;
    }
    return true;
}

// Needs the bitmap of each stored angle and frame, and ends the program if one cannot be loaded.
// Failing to write the cache is only noted, since the frames in memory are complete without it.
void Sequence::BuildFromBitmaps(uint8_t** frames)
{
    char path[kPathSize];
    // Only this one error is fatal; with any other result, such as the folder being there already,
    // the work goes on.
    if (HostMkdir("sprites") == HOST_ERROR_PATH_NOT_FOUND) {
        char text[kPathSize + 128];
        snprintf(text, sizeof text,
                 "Error creating sequence %s from frames in function Sequence::Sequence couldn't create directory\n",
                 m_pName);
        char problem[160];
        snprintf(problem, sizeof problem, "the folder cannot be created (%s)", strerror(errno));
        EndForSpriteContent(text, "sprites", problem, kExitSpriteFolder);
    }
    char cachePath[kPathSize];
    snprintf(cachePath, sizeof cachePath, "sprites\\%s.sqc", m_pName);
    FILE* out = HostFopen(cachePath, "wb+");
    uint8_t header[kSequenceHeaderSize] = {};
    // The zeroed header reserves the space before the pixels. Until it is replaced, its width of 0
    // makes ReadPacked refuse the file.
    bool writing = out && fwrite(header, 1, sizeof header, out) == sizeof header;

    int storedAngles = m_angleCount / 2 + 1;
    size_t stored = size_t(storedAngles) * m_frameCount;
    std::vector<BitmapImage> images(stored);
    for (int a = 0; a < storedAngles; ++a)
        for (int f = 0; f < m_frameCount; ++f) {
            // Angles are numbered from 1 and frames from 0 in the file names, so angle index 2,
            // frame 12 ends in "03_0012.bmp".
            snprintf(path, sizeof path, "sprites\\%s%02d_%04d.bmp", m_pName, a + 1, f);
            if (!LoadBitmapImage(&images[a * m_frameCount + f], path)) {
                char text[kPathSize + 64];
                snprintf(text, sizeof text, "Error loading bitmap %s in function Sequence::Sequence\n", path);
                char problem[sizeof sPackedProblem + 1200];
                // Joins both causes, because the bitmap was needed only after the packed file was
                // missing or refused.
                snprintf(problem, sizeof problem, "%s%s%s", GameFileProblem(), sPackedProblem[0] ? "; " : "",
                         sPackedProblem);
                EndForSpriteContent(text, path, problem, kExitSpriteFrame);
            }
        }

    // The frame size is that of the last bitmap; every frame takes a slot of that size.
    if (stored) {
        const BitmapImage& last = images[stored - 1];
        m_frameWidth = last.width;
        m_frameHeight = last.height;
    }
    size_t frameBytes = size_t((uint32_t(m_frameWidth) + 3) & ~3u) * size_t(m_frameHeight);
    size_t dataSize = stored * frameBytes;
    m_pFrameData = static_cast<uint8_t*>(PoolAlloc(dataSize ? dataSize : 1));
    if (m_pFrameData) {
        // Clearing first leaves zeros in the rest of the slot when a bitmap has fewer bytes than
        // the slot; the copy below cuts off one that has more.
        memset(m_pFrameData, 0, dataSize);
        for (size_t i = 0; i < stored; ++i) {
            size_t own = size_t(images[i].pitch) * size_t(images[i].height);
            memcpy(m_pFrameData + i * frameBytes, images[i].pixels, own < frameBytes ? own : frameBytes);
        }
        for (int a = 0; a < m_angleCount; ++a) {
            int from = a <= m_angleCount / 2 ? a : m_angleCount - a;
            for (int f = 0; f < m_frameCount; ++f)
                frames[a * m_frameCount + f] = m_pFrameData + size_t(from * m_frameCount + f) * frameBytes;
        }
        writing = writing && fwrite(m_pFrameData, 1, dataSize, out) == dataSize;
    } else {
        writing = false;
    }
    for (size_t i = 0; i < stored; ++i)
        PoolFree(images[i].pixels);

    // The real header goes in last, so that a cache file cut short is never taken.
    if (writing) {
        PutU32(header, uint32_t(m_frameWidth));
        PutU32(header + 4, uint32_t(m_frameHeight));
        PutU32(header + 8, uint32_t(stored));
        PutU32(header + 12, uint32_t(frameBytes));
        writing = fseek(out, 0, SEEK_SET) == 0 && fwrite(header, 1, sizeof header, out) == sizeof header;
    }
    // Closing can still fail on buffered data, so its result counts towards whether the cache was
    // written.
    if (out && fclose(out) != 0)
        writing = false;
    if (!writing) {
        DebugLog("Could not write the sequence cache %s\n", cachePath);
        NoteContentOnce("sprites", "The sprite cache %s cannot be written; its frames are read again at every start",
                        cachePath);
    }
}

// Walks the address of each link rather than the entries, so the first entry is unlinked in the
// same way as a later one. The tables are freed only when the count reaches zero, as other
// sequences may still point at them.
Sequence::~Sequence()
{
    if (m_pName) {
        SequenceFrames** link = &gSequenceFrames;
        while (*link && strcmp((*link)->name, m_pName) != 0)
            link = &(*link)->next;
        if (SequenceFrames* shared = *link) {
            if (--shared->refCount <= 0) {
                *link = shared->next;
                PoolFree(shared->name);
                PoolFree(shared->flareTable);
                PoolFree(shared->frameTable);
                PoolFree(shared->frameData);
                PoolFree(shared);
            }
        } else {
            // Never registered (out of memory): the sequence still owns what it made.
            PoolFree(m_ppFlares);
            PoolFree(m_ppFrames);
            PoolFree(m_pFrameData);
        }
    }
    PoolFree(m_pName);
}

// Returns null for an index out of range or when there is no table. For a mirrored angle it
// returns the unflipped stored picture, so the flipping is left to the caller.
const uint8_t* Sequence::Frame(int angle, int frame) const
{
    if (!m_ppFrames || angle < 0 || angle >= m_angleCount || frame < 0 || frame >= m_frameCount)
        return nullptr;
    return m_ppFrames[angle * m_frameCount + frame];
}

// Returns 1 with the billboard set up, or 0 with it untouched when there is nothing to show, as
// when a sequence that neither loops nor holds has run out.
int Sequence::DrawFrame(Billboard* billboard, uint16_t heading, uint32_t time, float speed)
{
    if (speed == 0.0f)
        speed = m_frameSpeed;
    // The mask wraps the sum to one turn: with 8 angles, heading 1400 gives 1528 >> 8 = 5, and
    // heading 2000 gives 2128, wrapped to 80, so angle 0.
    int angle = ((heading + m_angleOffset) & 0x7ff) >> m_angleShift;
    if (time == 0xFFFFFFFFu)
        time = 0;
    // At the speed of 0.02 from above, time 120 gives 2.4, which is cut to frame 2.
    float position = float(time) * speed;
    // Far past any frame count; keeps the conversion defined.
    int32_t frame = position >= 2147483520.0f ? 2147483520 : position > 0.0f ? int32_t(position) : 0;
    if (!m_ppFrames || m_frameCount == 0 || angle >= m_angleCount)
        return 0;
    // Looping wraps, so frame 12 of 10 shows frame 2, and it takes precedence over holding, which
    // stays on the last frame.
    if (m_flags & kSequenceLoop)
        frame %= m_frameCount;
    else if (frame >= m_frameCount) {
        if (!(m_flags & kSequenceHold))
            return 0;
        frame = m_frameCount - 1;
    }
    billboard->SetBitmap(m_ppFrames[angle * m_frameCount + frame]);
    // The flare table may be missing even with the flag set, as after a failed allocation. The
    // glow is cleared otherwise, so that one set by an earlier call does not linger.
    if ((m_flags & kSequenceFlares) && m_ppFlares)
        billboard->SetOptions(kBillboardGlow, m_ppFlares[frame], nullptr, nullptr);
    else
        billboard->ClearFlags(kBillboardGlow);
    if (m_angleCount >= 2) {
        // True just for the angles that borrowed a picture: with 8 angles, 5 gives 3 < 5 and is
        // flipped, while 4 gives 4 < 4 and is not.
        if (m_angleCount - angle < angle)
            billboard->SetOptions(kBillboardMirror, nullptr, nullptr, nullptr);
        else
            billboard->ClearFlags(kBillboardMirror);
    }
    return 1;
}
