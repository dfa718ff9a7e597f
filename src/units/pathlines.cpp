// Gate lines and checkpoint lines: building them along a path, their registries and their
// saved-game blocks.
#include "units/pathlines.h"

#include "mission/savegame.h"
#include "platform/debuglog.h"
#include "platform/savestream.h"
#include "platform/textutil.h"
#include "render/modelnode.h"
#include "units/checkpoint.h"
#include "units/gate.h"
#include "world/objects/obbank.h"
#include "world/sides/player.h"

#include <climits>

// Lays gates and checkpoint markers along map paths and keeps the lines in two global registries.
// Each constructor walks the path leg by leg, takes objects from the bank at a fixed spacing,
// places them for player slot 0 and pushes them on the line's chain. The save and load functions
// walk those chains through one shared template, so both meet the objects in the same order.
// Loading fills objects that already exist and makes none, so the lines must be built first.
GateLine** gGateLines = nullptr;
int32_t gGateLineCount = 0;
CheckpointLine** gCheckpointLines = nullptr;
int32_t gCheckpointLineCount = 0;

namespace {

template <typename Line>
void FreeLines(Line**& lines, int32_t& count)
{
    // The lines go before the array, which holds the pointers needed to delete them.
    for (int32_t i = 0; i < count; ++i)
        delete lines[i];
    PoolFree(lines);
    lines = nullptr;
    count = 0;
}

// One leg of a path: its direction and length; false (with a debug text) for a leg of
// length 0, which the line skips.
bool LegOf(const char* name, const Vec3& from, const Vec3& to, Vec3* direction, float* length)
{
    Vec3 d;
    VectorSubtract(&d, to, from);
    float l = FloatSqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The negated test also catches a NaN length. On false neither output is written, so callers
    // must skip the leg. A leg of (300, 0, 400) gives length 500 and direction (0.6, 0, 0.8).
    if (!(l > 0.0f)) {
        DebugLog("Path line %s: a leg of length 0 at %f, %f is skipped\n", name, double(from.x), double(from.z));
        return false;
    }
    ScaleVector(direction, 1.0f / l, d);
    *length = l;
    return true;
}

Vec3 PointAlong(const Vec3& from, const Vec3& direction, float t)
{
    return {from.x + t * direction.x, from.y + t * direction.y, from.z + t * direction.z};
}

// Every object of every line in line order and chain order.
template <typename Line, typename Object, typename Each>
void ForEachObject(Line** lines, int32_t count, Object* Line::*first, Object* Object::*next, Each each)
{
    // The next pointer is read after the callback returns, so the callback must not unlink or
    // delete the object.
    for (int32_t i = 0; i < count; ++i)
        if (lines[i])
            for (Object* o = lines[i]->*first; o; o = o->*next)
                each(o);
}

template <typename Line, typename Object>
void SaveLines(SaveStream& stream, Line** lines, int32_t count, Object* Line::*first, Object* Object::*next)
{
    ForEachObject(lines, count, first, next, [&](Object* o) { o->Save(stream); });
}

template <typename Line, typename Object>
int LoadLines(SaveStream& stream, Line** lines, int32_t count, Object* Line::*first, Object* Object::*next,
              const char* what)
{
    // Every object the map made reads its own record, tagged: a save of another map fails on
    // the first record that does not match.
    int ok = 1;
    gLoadingPlayer = gPlayers[0];
    ForEachObject(lines, count, first, next, [&](Object* o) {
        // After the first failure the rest of the walk reads nothing, since the stream no longer
        // lines up with the objects.
        if (ok && !o->Load(stream)) {
            DebugLog("Saved %s: object %u cannot be read\n", what, unsigned(o->m_guid));
            ok = 0;
        }
    });
    gLoadingPlayer = nullptr;
    return ok && !stream.Failed();
}

// An object of the type from the bank for the line named, or null when the bank has none
// left (logged as "<line kind> line <name>: the bank has no more <plural>").
template <class T>
T* TakeLineObject(uint8_t type, int16_t variant, const char* lineKind, const char* name, const char* plural)
{
    auto* o = static_cast<WorldObject*>(TakeObject(type, variant));
    if (o && o->m_type == type)
        return static_cast<T*>(o);
    // An object of another type goes back to the bank, and the caller sees the same null as for an
    // empty bank.
    if (o)
        o->Recycle();
    DebugLog("%s line %s: the bank has no more %s\n", lineKind, name, plural);
    return nullptr;
}

}  // namespace

