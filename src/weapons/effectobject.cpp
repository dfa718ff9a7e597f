// Effect records: their life in the grid, the active list and the free lists, the frame's
// effect step, and the ground splash.
#include "weapons/effectobject.h"

#include "mission/level.h"
#include "mission/missionloop.h"
#include "render/graphicsoptions.h"
#include "render/terrain.h"
#include "render/terrainheight.h"
#include "render/transform.h"
#include "host/hostsys.h"
#include "sound/soundman.h"
#include "weapons/particleburst.h"
#include "world/objects/proximity.h"
#include "world/objects/worldgrid.h"
#include "world/objects/worldobject.h"

// Keeps effects moving between two kinds of list: the active list, headed by this object and
// stepped once a frame, and a free list hanging from each prototype. Start makes an effect live
// and puts it in the grid, the caller then adds it to the active list, and Recycle undoes both and
// returns it to its prototype. The two lists use separate links, and unlinking keeps the forward
// active link, which lets RunTickObjects carry on after an effect that ended itself.
EffectObject gActiveEffects;

namespace {

constexpr int kGraphicsOptionDebris = 12;
constexpr uint8_t kTerrainWater = 0x10;
constexpr int kLavaEnvironment = 4;
constexpr uint16_t kSplashSound = 31;
constexpr uint16_t kDirtSound = 7;

// The splashes: points falling under gravity, 71 of them for 180 ticks, fading from the
// start colour to the end colour over the steps.
const ParticleBurstDesc kWaterSplash = {1, 0.03f, 0.08f, 0.0f, 0.1f, 0.0f, 360.0f, -90.0f, 0.0f, 71, 180, 198, 202, 30};
const ParticleBurstDesc kLavaSplash = {1, 0.03f, 0.08f, 0.0f, 0.1f, 0.0f, 360.0f, -90.0f, 0.0f, 71, 180, 175, 160, 12};
const ParticleBurstDesc kDirtSplash = {1, 0.03f, 0.08f, 0.0f, 0.1f, 0.0f, 360.0f, -90.0f, 0.0f, 71, 180, 47, 37, 18};

// The burst of a splash cell's kind on the ground under the point, and its sound.
void Splash(uint8_t cellFlags, const Vec3& point, float size, uint16_t sound)
{
    const ParticleBurstDesc* desc;
    float speed;
    if (cellFlags & kTerrainWater) {
        desc = &kWaterSplash;
        speed = 8.0f;
    } else {
        // A splash cell without the water flag is lava or dirt, which only the level's environment
        // can tell.
        desc = gEnvironmentType == kLavaEnvironment ? &kLavaSplash : &kDirtSplash;
        speed = 11.0f;
    }
    // The burst starts at terrain height, whatever height the object itself has.
    Vec3 at = {point.x, GetTerrainHeight(point.x, point.z), point.z};
    // Scales the 15-bit draw to 0 to 2047; a draw of 16384 gives 1024.
    int heading = HostRand() * 2048 >> 15;
    SpawnParticleBurst(at, Vec3{0.0f, speed, 0.0f}, size, desc, heading, 0, 0);
    if (gSoundMan)
        gSoundMan->PlaySoundAt(int16_t(sound), &at, 1.0f, kSoundAttenuate | kSoundPan, 0);
}

// The upper edge is outside: x equal to kWorldSize fails, as does a NaN.
bool InsideWorldXZ(const Vec3& p) { return p.x >= 0.0f && p.x < kWorldSize && p.z >= 0.0f && p.z < kWorldSize; }

}  // namespace

EffectObject::EffectObject(Transform* instance) : m_pInstance(instance) {}

// The clone gets its own instance, because position and rotation are stored in the instance's
// matrix. It starts neither live nor on a free list.
EffectObject::EffectObject(EffectObject* prototype)
    : m_type(prototype->m_type), m_pInstance(prototype->m_pInstance ? prototype->m_pInstance->Clone() : nullptr),
      m_pPrototype(prototype)
{
}

EffectObject::~EffectObject()
{
    gWorldGrid.UnregisterEffect(this);
    UnlinkFromList();
    delete m_pInstance;
}

