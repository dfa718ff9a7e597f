// The object bank: the recipes of every type code, the free lists of clones and the
// clearing at mission end.
#include "world/objects/obbank.h"

#include "host/hostwindow.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/newnew.h"
#include "player/wraith.h"
#include "render/billboardmodel.h"
#include "render/builtmesh.h"
#include "render/modelnode.h"
#include "ui/sequence.h"
#include "units/citadelturret.h"
#include "units/gate.h"
#include "units/checkpoint.h"
#include "units/collector.h"
#include "units/convoy.h"
#include "units/teleporter.h"
#include "units/scenery.h"
#include "units/soldier.h"
#include "units/energybuilding.h"
#include "units/neutralbuilding.h"
#include "units/unitbuilding.h"
#include "units/tanks.h"
#include "units/bmslauncher.h"
#include "units/aav.h"
#include "units/bomber.h"
#include "units/transportship.h"
#include "units/turret.h"
#include "units/jammer.h"
#include "weapons/ballisticmissile.h"
#include "weapons/debrissprite.h"
#include "weapons/effectobject.h"
#include "weapons/flamegun.h"
#include "weapons/energyshield.h"
#include "weapons/explosion.h"
#include "weapons/fireeffect.h"
#include "weapons/flachette.h"
#include "weapons/flash.h"
#include "weapons/ksatstrike.h"
#include "weapons/lasershot.h"
#include "weapons/mines.h"
#include "weapons/ordnance.h"
#include "weapons/molemine.h"
#include "weapons/missiles.h"
#include "weapons/particleburst.h"
#include "weapons/wreckage.h"
#include "weapons/powerup.h"
#include "weapons/shells.h"
#include "weapons/smokepuff.h"
#include "weapons/splineshot.h"
#include "weapons/stageshot.h"
#include "weapons/tprtexpl.h"
#include "weapons/wreckage.h"
#include "world/objects/bdm.h"
#include "world/objects/objtype.h"
#include "world/objects/seqmodel.h"
#include "world/objects/worldobject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kSinglePrototypeTypes[] = {5, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 65, 69, 73, 74, 75};
constexpr uint8_t kBomberBomb = 64;   // its prototype array has a second slot for "wka1"
// The codes whose recipes make effects (EffectObject), not world objects.
constexpr uint8_t kEffectTypes[] = {56, 57, 58, 59, 65, 73, 74, 75};

// Light-halo colours of the heavy tank's clones by variant.
constexpr uint8_t kTankHaloKinds[6] = {9, 9, 6, 7, 5, 3};

const char* const kBladeNames[] = {"pmtw_blades2", "pmtw_blades2", "pmtw_blades3"};
const char* const kTeleportPadNames[] = {"wte1", "tgat"};
const char* const kGateNames[] = {"tgat"};
const char* const kBomberBombNames[] = {"wbo1", "wka1"};

// The soldier's seven sprite sets by variant: run, shoot, go down, crouched, get up, stand,
// die.
constexpr float kSoldierSpriteSize = 280.0f;
constexpr int kSoldierSets = 7;
const SequenceDesc kSoldierSprites[4][kSoldierSets] = {
    {{"inrn", 10, 8, 25, kSoldierSpriteSize, 1}, {"insh", 6, 8, 15, kSoldierSpriteSize, 0},
     {"insit", 3, 4, 24, kSoldierSpriteSize, 0}, {"incrc", 1, 4, 64, kSoldierSpriteSize, 1},
     {"insta", 3, 4, 24, kSoldierSpriteSize, 0}, {"inst", 2, 8, 120, kSoldierSpriteSize, 1},
     {"indi", 10, 4, 40, kSoldierSpriteSize, 2}},
    {{"sirun", 10, 8, 32, kSoldierSpriteSize, 1}, {"sisht", 7, 8, 15, kSoldierSpriteSize, 0},
     {"sidwn", 3, 4, 24, kSoldierSpriteSize, 0}, {"sicrh", 1, 4, 64, kSoldierSpriteSize, 1},
     {"siup", 3, 4, 24, kSoldierSpriteSize, 0}, {"sistd", 2, 8, 120, kSoldierSpriteSize, 1},
     {"sidie", 10, 4, 40, kSoldierSpriteSize, 2}},
    {{"nhrun", 10, 8, 32, kSoldierSpriteSize, 1}, {"nhsht", 7, 8, 15, kSoldierSpriteSize, 0},
     {"nhdwn", 3, 4, 24, kSoldierSpriteSize, 0}, {"nhcrh", 1, 4, 64, kSoldierSpriteSize, 1},
     {"nhdwn", 3, 4, 24, kSoldierSpriteSize, 0}, {"nhstd", 2, 8, 120, kSoldierSpriteSize, 1},
     {"nhdie", 10, 4, 40, kSoldierSpriteSize, 2}},
    {{"ntrun", 10, 8, 32, kSoldierSpriteSize, 1}, {"ntsht", 7, 8, 15, kSoldierSpriteSize, 0},
     {"ntdwn", 3, 4, 24, kSoldierSpriteSize, 0}, {"ntcrh", 1, 4, 64, kSoldierSpriteSize, 1},
     {"ntup", 3, 4, 24, kSoldierSpriteSize, 0}, {"ntstd", 2, 8, 120, kSoldierSpriteSize, 1},
     {"ntdie", 10, 4, 40, kSoldierSpriteSize, 2}},
};

