// STAND-IN until the explosion code is built.
#include "weapons/explosion.h"

#include "render/billboardmodel.h"

namespace {
const float kNoSize[3] = {0.0f, 0.0f, 0.0f};
}

int ExplosionSparesOwnSide(const WorldObject&) { return 0; }

Explosion::Explosion(BillboardModel* model) : MobileObject(kNoSize, 0.0f, nullptr, 0, model) { m_type = 54; }

BigExplosion::BigExplosion(BillboardModel* model) : MobileObject(kNoSize, 0.0f, nullptr, 0, model) { m_type = 55; }

uint8_t ExplosionKindByte(const WorldObject&) { return 0; }
