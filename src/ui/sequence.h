// Sprite sequences: animated sprites with up to eight view angles. The frames come from a
// packed ".sqc" file ("sprites\<name>.sqc", from the archives or the disk) or, when there
// is none that fits, from numbered frame bitmaps ("sprites\<name><angle>_<frame>.bmp"),
// which are then written back as the ".sqc". Frames are shared by name between all
// sequences that use them, with a reference count.
//
// ".sqc", little-endian: frame width, frame height, stored frame count
// ((angle count / 2 + 1) x frame count), bytes per frame ((width rounded up to 4) x
// height), all u32; then the frames, bottom-up 8-bit rows, angle 0 frames 0..n-1, angle 1
// frames 0..n-1, ... up to angle count / 2. The angles above angle count / 2 show the
// frames of angle (angle count - a) mirrored. A file whose header does not match the
// sequence's counts, or that is shorter than its header says, is not used.
#pragma once
#include "platform/newnew.h"

#include <cstdint>

class Billboard;
struct NamedBitmap;

constexpr uint8_t kSequenceLoop = 0x01;
constexpr uint8_t kSequenceHold = 0x02;
constexpr uint8_t kSequenceFlares = 0x04;
constexpr uint8_t kSequenceGrowingFlares = 0x08;

constexpr uint32_t kSequenceHeaderSize = 16;
constexpr int kExitSpriteFolder = int(0xdeadbeef);
constexpr int kExitSpriteFrame = 0x200f1;

struct SequenceDesc {
    const char* name;
    uint16_t frameCount;
    uint16_t angleCount;
    int32_t rate;
    float size;
    uint8_t flags;
};

// One loaded frame set, shared by the sequences of that name.
struct SequenceFrames {
    SequenceFrames* next;
    char* name;
    uint16_t frameCount;
    uint16_t angleCount;
    int32_t frameWidth;
    int32_t frameHeight;
    int32_t refCount;
    NamedBitmap** flareTable;   // one flare picture per frame, or null
    uint8_t** frameTable;       // angle count x frame count
    uint8_t* frameData;
};

extern SequenceFrames* gSequenceFrames;   // newest first

class Sequence : public PoolObject {
public:
    Sequence(const char* name, uint16_t frameCount, uint16_t angleCount, int32_t rate, float size, uint8_t flags);
    explicit Sequence(const SequenceDesc& desc);
    ~Sequence();
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    static Sequence* InitFromName(const char* name, uint16_t frameCount, uint16_t angleCount, int32_t rate, float size,
                                  uint8_t flags);
    static Sequence* InitFromDesc(const SequenceDesc& desc);

    // Sets the billboard's picture for the heading (2048 a turn) and the time; speed 0
    // means the sequence's own. 0 when a non-looping, non-holding animation is over.
    int DrawFrame(Billboard* billboard, uint16_t heading, uint32_t time, float speed);

    // Frame f of angle a (mirrored angles give the frames they show); null outside the table.
    const uint8_t* Frame(int angle, int frame) const;

    uint8_t** m_ppFrames = nullptr;
    uint16_t m_frameCount = 0;
    uint16_t m_angleCount = 1;
    int32_t m_rate = 0;
    int32_t m_frameWidth = 0;
    int32_t m_frameHeight = 0;
    float m_drawnHeight = 0.0f;     // size / width x height
    float m_size = 0.0f;            // also the flare peak
    float m_frameSpeed = 0.0f;      // frame count / rate
    uint16_t m_angleShift = 11;
    uint16_t m_angleOffset = 0;
    uint8_t m_flags = 0;
    NamedBitmap** m_ppFlares = nullptr;
    uint8_t* m_pFrameData = nullptr;
    char* m_pName = nullptr;

private:
    void Init(const char* name, uint16_t frameCount, uint16_t angleCount, int32_t rate, float size, uint8_t flags);
    void LoadFrames();
    bool ReadPacked(uint8_t** frames);
    void BuildFromBitmaps(uint8_t** frames);
};