// A model the recipe names that cannot be loaded ends the program, naming the file.
[[noreturn]] void ModelCannotBeLoaded(uint8_t type, int16_t variant)
{
    DebugLog("Cannot load the model of type %d variant %d: %s\n", int(type), int(variant), BdmFailure());
    EndForContentError(0, "Error", "The model of object type %d (variant %d) cannot be loaded.\n%s", int(type),
                       int(variant), BdmFailure());
}

[[noreturn]] void FatalInternal(const char* expression)
{
    DebugLog("Assertion failed: %s, file obbank\n", expression);
    char text[200];
    snprintf(text, sizeof text, "Assertion failed: %s, file obbank", expression);
    HostMessageBox(nullptr, text, "Error", MB_OK | MB_ICONSTOP);
    abort();
}

// What the model readers give a prototype constructor.
struct ModelData {
    float half[3] = {};
    float radius = 0.0f;
    CollisionSphere* spheres = nullptr;
    int32_t sphereCount = 0;
    int32_t groups[3] = {};
    Vec3 pivots[3] = {};
    ModelNode* model = nullptr;
    int32_t partCount = 0;
    StructurePart* parts = nullptr;
    int32_t countA = 0;
    Vec3* pointsA = nullptr;
    int32_t countB = 0;
    Vec3* pointsB = nullptr;
};

// The row's per-variant list entries of the slot, freed of an earlier block.
struct RowLists {
    int32_t* wreckCount = nullptr;
    DebrisPart** wrecks = nullptr;
    int32_t* gunCount = nullptr;
    Vec3** guns = nullptr;
};

RowLists ListsOf(uint8_t type, int slot, bool guns, bool wrecks)
{
    ObjectTypeInfo& row = gObjectTypes[type];
    RowLists lists;
    if (wrecks && row.wreckPieceLists) {
        PoolFree(row.wreckPieceLists[slot]);
        row.wreckPieceLists[slot] = nullptr;
        row.wreckPieceCounts[slot] = 0;
        lists.wreckCount = &row.wreckPieceCounts[slot];
        lists.wrecks = &row.wreckPieceLists[slot];
    }
    if (guns && row.pointLists) {
        PoolFree(row.pointLists[slot]);
        row.pointLists[slot] = nullptr;
        row.pointCounts[slot] = 0;
        lists.gunCount = &row.pointCounts[slot];
        lists.guns = &row.pointLists[slot];
    }
    return lists;
}

void LoadPlain(uint8_t type, int16_t variant, const char* const* names, int slot, bool guns, bool wrecks,
               ModelData* d)
{
    RowLists l = ListsOf(type, slot, guns, wrecks);
    if (!LoadBdmModel(variant, names, d->half, &d->radius, &d->spheres, &d->sphereCount, &d->model, l.gunCount,
                      l.guns, l.wreckCount, l.wrecks))
        ModelCannotBeLoaded(type, variant);
}

void LoadTurreted(uint8_t type, int16_t variant, int slot, ModelData* d)
{
    RowLists l = ListsOf(type, slot, true, true);
    if (!LoadTurretedBdmModel(variant, gObjectTypes[type].modelNames, d->half, &d->radius, &d->spheres, &d->groups[0],
                              &d->groups[1], &d->groups[2], d->pivots, &d->model, l.gunCount, l.guns, l.wreckCount,
                              l.wrecks))
        ModelCannotBeLoaded(type, variant);
}