int32_t CheckpointNumberOf(const char* name)
{
    int64_t number = 0;
    // The name needs at least three characters, as the scan starts past them unchecked. It stops
    // at the first non-digit, so "cp_12b" gives 12.
    for (const char* c = name + 3; *c >= '0' && *c <= '9'; ++c) {
        number = number * 10 + (*c - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the number is;
        // too large a number becomes INT32_MAX.
        if (number > INT32_MAX)
            return INT32_MAX;
    }
    return int32_t(number);
}

GateLine::GateLine(const Vec3* points, int32_t count, const char* name)
{
    CopyString(m_name, name, sizeof m_name);
    Player* owner = gPlayers[0];
    // Without a player in slot 0 this starts true and no leg is walked.
    bool bankEmpty = !owner;
    for (int32_t i = 0; i + 1 < count && !bankEmpty; ++i) {
        Vec3 u;
        float length;
        if (!LegOf(m_name, points[i], points[i + 1], &u, &length))
            continue;
        // Angles run 2048 to a turn, so 512 sets the segment a quarter turn from the leg, and the
        // mask wraps it: 1800 + 512 becomes 264.
        uint16_t heading = uint16_t((Atan2Angle(u.x, u.z) + 512) & 2047);
        // Spacing restarts on each leg and the end point is left out: a leg of 1200 gets gates at
        // 0, 502 and 1004.
        for (float t = 0.0f; t < length; t += kGateSpacing) {
            auto* gate = TakeLineObject<Gate>(kTypeGate, 0, "Gate", m_name, "gates");
            if (!gate) {
                bankEmpty = true;
                break;
            }
            if (!gate->PlaceOnPath(owner->NewGlobalGuid(), PointAlong(points[i], u, t), heading,
                                   i == 0 && t == 0.0f ? 1 : 0))
                continue;
            gate->m_pNextGate = m_pFirstGate;
            m_pFirstGate = gate;
            owner->AddObject(gate);
        }
    }
    // Cells are blocked in a second pass, so no segment of this line is placed after another has
    // blocked its cells.
    for (Gate* g = m_pFirstGate; g; g = g->m_pNextGate)
        g->SetCellsBlocked(1);
}

CheckpointLine::CheckpointLine(const Vec3* points, int32_t count, const char* name)
{
    CopyString(m_name, name, sizeof m_name);
    m_number = CheckpointNumberOf(m_name);
    Player* owner = gPlayers[0];
    bool bankEmpty = !owner;
    for (int32_t i = 0; i + 1 < count && !bankEmpty; ++i) {
        Vec3 u;
        float length;
        if (!LegOf(m_name, points[i], points[i + 1], &u, &length))
            continue;
        int a = Atan2Angle(u.x, u.z);
        for (float t = 0.0f; t < length; t += kCheckpointSpacing) {
            int16_t variant = kCheckpointEndVariant;
            int heading = a + 512;
            // Only markers with neighbours on both sides of the leg are inner ones, and the last
            // faces half a turn from the first. On a leg of 1000, 0 is an end, 412 is inner, and
            // 824 is an end because 1236 passes the length.
            if (t > 0.0f && t + kCheckpointSpacing < length)
                variant = kCheckpointInnerVariant;
            else if (t > 0.0f)
                heading = a + 1536;
            auto* marker = TakeLineObject<Checkpoint>(kTypeCheckpoint, variant, "Checkpoint", m_name, "markers");
            if (!marker) {
                bankEmpty = true;
                break;
            }
            if (!marker->PlaceOnPath(owner->NewGlobalGuid(), PointAlong(points[i], u, t), uint16_t(heading & 2047),
                                     i == 0 && t == 0.0f ? 1 : 0, m_number))
                continue;
            marker->m_pNextMarker = m_pFirstMarker;
            m_pFirstMarker = marker;
            // The lights run along the leg.
            auto* model = static_cast<ModelNode*>(marker->m_pModel);
            ModelNode::StopAnimationsAt(model, kCheckpointLightFrames);
            ModelNode::StartAnimations(model);
            ModelNode::SetAnimationMode(model, 1);
            // Each marker starts its animation at its fraction of the leg, such as 0.412 at 412 of
            // 1000, so the phase advances from marker to marker.
            ModelNode::SetAnimationPosition(model, t / length);
            owner->AddObject(marker);
        }
    }
}

void ResetGateLines()
{
    // Only forgets the array and frees nothing, so lines still registered must go through
    // FreeGateLines instead.
    gGateLines = nullptr;
    gGateLineCount = 0;
}

void ResetCheckpointLines()
{
    gCheckpointLines = nullptr;
    gCheckpointLineCount = 0;
}

void FreeGateLines() { FreeLines(gGateLines, gGateLineCount); }

void FreeCheckpointLines() { FreeLines(gCheckpointLines, gCheckpointLineCount); }

void SaveGateLines(SaveStream& stream)
{
    SaveLines(stream, gGateLines, gGateLineCount, &GateLine::m_pFirstGate, &Gate::m_pNextGate);
}

int LoadGateLines(SaveStream& stream)
{
    return LoadLines(stream, gGateLines, gGateLineCount, &GateLine::m_pFirstGate, &Gate::m_pNextGate, "gate lines");
}

void SaveCheckpointLines(SaveStream& stream)
{
    SaveLines(stream, gCheckpointLines, gCheckpointLineCount, &CheckpointLine::m_pFirstMarker,
              &Checkpoint::m_pNextMarker);
}

int LoadCheckpointLines(SaveStream& stream)
{
    return LoadLines(stream, gCheckpointLines, gCheckpointLineCount, &CheckpointLine::m_pFirstMarker,
                     &Checkpoint::m_pNextMarker, "checkpoint lines");
}
