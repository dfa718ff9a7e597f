// Wreckage pieces of a broken object.
#include "world/objects/debris.h"

#include "mission/missionloop.h"
#include "render/modelnode.h"
#include "weapons/wreckage.h"
#include "world/objects/obbank.h"
#include "world/sides/player.h"

// Builds each wreckage piece in turn: the part's piece number picks a variant and a model, an
// object of that variant is taken and given the model, and the part's local matrix under the
// source's matrix yields its world position and angles. Nothing is spawned without an owner or a
// part list. A piece that cannot be set up is skipped before its random draws, which come in a
// fixed order: speed for flung pieces, lifetime, then spin if drawn.
void BreakIntoWreckage(WorldObject& source, const Matrix34& matrix, int count, const DebrisPart* parts,
                       float speedOffsetA, float speedOffsetB, uint32_t extraFlags, DebrisSpin spin)
{
    Player* owner = source.OwnerPlayer();
    if (!owner || !parts)
        return;
    for (int i = 0; i < count; ++i) {
        const DebrisPart& part = parts[i];
        // A piece no wreck variant holds is skipped.
        int32_t variant = WreckPieceRegistry::Variant(part.partIndex);
        ModelNode* model = WreckPieceRegistry::Piece(part.partIndex);
        ObjectRoot* taken = variant >= 0 && model ? TakeObject(kTypeWreckage, int16_t(variant)) : nullptr;
        if (!taken)
            continue;
        Wreckage* piece = static_cast<Wreckage*>(static_cast<WorldObject*>(taken));
        // The object is already taken at this point, so one that gets no model must go back
        // through Recycle.
        if (!piece->SetModel(model, nullptr, 0)) {
            piece->Recycle();
            continue;
        }

        Matrix34 local;
        BuildOrientationMatrix(&local, part.heading, part.pitch, part.roll, part.position);
        Matrix34 world;
        MultiplyMatrix34(&world, matrix, local);
        uint16_t heading, pitch, roll;
        MatrixToAngles(world, &heading, &pitch, &roll);
        Vec3 position = {world.m[0][3], world.m[1][3], world.m[2][3]};

        uint32_t flags = extraFlags | 6;
        float speedU = 0.0f, speedW = 0.0f;
        if (part.fling) {
            flags = extraFlags | 7;
            Vec3 direction;
            VectorSubtract(&direction, position, source.m_position);
            // A piece exactly at the source's position has no direction to normalise and is flung
            // along +y.
            if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)
                direction = {0.0f, 1.0f, 0.0f};
            else
                Normalize(&direction, direction);
            float speed = 20.0f * DrawRandom() + 20.0f;
            // A piece without a radius is flung at the plain speed.
            float scale = piece->m_radius > 0.0f ? FloatSqrt(400.0f / piece->m_radius) : 1.0f;
            // Small pieces fly faster: radius 100 gives a scale of 2, radius 1600 one of 0.5. The
            // offsets are added first, so they are scaled too.
            speedU = (speed * direction.x + speedOffsetA) * scale;
            speedW = (speed * direction.y + speedOffsetB) * scale;
        }
        // Three pieces in four get this flag; at tick 8, pieces 0, 4 and 8 go without it.
        if ((i + gGameTick) % 4 != 0)
            flags |= 0x10;

        int lifetime = 60 + int(180.0f * DrawRandom());
        int spinValue = spin == kSpinDrawn ? int(3.0f * DrawRandom()) : (i + gGameTick) & 1;
        piece->Start(owner->NewLocalGuid(), position, heading, pitch, roll, speedU, speedW, speedU, spinValue,
                     lifetime, flags, source.m_guid, 0);
        owner->AddObject(piece);
    }
}