void LoadStructure(uint8_t type, int16_t variant, int slot, ModelData* d)
{
    RowLists l = ListsOf(type, slot, false, true);
    if (!LoadStructureBdmModel(variant, gObjectTypes[type].modelNames, d->half, &d->radius, &d->partCount, &d->parts,
                               &d->model, &d->countA, &d->pointsA, &d->countB, &d->pointsB, l.wreckCount, l.wrecks))
        ModelCannotBeLoaded(type, variant);
}

// The sprite recipes' collision: one sphere at the origin.
CollisionSphere* OneSphere(float radius)
{
    auto* s = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere)));
    if (s)
        *s = CollisionSphere{{0.0f, 0.0f, 0.0f}, radius};
    return s;
}

// A sprite model of one sequence.
SequenceModel* OneSpriteModel(const char* name, uint16_t frames, uint16_t angles, int32_t rate, float size,
                              uint8_t flags)
{
    auto** table = static_cast<Sequence**>(PoolAlloc(sizeof(Sequence*)));
    if (!table)
        return nullptr;
    table[0] = Sequence::InitFromName(name, frames, angles, rate, size, flags);
    auto* model = new SequenceModel(table, 1);
    if (!model) {
        delete table[0];
        PoolFree(table);
    }
    return model;
}

BillboardModel* FullBrightBillboard()
{
    auto* model = new BillboardModel;
    if (model)
        model->m_renderFlags = kRenderFullBright;
    return model;
}

// Turreted prototypes of class T.
template <typename T>
ObjectRoot* NewTurreted(const ModelData& d)
{
    return new T(d.half, d.radius, d.spheres, int16_t(d.groups[0]), int16_t(d.groups[1]), int16_t(d.groups[2]),
                 d.pivots[0], d.pivots[1], d.pivots[2], d.model);
}

template <typename T>
ObjectRoot* NewPlain(const ModelData& d)
{
    return new T(d.half, d.radius, d.spheres, int16_t(d.sphereCount), d.model);
}

template <typename T>
ObjectRoot* NewStructure(const ModelData& d)
{
    return new T(d.half, d.radius, d.partCount, d.parts, d.countA, d.pointsA, d.countB, d.pointsB, d.model);
}

// Frees what a constructor did not take (its allocation failed).
void DropModelData(ModelData& d)
{
    delete d.model;
    PoolFree(d.spheres);
    FreeStructureParts(d.parts, d.partCount);
    PoolFree(d.pointsA);
    PoolFree(d.pointsB);
}

