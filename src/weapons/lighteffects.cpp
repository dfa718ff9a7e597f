// STAND-IN until the effect code is built.
#include "weapons/lighteffects.h"

#include "render/billboardmodel.h"

FireEffect::FireEffect(BillboardModel* model) : EffectObject(model) { m_type = 59; }

DebrisSprite::DebrisSprite(BillboardModel* model) : EffectObject(model) { m_type = 65; }