int EffectObject::Start(const Vec3& position)
{
    // Never registered outside the grid (which would end the program): back to the pool.
    if (!InsideWorldXZ(position)) {
        Recycle();
        return 0;
    }
    m_live = 1;
    m_position = position;
    UpdateTransform(1);
    gWorldGrid.RegisterEffect(this);
    return 1;
}

void EffectObject::Recycle()
{
    m_live = 0;
    gWorldGrid.UnregisterEffect(this);
    UnlinkFromList();
    m_position = {0.0f, 0.0f, 0.0f};
    // Prototypes have no free list to return to. The effect must not be on the list already, as
    // nothing here takes it off first: recycled twice in a row, its next link would point to
    // itself.
    if (m_pPrototype) {
        ObjectRoot* head = m_pPrototype;
        m_prev = head;
        m_next = head->m_next;
        if (head->m_next)
            head->m_next->m_prev = this;
        head->m_next = this;
    }
}

void EffectObject::UpdateTransform(int full)
{
    if (!m_pInstance)
        return;
    float* m = m_pInstance->m_matrix;
    if (full)
        for (int i = 0; i < 12; ++i)
            m[i] = kIdentityMatrix[i];
    m[3] = m_position.x;
    m[7] = m_position.y;
    m[11] = m_position.z;
}

void EffectObject::Draw()
{
    if (m_pInstance)
        m_pInstance->Render();
}

EffectObject* EffectObject::NextLive()
{
    // Also works from an effect that has just been recycled, as its forward link is kept.
    EffectObject* e = m_pListNext;
    while (e && !e->m_live)
        e = e->m_pListNext;
    return e;
}

void EffectObject::AddToList(EffectObject* head)
{
    // New effects go in front, so one added by another effect's tick lies behind the running walk
    // and is first stepped in the next frame.
    m_pListPrev = head;
    m_pListNext = head->m_pListNext;
    if (m_pListNext)
        m_pListNext->m_pListPrev = this;
    head->m_pListNext = this;
}

void EffectObject::UnlinkFromList()
{
    // A null back link means not in the list, which makes a second call do nothing.
    if (!m_pListPrev)
        return;
    m_pListPrev->m_pListNext = m_pListNext;
    if (m_pListNext)
        m_pListNext->m_pListPrev = m_pListPrev;
    m_pListPrev = nullptr;
}

void RunTickObjects(int32_t elapsed)
{
    EffectObject* e = gActiveEffects.m_pListNext;
    if (e && !e->m_live)
        e = e->NextLive();
    while (e) {
        if (e->CatchUp(gPrevFrameTick, elapsed) == 0) {
            int32_t clock = gPrevFrameTick;
            // With the clock at 100 and the last run tick at 103, Tick runs at 100, 101 and 102,
            // stopping early if the effect ends. The clock is then put back to 100 for the next
            // effect.
            while (e->m_live && gPrevFrameTick < gLastRunTick) {
                e->Tick();
                ++gPrevFrameTick;
            }
            gPrevFrameTick = clock;
        }
        e = e->NextLive();
    }
}

void FreeTickObjects()
{
    // The destructor unlinks the effect, so the head moves on with each delete; without that the
    // loop would meet freed memory.
    while (EffectObject* e = gActiveEffects.m_pListNext)
        delete e;
}

void SpawnGroundSplash(uint8_t cellFlags, const WorldObject* object)
{
    if (!GetGraphicsOption(kGraphicsOptionDebris) || !IsNearCamera(*object))
        return;
    const bool water = cellFlags & kTerrainWater;
    // A laser shot keeps the dirt sound even over water, though its burst is still the water one.
    const uint16_t sound = water && object->m_type != kTypeLaserShot ? kSplashSound : kDirtSound;
    Splash(cellFlags, object->m_position, 2.0f * object->m_radius, sound);
}

void SpawnPieceSplash(uint8_t cellFlags, const EffectObject& piece, float artSize)
{
    if (!GetGraphicsOption(kGraphicsOptionDebris) || !IsPointNearCamera(piece.m_position))
        return;
    Splash(cellFlags, piece.m_position, 2.0f * artSize, (cellFlags & kTerrainWater) ? kSplashSound : kDirtSound);
}