// Builds the prototype of (type, variant) by its recipe; null when the code has none or
// memory runs out.
ObjectRoot* BuildPrototype(uint8_t type, int16_t variant, int slot)
{
    const ObjectTypeInfo& row = gObjectTypes[type];
    ModelData d;
    ObjectRoot* made = nullptr;
    switch (type) {
    case 0: {
        LoadPlain(type, variant, row.modelNames, slot, false, false, &d);
        int kind = (variant == 1 || variant == 6) ? 1 : (variant == 2 || variant == 7) ? 2
                   : (variant == 3 || variant == 8) ? 3 : 0;
        d.model->m_renderFlags = uint8_t(kRenderFullBright | (kRenderGlow + 4 * kind));
        made = new LaserShot(d.half, d.radius, d.spheres, int16_t(d.sphereCount), d.model, 0, nullptr, nullptr);
        break;
    }
    case 1: case 2: case 4: case 7: case 8: case 9: case 11: case 13: case 15: case 16: case 18: case 19:
    case 53: case 68: case 70: case 72: case 76:
        LoadPlain(type, variant, row.modelNames, slot, false, false, &d);
        switch (type) {
        case 1: made = NewPlain<HeatSeekingMissile>(d); break;
        case 2: made = NewPlain<ShrapnelGrenade>(d); break;
        case 4: made = NewPlain<HiveMissile>(d); break;
        case 7: made = NewPlain<MineLayer>(d); break;
        case 8: made = NewPlain<TacticalNuke>(d); break;
        case 9: made = NewPlain<TomahawkMissile>(d); break;
        case 11: made = NewPlain<ReconProbe>(d); break;
        case 13: made = NewPlain<HelixMissile>(d); break;
        case 15: made = NewPlain<CupidMissile>(d); break;
        case 16: made = NewPlain<Mine>(d); break;
        case 18: made = NewPlain<DiscShot>(d); break;
        case 19: made = NewPlain<AnvilShot>(d); break;
        case 53: made = NewPlain<BallisticMissile>(d); break;
        case 68: made = NewPlain<BomberMissile>(d); break;
        case 70: made = NewPlain<MineCanister>(d); break;
        case 72: made = NewPlain<CollectorMound>(d); break;
        default: made = NewPlain<Checkpoint>(d); break;
        }
        break;
    case 3: case 10: case 20: {
        const char* name = type == 10 ? "disr" : row.modelNames[variant];
        float size = type == 3 ? 100.0f : type == 10 ? 50.0f : 200.0f;
        SequenceModel* sprite = type == 3 ? OneSpriteModel(name, 5, 1, 15, 200.0f, 1)
                                          : OneSpriteModel(name, 1, 1, 26, 400.0f, 0);
        const float half[3] = {size, size, size};
        CollisionSphere* sphere = OneSphere(size);
        if (!sprite || !sphere) {
            delete sprite;
            PoolFree(sphere);
            return nullptr;
        }
        if (type == 3)
            made = new FlachetteShot(half, size, sphere, 1, sprite);
        else if (type == 10)
            made = new StageWeaponShot(half, size, sphere, 1, sprite);
        else
            made = new MindGunShot(half, size, sphere, 1, sprite);
        if (!made) {
            delete sprite;
            PoolFree(sphere);
        }
        return made;
    }
    case 5: {
        const float half[3] = {10.0f, 10.0f, 10.0f};
        BillboardModel* model = FullBrightBillboard();
        made = model ? new EnergyShield(half, model) : nullptr;
        if (!made)
            delete model;
        return made;
    }
    case 6: {
        LoadMoleHumpModel();
        LoadPlain(type, variant, row.modelNames, slot, false, false, &d);
        ModelData blades;
        LoadPlain(type, variant, kBladeNames, slot, false, false, &blades);
        PoolFree(blades.spheres);
        made = new MoleMine(d.half, d.radius, d.spheres, int16_t(d.sphereCount), d.model, blades.model, 0, 0, 0);
        if (!made)
            delete blades.model;
        break;
    }
    case 14: case 17:
        return type == 14 ? static_cast<ObjectRoot*>(MakeSplineShotPrototype(variant))
                          : static_cast<ObjectRoot*>(MakeFlameGunShotPrototype(variant));
    case 21: case 23: case 26: case 27: case 28: case 29: case 30: case 47: case 50: case 51: case 52:
        LoadTurreted(type, variant, slot, &d);
        if (type != 30 && type != 47)
            d.model->m_renderFlags |= kRenderLightHalo;
        switch (type) {
        case 21: made = NewTurreted<WraithUnit>(d); break;
        case 23: made = NewTurreted<TankUnit>(d); break;
        case 26: made = NewTurreted<Turret>(d); break;
        case 27: made = NewTurreted<SamSite>(d); break;
        case 28: made = NewTurreted<LightTurret>(d); break;
        case 29: made = NewTurreted<HeavyTurret>(d); break;
        case 30: made = NewTurreted<CitadelTurret>(d); break;
        case 47: made = NewTurreted<BmsLauncher>(d); break;
        case 50: made = NewTurreted<SwarmLightTank>(d); break;
        case 51: made = NewTurreted<PlayerLightTank>(d); break;
        default: made = NewTurreted<SwarmHeavyTank>(d); break;
        }
        break;
    case 22: {
        const int sprites = variant >= 0 && variant < 4 ? variant : 0;
        auto** table = static_cast<Sequence**>(PoolAlloc(sizeof(Sequence*) * kSoldierSets));
        if (!table)
            return nullptr;
        for (int i = 0; i < kSoldierSets; ++i) table[i] = Sequence::InitFromDesc(kSoldierSprites[sprites][i]);
        auto* model = new SequenceModel(table, kSoldierSets);
        if (!model) {
            for (int i = 0; i < kSoldierSets; ++i) delete table[i];
            PoolFree(table);
            return nullptr;
        }
        if (variant == 1)
            model->m_renderFlags = kRenderFullBright;
        const float half[3] = {218.75f, 140.0f, 175.0f};
        auto* spheres = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere) * 3));
        if (!spheres) {
            delete model;
            return nullptr;
        }
        spheres[0] = {{0.0f, -109.375f, 0.0f}, 109.375f};
        spheres[1] = {{0.0f, 0.0f, 0.0f}, 109.375f};
        spheres[2] = {{0.0f, 109.375f, 0.0f}, 109.375f};
        made = new Soldier(half, 218.75f, spheres, 3, model);
        if (!made) {
            delete model;
            PoolFree(spheres);
        }
        return made;
    }
    case 24: {
        LoadPlain(type, variant, row.modelNames, slot, true, true, &d);
        // The gun-point list always holds two points; missing ones are the origin.
        ObjectTypeInfo& r = gObjectTypes[type];
        if (r.pointCounts[slot] < 2) {
            auto* two = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * 2));
            if (two) {
                two[0] = two[1] = Vec3{0.0f, 0.0f, 0.0f};
                for (int i = 0; i < r.pointCounts[slot]; ++i) two[i] = r.pointLists[slot][i];
                PoolFree(r.pointLists[slot]);
                r.pointLists[slot] = two;
            }
        }
        r.pointCounts[slot] = r.pointLists[slot] ? 2 : 0;
        made = NewPlain<AavUnit>(d);
        break;
    }
    case 25: case 31: case 49: case 71:
        LoadPlain(type, variant, row.modelNames, slot, false, true, &d);
        if (type == 25)
            made = NewPlain<BomberUnit>(d);
        else if (type == 31)
            made = NewPlain<ConvoyTruck>(d);
        else if (type == 49)
            made = NewPlain<Jammer>(d);
        else
            made = NewPlain<SwarmCollector>(d);
        break;
    case 32: case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 43:
    case 44: case 45: case 46:
        LoadStructure(type, variant, slot, &d);
        switch (type) {
        case 32: made = NewStructure<SoldierBuilding>(d); break;
        case 33: made = NewStructure<TankBuilding>(d); break;
        case 34: made = NewStructure<AavBuilding>(d); break;
        case 35: made = NewStructure<BomberBuilding>(d); break;
        case 36: made = NewStructure<SoldierUpgradeBuilding>(d); break;
        case 37: made = NewStructure<TankUpgradeBuilding>(d); break;
        case 38: made = NewStructure<LightTankUpgradeBuilding>(d); break;
        case 39: made = NewStructure<AavUpgradeBuilding>(d); break;
        case 40: made = NewStructure<BomberUpgradeBuilding>(d); break;
        case 41: made = NewStructure<SoldierBoosterBuilding>(d); break;
        case 42: made = NewStructure<TankBoosterBuilding>(d); break;
        case 43: made = NewStructure<LightTankBoosterBuilding>(d); break;
        case 44: made = NewStructure<AavBoosterBuilding>(d); break;
        case 45: made = NewStructure<BomberBoosterBuilding>(d); break;
        default: made = NewStructure<EnergyBuilding>(d); break;
        }
        break;
    case 48:
        LoadPlain(type, variant, row.modelNames, slot, false, false, &d);
        d.model->m_renderFlags |= kRenderNoFog;
        made = NewPlain<TransportShip>(d);
        break;
    case 54: case 55: case 56: case 58: case 59: case 60: case 65: {
        if (type == 54 || type == 55 || type == 60)
            InitExplosionArt();
        else if (type == 58)
            InitSmokeTypes();
        else if (type == 59)
            InitFireArt();
        else if (type == 65)
            LoadDebrisArt();
        BillboardModel* model = FullBrightBillboard();
        if (!model)
            return nullptr;
        switch (type) {
        case 54: made = new Explosion(model); break;
        case 55: made = new BigExplosion(model); break;
        case 56: made = new SmokeColumn(model); break;
        case 58: made = new SmokePuff(model); break;
        case 59: made = new FireEffect(model); break;
        case 60: made = new TeleportExplosion(model); break;
        default: made = new DebrisSprite(model); break;
        }
        if (!made)
            delete model;
        return made;
    }
    case 57: {
        auto* system = new ParticleSystem(100);
        if (!system)
            return nullptr;
        system->m_renderFlags = kRenderFullBright;
        made = new ParticleBurst(system);
        if (!made)
            delete system;
        return made;
    }
    case 61: {
        const float half[3] = {300.0f, 300.0f, 300.0f};
        BillboardModel* model = FullBrightBillboard();
        made = model ? new Teleporter(half, model) : nullptr;
        if (!made)
            delete model;
        return made;
    }
    case 62: case 63: case 64: {
        const char* const* names = type == 62 ? kTeleportPadNames : type == 63 ? kGateNames : kBomberBombNames;
        int16_t index = type == 63 ? 0 : variant;
        if (index > 1)
            return nullptr;   // the two-name lists
        LoadPlain(type, index, names, slot, false, false, &d);
        if (type == 62)
            made = NewPlain<TeleportPad>(d);
        else if (type == 63)
            made = NewPlain<Gate>(d);
        else
            made = NewPlain<BomberBomb>(d);
        break;
    }
    case 66: {
        auto* mesh = new BuiltMeshNode(kWreckCapacities[slot][0], kWreckCapacities[slot][1]);
        made = mesh ? new Wreckage(mesh) : nullptr;
        if (!made)
            delete mesh;
        return made;
    }
    case 67: {
        const float half[3] = {500.0f, 5000.0f, 500.0f};
        auto* model = new KsatBeam;
        made = model ? new KsatStrike(half, 1000.0f, nullptr, 0, model) : nullptr;
        if (!made)
            delete model;
        return made;
    }
    case 69: {
        auto* mesh = new BuiltMeshNode(10, 12);
        if (!mesh)
            return nullptr;
        mesh->m_renderFlags |= kRenderLightHalo;
        made = new Powerup(mesh);
        if (!made)
            delete mesh;
        return made;
    }
    case 73:
        InitFlashPools();
        return new FlashEffect;
    case 74:
        return new TrackingFlash;
    case 75:
        return new AnchoredFlash;
    case 77: case 80:
        LoadStructure(type, variant, slot, &d);
        if (type == 77)
            made = new HealthBuilding(variant, d.half, d.radius, d.partCount, d.parts, d.countA, d.pointsA, d.countB,
                                      d.pointsB, d.model);
        else
            made = new NonPlayerBuilding(variant, d.half, d.radius, d.partCount, d.parts, d.countA, d.pointsA,
                                         d.countB, d.pointsB, d.model);
        break;
    case 108: case 127:
        LoadPlain(type, variant, row.modelNames, slot, false, true, &d);
        if (type == 108)
            made = new Scenery(variant, d.half, d.radius, d.spheres, int16_t(d.sphereCount), d.model);
        else
            made = new Artifact(variant, d.half, d.radius, d.spheres, int16_t(d.sphereCount), d.model);
        break;
    default:
        return nullptr;
    }
    if (!made)
        DropModelData(d);
    return made;
}

