// The flame gun's shot (type 17) and its art. While the Wraith holds the gun's trigger every
// ready firing adds a link to a chain, a jet of fire from the muzzle outward. Each link flies
// on its own but knows its neighbours: the jet is drawn as one flame stretched between
// neighbouring links, a link that touches something turns the newer part of the jet onto
// it, and a link that ends takes every older link with it.
//
// The flame itself (FlameArt) is 36 textured triangles of random shape along z from -0.5 to
// +0.5, narrow at the near end and wide at the far end, the texture's rows running along it;
// it is stretched between two points and aged (its texture scrolls, it turns and widens)
// when drawn.
#pragma once
#include <cstdint>

#include "render/polygon.h"
#include "render/transform.h"
#include "weapons/projectile.h"
#include "world/maths/util3d.h"

constexpr int kFlameTriangles = 36;
constexpr int kFlameVertices = kFlameTriangles * 3;   // 108
constexpr int32_t kExitFlameBitmap = 141414;
constexpr int16_t kFlameJetSound = 20;

// Made once at game start: 8 unit directions in the x-y plane, 45 degrees apart, from
// (0, 1, 0) turning toward -x; the 8 x 8 texture cells, c + 8 r = (12.5 c + 0.5, 7.875 r + 0.5).
extern Vec3 gFlameDirections[8];
extern float gFlameTextureCells[64][2];
// The start-up's table step of the special weapons (also called InitFlachetteTables: the
// flachette itself keeps no tables).
void InitFlameTables();

class FlameArt : public Transform {
public:
    // The prototype's flame on the bitmap "bitmaps\<model name>" of the flame gun's variant
    // (loaded and registered when not yet named); a bitmap that cannot be loaded ends the
    // program with 141414 after saying which.
    explicit FlameArt(int16_t variant);
    // A flame of new random shape on the same texture; its triangles widen more toward the
    // far end.
    FlameArt* Clone() override;
    // Drawn by its shot through Draw.
    void Render() override {}

    // The flame stretched from near to far at the age fraction (0 new, 1 at the end of its
    // life), queued for the current view.
    void Draw(const Vec3& nearPoint, const Vec3& farPoint, float age);

    float m_vertices[kFlameVertices * 3];
    float m_textureCoords[kFlameVertices * 2];   // this frame's (u, v) of each triangle corner
    float m_baseV[kFlameVertices];
    TextureRef* m_pTexture = nullptr;

private:
    FlameArt(TextureRef* texture, float widening);
    // The 36 triangles from three draws of the local generator each.
    void Shape(float widening);

    PolyVertex m_transformed[kFlameVertices];
    PolyVertex* m_corners[kFlameVertices];   // three per triangle
    Polygon m_polygons[kFlameTriangles];
};

class FlameGunShot : public Projectile {
public:
    FlameGunShot(const float halfSize[3], float radius, CollisionSphere* spheres, FlameArt* art);
    explicit FlameGunShot(WorldObject* prototype);

    // Joins the shooter's jet as its newest link, or starts a jet (and, for the local
    // player, its looping sound).
    void Fire(uint32_t guid, const Vec3& position, uint16_t heading, uint16_t pitch, uint16_t roll,
              WeaponRecord* record, WorldObject* shooter) override;
    // A dead target is dropped from the whole chain; then the move.
    void HandleUniverseTick() override;
    // Steer, then the first touch or the end of the link.
    void Move() override;
    // A touch: the newer part of the jet burns toward the attacker, the link detonates; all
    // but the link at the gun then end.
    void TakeDamage(WorldObject* attacker, float impactX, float impactY, float impactZ,
                    const Vec3* impactPoint) override;
    // Every older link goes with it.
    void Recycle() override;
    void UpdateRenderState() override;

    // Toward a live target; the step along the direction, kept 80 above the terrain.
    void Steer();
    // The near and far ends the flame is drawn between.
    void SegmentEnds(Vec3* nearPoint, Vec3* farPoint) const;

    WorldObject* m_pNewer = nullptr;   // the next link toward the gun, or the shooter
    WorldObject* m_pOlder = nullptr;   // the link fired before, or the object being burned
    WorldObject* m_pTarget = nullptr;
    uint32_t m_targetGuid = 0;
    Vec3 m_direction{0.0f, 0.0f, 1.0f};
};

// Whether the object is a flame link in play.
bool IsFlameLink(const WorldObject* object);
// The prototype of the variant: its two spheres and flame (null when memory runs out).
FlameGunShot* MakeFlameGunShotPrototype(int16_t variant);
// The jet sound's voice (-1 when none was started); tests read it.
int32_t FlameJetVoice();