// A new clone of the prototype by its type's class; null when memory runs out.
ObjectRoot* BuildClone(uint8_t type, ObjectRoot* root)
{
    switch (type) {
    case 56: return new SmokeColumn(static_cast<EffectObject*>(root));
    case 57: return new ParticleBurst(static_cast<EffectObject*>(root));
    case 58: return new SmokePuff(static_cast<EffectObject*>(root));
    case 59: return new FireEffect(static_cast<EffectObject*>(root));
    case 65: return new DebrisSprite(static_cast<EffectObject*>(root));
    case 73: return new FlashEffect(static_cast<EffectObject*>(root));
    case 74: return new TrackingFlash(static_cast<EffectObject*>(root));
    case 75: return new AnchoredFlash(static_cast<EffectObject*>(root));
    default: break;
    }
    auto* p = static_cast<WorldObject*>(root);
    switch (type) {
    case 0: return new LaserShot(p);
    case 1: return new HeatSeekingMissile(p);
    case 2: return new ShrapnelGrenade(p);
    case 3: return new FlachetteShot(p);
    case 4: return new HiveMissile(p);
    case 5: return new EnergyShield(p);
    case 6: return new MoleMine(p);
    case 7: return new MineLayer(p);
    case 8: return new TacticalNuke(p);
    case 9: return new TomahawkMissile(p);
    case 10: return new StageWeaponShot(p);
    case 11: return new ReconProbe(p);
    case 13: return new HelixMissile(p);
    case 14: return new SplineShot(p);
    case 15: return new CupidMissile(p);
    case 16: return new Mine(p);
    case 17: return new FlameGunShot(p);
    case 18: return new DiscShot(p);
    case 19: return new AnvilShot(p);
    case 20: return new MindGunShot(p);
    case 21: return new WraithUnit(p);
    case 22: return new Soldier(p);
    case 23: return new TankUnit(p);
    case 24: return new AavUnit(p);
    case 25: return new BomberUnit(p);
    case 26: return new Turret(p);
    case 27: return new SamSite(p);
    case 28: return new LightTurret(p);
    case 29: return new HeavyTurret(p);
    case 30: return new CitadelTurret(p);
    case 31: return new ConvoyTruck(p);
    case 32: return new SoldierBuilding(p);
    case 33: return new TankBuilding(p);
    case 34: return new AavBuilding(p);
    case 35: return new BomberBuilding(p);
    case 36: return new SoldierUpgradeBuilding(p);
    case 37: return new TankUpgradeBuilding(p);
    case 38: return new LightTankUpgradeBuilding(p);
    case 39: return new AavUpgradeBuilding(p);
    case 40: return new BomberUpgradeBuilding(p);
    case 41: return new SoldierBoosterBuilding(p);
    case 42: return new TankBoosterBuilding(p);
    case 43: return new LightTankBoosterBuilding(p);
    case 44: return new AavBoosterBuilding(p);
    case 45: return new BomberBoosterBuilding(p);
    case 46: return new EnergyBuilding(p);
    case 47: return new BmsLauncher(p);
    case 48: return new TransportShip(p);
    case 49: return new Jammer(p);
    case 50: return new SwarmLightTank(p);
    case 51: return new PlayerLightTank(p);
    case 52: return new SwarmHeavyTank(p);
    case 53: return new BallisticMissile(p);
    case 54: return new Explosion(p);
    case 55: return new BigExplosion(p);
    case 60: return new TeleportExplosion(p);
    case 61: return new Teleporter(p);
    case 62: return new TeleportPad(p);
    case 63: return new Gate(p);
    case 64: return new BomberBomb(p);
    case 66: return new Wreckage(p);
    case 67: return new KsatStrike(p);
    case 68: return new BomberMissile(p);
    case 69: return new Powerup(p);
    case 70: return new MineCanister(p);
    case 71: return new SwarmCollector(p);
    case 72: return new CollectorMound(p);
    case 76: return new Checkpoint(p);
    case 77: return new HealthBuilding(p);
    case 80: return new NonPlayerBuilding(p);
    case 108: return new Scenery(p);
    case 127: return new Artifact(p);
    default: return nullptr;
    }
}

}  // namespace

int SlotCount(uint8_t type)
{
    const ObjectTypeInfo& row = gObjectTypes[type];
    if (!row.prototypes)
        return 0;
    return IsSinglePrototypeType(type) ? 1 : row.variantCount + (type == kBomberBomb ? 1 : 0);
}

bool IsSinglePrototypeType(uint8_t type)
{
    for (uint8_t t : kSinglePrototypeTypes)
        if (t == type)
            return true;
    return false;
}

int PrototypeSlot(uint8_t type, int16_t variant)
{
    if (type >= kObjectTypeCount || variant < 0)
        return -1;
    if (IsSinglePrototypeType(type))
        return gObjectTypes[type].prototypes ? 0 : -1;
    return variant < SlotCount(type) ? variant : -1;
}

ObjectRoot* MakePrototype(uint8_t type, int16_t variant)
{
    if (variant == -1)
        return nullptr;
    if (gSessionState == kSessionMission) {
        DebugLog("Trying to make prototype of %d during gameplay.  Look in obbank\n", int(type));
        EndForContentError(0, "Error", "Trying to make prototype of %d (variant %d) during gameplay.", int(type),
                           int(variant));
    }
    if (type > 127)
        return nullptr;
    int slot = PrototypeSlot(type, variant);
    if (slot < 0)
        return nullptr;
    ObjectRoot*& prototype = gObjectTypes[type].prototypes[slot];
    if (prototype)
        return prototype;
    prototype = BuildPrototype(type, variant, slot);
    return prototype;
}

void AddPoolInstances(uint8_t type, int16_t variant, int32_t count)
{
    int slot = PrototypeSlot(type, variant);
    ObjectRoot* prototype = slot >= 0 ? gObjectTypes[type].prototypes[slot] : nullptr;
    if (!prototype)
        prototype = MakePrototype(type, variant);
    if (!prototype) {
        if (type == 73)
            FatalInternal("gFlashes[0] != NULL");
        if (type == 74)
            FatalInternal("gDisruptors[0] != NULL");
        if (type == 75)
            FatalInternal("gMovingFX[0] != NULL");
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        ObjectRoot* clone = BuildClone(type, prototype);
        if (!clone)
            return;
        clone->m_prev = prototype;
        clone->m_next = prototype->m_next;
        if (prototype->m_next)
            prototype->m_next->m_prev = clone;
        prototype->m_next = clone;
        if (type == 23 && variant >= 0 && variant < 6) {
            auto* model = static_cast<ModelNode*>(static_cast<WorldObject*>(clone)->m_pModel);
            if (model)
                model->m_haloKind = kTankHaloKinds[variant];
        }
    }
}

namespace {

// The first free clone of the prototype, unlinked; one more is made when the list is empty.
ObjectRoot* TakeFreeClone(ObjectRoot* prototype, uint8_t type, int16_t variant)
{
    if (!prototype->m_next)
        AddPoolInstances(type, variant, 1);
    ObjectRoot* clone = prototype->m_next;
    if (!clone)
        return nullptr;
    clone->m_prev->m_next = clone->m_next;
    if (clone->m_next)
        clone->m_next->m_prev = clone->m_prev;
    clone->m_next = nullptr;
    clone->m_prev = nullptr;
    return clone;
}

}  // namespace

ObjectRoot* TakeObject(uint8_t type, int16_t variant)
{
    // A single-prototype type keeps its one prototype in slot 0 whatever the variant.
    ObjectRoot* prototype = nullptr;
    int slot = PrototypeSlot(type, variant);
    if (slot >= 0)
        prototype = gObjectTypes[type].prototypes[slot];
    if (!prototype)
        prototype = MakePrototype(type, variant);
    if (!prototype)
        return nullptr;
    return TakeFreeClone(prototype, type, variant);
}

bool CanTakeObject(uint8_t type, int16_t variant)
{
    if (gSessionState != kSessionMission)
        return true;
    int slot = PrototypeSlot(type, variant);
    return slot >= 0 && gObjectTypes[type].prototypes && gObjectTypes[type].prototypes[slot];
}

bool MakesWorldObject(uint8_t type)
{
    for (uint8_t t : kEffectTypes)
        if (t == type)
            return false;
    return type < kObjectTypeCount;
}

WorldObject* TakeSavedObject(uint8_t type, int16_t variant)
{
    int slot = PrototypeSlot(type, variant);
    if (slot < 0 || !MakesWorldObject(type) || type == kTypeWraith)
        return nullptr;
    ObjectRoot* prototype = gObjectTypes[type].prototypes[slot];
    if (!prototype)
        return nullptr;
    return static_cast<WorldObject*>(TakeFreeClone(prototype, type, variant));
}

void ClearObjectBank()
{
    FreeMoleHumpModel();
    FreePowerupModels();
    FreeExplosionArt();
    FreeSmokeTypes();
    FreeFlashPools();
    FreeEffectSettingsPools();
    FreeFireArt();
    FreeDebrisArt();
    WreckPieceRegistry::Free();

    for (int type = 0; type < kObjectTypeCount; ++type) {
        ObjectTypeInfo& row = gObjectTypes[type];
        int slots = SlotCount(uint8_t(type));
        for (int v = 0; v < slots; ++v) {
            ObjectRoot*& prototype = row.prototypes[v];
            if (!prototype)
                continue;
            while (ObjectRoot* clone = prototype->m_next) {
                prototype->m_next = clone->m_next;
                if (clone->m_next)
                    clone->m_next->m_prev = prototype;
                clone->m_next = clone->m_prev = nullptr;
                delete clone;
            }
            delete prototype;
            prototype = nullptr;
        }
        // The lists of the second slot of 64 too: its prototype loads into them.
        int lists = row.prototypes ? row.variantCount + (type == kBomberBomb ? 1 : 0) : 0;
        for (int v = 0; v < lists; ++v) {
            if (row.wreckPieceLists) {
                PoolFree(row.wreckPieceLists[v]);
                row.wreckPieceLists[v] = nullptr;
                row.wreckPieceCounts[v] = 0;
            }
            if (row.pointLists) {
                PoolFree(row.pointLists[v]);
                row.pointLists[v] = nullptr;
                row.pointCounts[v] = 0;
            }
        }
    }
}
