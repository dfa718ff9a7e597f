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

constexpr uint8_t kSinglePrototypeTypes[] = {
    kTypeEnergyShield, kTypeExplosion, kTypeBigExplosion, kTypeSmokeColumn, kTypeParticleBurst, kTypeSmokePuff,
    kTypeFire, kTypeTeleportExplosion, kTypeTeleporter, kTypeTeleportPad, kTypeGate, kTypeDebris, kTypePowerup,
    kTypeFlash, kTypeTrackingFlash, kTypeAnchoredFlash,
};
// The codes whose recipes make effects (EffectObject), not world objects.
constexpr uint8_t kEffectTypes[] = {
    kTypeSmokeColumn, kTypeParticleBurst, kTypeSmokePuff, kTypeFire, kTypeDebris, kTypeFlash,
    kTypeTrackingFlash, kTypeAnchoredFlash,
};

// Light-halo colours of the heavy tank's clones by variant.
constexpr uint8_t kTankHaloKinds[6] = {9, 9, 6, 7, 5, 3};

// Recipes read these lists in place of row.modelNames. The mole mine picks its blades with the
// same variant number as its body, and variants 0 and 1 name the same blades.
const char* const kBladeNames[] = {"pmtw_blades2", "pmtw_blades2", "pmtw_blades3"};
const char* const kTeleportPadNames[] = {"wte1", "tgat"};
const char* const kGateNames[] = {"tgat"};
// Like the teleport pad's list this one holds two names, which is why BuildPrototype turns away an
// index above 1 before loading.
const char* const kBomberBombNames[] = {"wbo1", "wka1"};

// The soldier's seven sprite sets by variant: run, shoot, go down, crouched, get up, stand,
// die.
constexpr float kSoldierSpriteSize = 280.0f;
// Sizes both the columns of kSoldierSprites and the pointer table the soldier recipe allocates, so
// the two stay in step when a set is added.
constexpr int kSoldierSets = 7;
// Column i becomes sequence i of the soldier's model. Reordering the columns would change which
// animation a given set number shows, so keep the order the same in all four rows.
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
    // Because this function does not return, the three loaders below need no result: when one of
    // them comes back, its model has been loaded, and the recipes use d.model without testing it.
    DebugLog("Cannot load the model of type %d variant %d: %s\n", int(type), int(variant), BdmFailure());
    EndForContentError(0, "Error", "The model of object type %d (variant %d) cannot be loaded.\n%s", int(type),
                       int(variant), BdmFailure());
}

// Reached from AddPoolInstances when one of the flash prototypes is missing. snprintf cuts the
// text to 199 characters and its end mark, so a long expression cannot overrun the buffer.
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
    // Every pointer starts null and every count at zero, so DropModelData can run on a record of
    // which a loader filled only part. A plain model uses sphereCount, a turreted one the three
    // counts in groups with the pivots, and a structure the parts and the two point lists. Once a
    // constructor has succeeded, the blocks belong to the object and must not be freed through
    // this record.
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

// Chooses where a loader writes the gun points and wreck pieces. An output stays null when the
// recipe does not ask for that list or the type's row has none. The blocks belong to the row, not
// to the prototype, and live until ClearObjectBank or the next load into the same slot.
RowLists ListsOf(uint8_t type, int slot, bool guns, bool wrecks)
{
    ObjectTypeInfo& row = gObjectTypes[type];
    RowLists lists;
    if (wrecks && row.wreckPieceLists) {
        // The old block is released before its entry is reused, since the loader will store a new
        // pointer over it. Pointer and count are reset together so that a count never describes a
        // list that is gone.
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
    // The variant chooses the model while the slot chooses the list entries. They differ for
    // single-prototype types, where variant 1 still writes to slot 0. The names are a parameter
    // because some recipes load from their own lists instead of the row's.
    RowLists l = ListsOf(type, slot, guns, wrecks);
    if (!LoadBdmModel(variant, names, d->half, &d->radius, &d->spheres, &d->sphereCount, &d->model, l.gunCount,
                      l.guns, l.wreckCount, l.wrecks))
        ModelCannotBeLoaded(type, variant);
}

void LoadTurreted(uint8_t type, int16_t variant, int slot, ModelData* d)
{
    // A turreted model always asks for both gun points and wreck pieces. Its collision spheres
    // come as one array with three group counts, which NewTurreted hands on in the same order as
    // the pivots.
    RowLists l = ListsOf(type, slot, true, true);
    if (!LoadTurretedBdmModel(variant, gObjectTypes[type].modelNames, d->half, &d->radius, &d->spheres, &d->groups[0],
                              &d->groups[1], &d->groups[2], d->pivots, &d->model, l.gunCount, l.guns, l.wreckCount,
                              l.wrecks))
        ModelCannotBeLoaded(type, variant);
}

void LoadStructure(uint8_t type, int16_t variant, int slot, ModelData* d)
{
    // Structures ask for wreck pieces but not for gun points. They bring parts and two point lists
    // instead of collision spheres, so d->spheres stays null for them.
    RowLists l = ListsOf(type, slot, false, true);
    if (!LoadStructureBdmModel(variant, gObjectTypes[type].modelNames, d->half, &d->radius, &d->partCount, &d->parts,
                               &d->model, &d->countA, &d->pointsA, &d->countB, &d->pointsB, l.wreckCount, l.wrecks))
        ModelCannotBeLoaded(type, variant);
}

// The sprite recipes' collision: one sphere at the origin.
CollisionSphere* OneSphere(float radius)
{
    // Null when the pool is out of memory; the caller tests the sphere together with its sprite
    // before building the object.
    auto* s = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere)));
    if (s)
        *s = CollisionSphere{{0.0f, 0.0f, 0.0f}, radius};
    return s;
}

// A sprite model of one sequence.
SequenceModel* OneSpriteModel(const char* name, uint16_t frames, uint16_t angles, int32_t rate, float size,
                              uint8_t flags)
{
    // The table of sequence pointers is allocated even for one sequence, because the model is
    // built from a table and a count. After success the table and its sequence are left to the
    // model.
    auto** table = static_cast<Sequence**>(PoolAlloc(sizeof(Sequence*)));
    if (!table)
        return nullptr;
    table[0] = Sequence::InitFromName(name, frames, angles, rate, size, flags);
    auto* model = new SequenceModel(table, 1);
    // No model took over the sequence and its table, so both are freed here and the caller gets
    // null.
    if (!model) {
        delete table[0];
        PoolFree(table);
    }
    return model;
}

BillboardModel* FullBrightBillboard()
{
    // Billboards from here are drawn full bright. The flags are assigned, not added, which
    // replaces whatever the constructor had set.
    auto* model = new BillboardModel;
    if (model)
        model->m_renderFlags = kRenderFullBright;
    return model;
}

// Turreted prototypes of class T.
template <typename T>
ObjectRoot* NewTurreted(const ModelData& d)
{
    // T needs a constructor with exactly this order: box, radius, spheres, three sphere counts,
    // three pivots, model. The counts are narrowed to 16 bits on the way in.
    return new T(d.half, d.radius, d.spheres, int16_t(d.groups[0]), int16_t(d.groups[1]), int16_t(d.groups[2]),
                 d.pivots[0], d.pivots[1], d.pivots[2], d.model);
}

template <typename T>
ObjectRoot* NewPlain(const ModelData& d)
{
    // T needs the same constructor arguments as the model-data constructor of MobileObject: half
    // sizes, radius, spheres, their count and the model. A class that also wants its variant, such
    // as Scenery, is built directly in its case instead.
    return new T(d.half, d.radius, d.spheres, int16_t(d.sphereCount), d.model);
}

template <typename T>
ObjectRoot* NewStructure(const ModelData& d)
{
    // The part count comes before the parts, and each point count before its points. The order
    // must match the structure constructors, as the arguments are passed by position.
    return new T(d.half, d.radius, d.partCount, d.parts, d.countA, d.pointsA, d.countB, d.pointsB, d.model);
}

// Frees what a constructor did not take (its allocation failed).
void DropModelData(ModelData& d)
{
    // Called only when no object was made; after a success these same pointers are in use by the
    // prototype. The gun-point and wreck lists are not freed here because they belong to the
    // type's row.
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
    // The variant selects names and looks, the slot selects the entries of the row. Cases that
    // load into d leave by break and share the cleanup at the end. Cases that build their own
    // model return directly and must free it themselves when the object cannot be made.
    const ObjectTypeInfo& row = gObjectTypes[type];
    ModelData d;
    ObjectRoot* made = nullptr;
    switch (type) {
    case kTypeLaserShot: {
        LoadPlain(type, variant, row.modelNames, slot, false, false, &d);
        // Variants 1 to 3 and 6 to 8 give the same three kinds, and the rest give 0. Variant 7,
        // for example, has kind 2, so its flags are kRenderFullBright combined with kRenderGlow +
        // 8.
        int kind = (variant == 1 || variant == 6) ? 1 : (variant == 2 || variant == 7) ? 2
                   : (variant == 3 || variant == 8) ? 3 : 0;
        d.model->m_renderFlags = uint8_t(kRenderFullBright | (kRenderGlow + 4 * kind));
        made = new LaserShot(d.half, d.radius, d.spheres, int16_t(d.sphereCount), d.model, 0, nullptr, nullptr);
        break;
    }
    case kTypeHeatSeekingMissile: case kTypeShrapnelGrenade: case kTypeHiveMissile: case kTypeMineLayer:
    case kTypeTacticalNuke: case kTypeTomahawkMissile: case kTypeReconProbe: case kTypeHelixMissile:
    case kTypeCupidMissile: case kTypeMine: case kTypeDisc: case kTypeAnvil:
    case kTypeBallisticMissile: case kTypeBomberMissile: case kTypeMineCanister: case kTypeCollectorMound:
    case kTypeCheckpoint:
        // All these types load in the same way, without gun points or wreck pieces, and differ
        // only in the class made below.
        LoadPlain(type, variant, row.modelNames, slot, false, false, &d);
        switch (type) {
        case kTypeHeatSeekingMissile: made = NewPlain<HeatSeekingMissile>(d); break;
        case kTypeShrapnelGrenade: made = NewPlain<ShrapnelGrenade>(d); break;
        case kTypeHiveMissile: made = NewPlain<HiveMissile>(d); break;
        case kTypeMineLayer: made = NewPlain<MineLayer>(d); break;
        case kTypeTacticalNuke: made = NewPlain<TacticalNuke>(d); break;
        case kTypeTomahawkMissile: made = NewPlain<TomahawkMissile>(d); break;
        case kTypeReconProbe: made = NewPlain<ReconProbe>(d); break;
        case kTypeHelixMissile: made = NewPlain<HelixMissile>(d); break;
        case kTypeCupidMissile: made = NewPlain<CupidMissile>(d); break;
        case kTypeMine: made = NewPlain<Mine>(d); break;
        case kTypeDisc: made = NewPlain<DiscShot>(d); break;
        case kTypeAnvil: made = NewPlain<AnvilShot>(d); break;
        case kTypeBallisticMissile: made = NewPlain<BallisticMissile>(d); break;
        case kTypeBomberMissile: made = NewPlain<BomberMissile>(d); break;
        case kTypeMineCanister: made = NewPlain<MineCanister>(d); break;
        case kTypeCollectorMound: made = NewPlain<CollectorMound>(d); break;
        // The default stands for the checkpoint alone. A code added to the outer case list without
        // its own line here would quietly become a Checkpoint, and BuildClone would then copy it
        // as another class.
        default: made = NewPlain<Checkpoint>(d); break;
        }
        break;
    case kTypeFlachette: case kTypeStageWeapon: case kTypeMindGun: {
        // The stage weapon uses one fixed sprite name whatever its variant; the other two take
        // theirs from the row.
        const char* name = type == kTypeStageWeapon ? "disr" : row.modelNames[variant];
        // This one number is the half box, the radius and the sphere radius. The flachette's 100
        // is half its sprite size of 200 and the mind gun's 200 is half of 400, while the stage
        // weapon's 50 is far smaller than its sprite of 400.
        float size = type == kTypeFlachette ? 100.0f : type == kTypeStageWeapon ? 50.0f : 200.0f;
        SequenceModel* sprite = type == kTypeFlachette ? OneSpriteModel(name, 5, 1, 15, 200.0f, 1)
                                          : OneSpriteModel(name, 1, 1, 26, 400.0f, 0);
        const float half[3] = {size, size, size};
        CollisionSphere* sphere = OneSphere(size);
        // Either allocation may have failed alone, so both are released. Deleting a null sprite
        // does nothing.
        if (!sprite || !sphere) {
            delete sprite;
            PoolFree(sphere);
            return nullptr;
        }
        if (type == kTypeFlachette)
            made = new FlachetteShot(half, size, sphere, 1, sprite);
        else if (type == kTypeStageWeapon)
            made = new StageWeaponShot(half, size, sphere, 1, sprite);
        else
            made = new MindGunShot(half, size, sphere, 1, sprite);
        // Sprite and sphere were made outside d, so DropModelData would not find them; they are
        // freed here before the null is returned.
        if (!made) {
            delete sprite;
            PoolFree(sphere);
        }
        return made;
    }
    case kTypeEnergyShield: {
        // The shield has a box but no collision spheres and no model file, so nothing is read from
        // disk for it here.
        const float half[3] = {10.0f, 10.0f, 10.0f};
        BillboardModel* model = FullBrightBillboard();
        // When the billboard itself is missing, made is null too, and the delete below then gets a
        // null pointer, which is harmless. One path covers both failures.
        made = model ? new EnergyShield(half, model) : nullptr;
        if (!made)
            delete model;
        return made;
    }
    case kTypeMoleMine: {
        LoadMoleHumpModel();
        LoadPlain(type, variant, row.modelNames, slot, false, false, &d);
        ModelData blades;
        // The blades are a second model of the same variant. They go into their own record so that
        // they do not overwrite the body's data in d.
        LoadPlain(type, variant, kBladeNames, slot, false, false, &blades);
        // Only the model of the blades is wanted. The mine collides with the spheres of its body,
        // so those of the blades are dropped at once.
        PoolFree(blades.spheres);
        made = new MoleMine(d.half, d.radius, d.spheres, int16_t(d.sphereCount), d.model, blades.model, 0, 0, 0);
        // The body's data is released by the shared cleanup after the switch, but the blades are
        // not part of d and have to be deleted here.
        if (!made)
            delete blades.model;
        break;
    }
    case kTypeSplineShot: case kTypeFlameGunShot:
        // Both makers build the whole prototype themselves. The casts give the two branches of the
        // conditional one common type.
        return type == kTypeSplineShot ? static_cast<ObjectRoot*>(MakeSplineShotPrototype(variant))
                          : static_cast<ObjectRoot*>(MakeFlameGunShotPrototype(variant));
    case kTypeWraith: case kTypeHeavyTank: case kTypeTurret: case kTypeSamSite: case kTypeLightTurret:
    case kTypeHeavyTurret: case kTypeCitadelTurret: case kTypeBmsLauncher: case kTypeSwarmLightTank:
    case kTypeLightTank: case kTypeSwarmHeavyTank:
        // Gun points and wreck pieces are loaded into the row as well, so each variant of these
        // types has its own lists.
        LoadTurreted(type, variant, slot, &d);
        // The flag is added to those the loader set. The citadel turret and the BMS launcher are
        // the two turreted types left without a light halo.
        if (type != kTypeCitadelTurret && type != kTypeBmsLauncher)
            d.model->m_renderFlags |= kRenderLightHalo;
        switch (type) {
        case kTypeWraith: made = NewTurreted<WraithUnit>(d); break;
        case kTypeHeavyTank: made = NewTurreted<TankUnit>(d); break;
        case kTypeTurret: made = NewTurreted<Turret>(d); break;
        case kTypeSamSite: made = NewTurreted<SamSite>(d); break;
        case kTypeLightTurret: made = NewTurreted<LightTurret>(d); break;
        case kTypeHeavyTurret: made = NewTurreted<HeavyTurret>(d); break;
        case kTypeCitadelTurret: made = NewTurreted<CitadelTurret>(d); break;
        case kTypeBmsLauncher: made = NewTurreted<BmsLauncher>(d); break;
        case kTypeSwarmLightTank: made = NewTurreted<SwarmLightTank>(d); break;
        case kTypeLightTank: made = NewTurreted<PlayerLightTank>(d); break;
        // Here the default means the swarm heavy tank; any new turreted code needs its own line
        // above as well as a place in the outer case list.
        default: made = NewTurreted<SwarmHeavyTank>(d); break;
        }
        break;
    case kTypeSoldier: {
        // A variant outside 0 to 3 falls back to the first sprite row, so variant 5 gets the
        // "inrn" set. The prototype is still stored in the slot of its own variant.
        const int sprites = variant >= 0 && variant < 4 ? variant : 0;
        auto** table = static_cast<Sequence**>(PoolAlloc(sizeof(Sequence*) * kSoldierSets));
        if (!table)
            return nullptr;
        for (int i = 0; i < kSoldierSets; ++i) table[i] = Sequence::InitFromDesc(kSoldierSprites[sprites][i]);
        auto* model = new SequenceModel(table, kSoldierSets);
        // Without a model nobody owns the sequences, so each is deleted before the table that
        // points to them.
        if (!model) {
            for (int i = 0; i < kSoldierSets; ++i) delete table[i];
            PoolFree(table);
            return nullptr;
        }
        // The second sprite row is the one drawn full bright. This tests the variant itself, not
        // the row chosen above.
        if (variant == 1)
            model->m_renderFlags = kRenderFullBright;
        const float half[3] = {218.75f, 140.0f, 175.0f};
        auto* spheres = static_cast<CollisionSphere*>(PoolAlloc(sizeof(CollisionSphere) * 3));
        if (!spheres) {
            delete model;
            return nullptr;
        }
        // Three equal spheres in a line along y. Each centre is one radius from the next, so
        // neighbours overlap and leave no gap, and the ends reach 109.375 + 109.375 = 218.75 from
        // the origin, the radius given to the constructor.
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
    case kTypeAav: {
        LoadPlain(type, variant, row.modelNames, slot, true, true, &d);
        // The gun-point list always holds two points; missing ones are the origin.
        ObjectTypeInfo& r = gObjectTypes[type];
        // One loaded point becomes that point followed by the origin, and none becomes the origin
        // twice. This case indexes the row's point lists directly, so the type must have them.
        if (r.pointCounts[slot] < 2) {
            auto* two = static_cast<Vec3*>(PoolAlloc(sizeof(Vec3) * 2));
            if (two) {
                two[0] = two[1] = Vec3{0.0f, 0.0f, 0.0f};
                // The loaded points are copied over before their block is freed, and only then
                // does the row take the new pair.
                for (int i = 0; i < r.pointCounts[slot]; ++i) two[i] = r.pointLists[slot][i];
                PoolFree(r.pointLists[slot]);
                r.pointLists[slot] = two;
            }
        }
        // A model with more than two points keeps its longer list, but only the first two are
        // counted.
        r.pointCounts[slot] = r.pointLists[slot] ? 2 : 0;
        made = NewPlain<AavUnit>(d);
        break;
    }
    case kTypeBomber: case kTypeConvoyTruck: case kTypeJammer: case kTypeSwarmCollector:
        // These four keep wreck pieces but no gun points. The last branch below stands for the
        // swarm collector.
        LoadPlain(type, variant, row.modelNames, slot, false, true, &d);
        if (type == kTypeBomber)
            made = NewPlain<BomberUnit>(d);
        else if (type == kTypeConvoyTruck)
            made = NewPlain<ConvoyTruck>(d);
        else if (type == kTypeJammer)
            made = NewPlain<Jammer>(d);
        else
            made = NewPlain<SwarmCollector>(d);
        break;
    case kTypeSoldierBuilding: case kTypeTankBuilding: case kTypeAavBuilding: case kTypeBomberBuilding:
    case kTypeSoldierUpgradeBuilding: case kTypeTankUpgradeBuilding: case kTypeLightTankUpgradeBuilding:
    case kTypeAavUpgradeBuilding: case kTypeBomberUpgradeBuilding: case kTypeSoldierBoosterBuilding:
    case kTypeTankBoosterBuilding: case kTypeLightTankBoosterBuilding:
    case kTypeAavBoosterBuilding: case kTypeBomberBoosterBuilding: case kTypeEnergyBuilding:
        // One loader serves all fifteen building types. Only the class differs, and with it the
        // behaviour; the default below stands for the energy building.
        LoadStructure(type, variant, slot, &d);
        switch (type) {
        case kTypeSoldierBuilding: made = NewStructure<SoldierBuilding>(d); break;
        case kTypeTankBuilding: made = NewStructure<TankBuilding>(d); break;
        case kTypeAavBuilding: made = NewStructure<AavBuilding>(d); break;
        case kTypeBomberBuilding: made = NewStructure<BomberBuilding>(d); break;
        case kTypeSoldierUpgradeBuilding: made = NewStructure<SoldierUpgradeBuilding>(d); break;
        case kTypeTankUpgradeBuilding: made = NewStructure<TankUpgradeBuilding>(d); break;
        case kTypeLightTankUpgradeBuilding: made = NewStructure<LightTankUpgradeBuilding>(d); break;
        case kTypeAavUpgradeBuilding: made = NewStructure<AavUpgradeBuilding>(d); break;
        case kTypeBomberUpgradeBuilding: made = NewStructure<BomberUpgradeBuilding>(d); break;
        case kTypeSoldierBoosterBuilding: made = NewStructure<SoldierBoosterBuilding>(d); break;
        case kTypeTankBoosterBuilding: made = NewStructure<TankBoosterBuilding>(d); break;
        case kTypeLightTankBoosterBuilding: made = NewStructure<LightTankBoosterBuilding>(d); break;
        case kTypeAavBoosterBuilding: made = NewStructure<AavBoosterBuilding>(d); break;
        case kTypeBomberBoosterBuilding: made = NewStructure<BomberBoosterBuilding>(d); break;
        default: made = NewStructure<EnergyBuilding>(d); break;
        }
        break;
    case kTypeTransportShip:
        LoadPlain(type, variant, row.modelNames, slot, false, false, &d);
        // Added to the loader's flags, so the ship keeps them and is also drawn without fog.
        d.model->m_renderFlags |= kRenderNoFog;
        made = NewPlain<TransportShip>(d);
        break;
    case kTypeExplosion: case kTypeBigExplosion: case kTypeSmokeColumn: case kTypeSmokePuff: case kTypeFire:
    case kTypeTeleportExplosion: case kTypeDebris: {
        // Shared art is set up before the prototype that will use it. The smoke column has no such
        // step. ClearObjectBank frees the art at mission end, so building the prototype again for
        // another mission sets it up again.
        if (type == kTypeExplosion || type == kTypeBigExplosion || type == kTypeTeleportExplosion)
            InitExplosionArt();
        else if (type == kTypeSmokePuff)
            InitSmokeTypes();
        else if (type == kTypeFire)
            InitFireArt();
        else if (type == kTypeDebris)
            LoadDebrisArt();
        BillboardModel* model = FullBrightBillboard();
        if (!model)
            return nullptr;
        switch (type) {
        case kTypeExplosion: made = new Explosion(model); break;
        case kTypeBigExplosion: made = new BigExplosion(model); break;
        case kTypeSmokeColumn: made = new SmokeColumn(model); break;
        case kTypeSmokePuff: made = new SmokePuff(model); break;
        case kTypeFire: made = new FireEffect(model); break;
        case kTypeTeleportExplosion: made = new TeleportExplosion(model); break;
        default: made = new DebrisSprite(model); break;
        }
        // No object took the billboard, so it is deleted here; d was never filled in this case.
        if (!made)
            delete model;
        return made;
    }
    case kTypeParticleBurst: {
        // Unlike the other effects in this switch, the burst draws with a particle system instead
        // of a billboard. The same rule holds: the system is deleted if the object could not be
        // made.
        auto* system = new ParticleSystem(100);
        if (!system)
            return nullptr;
        system->m_renderFlags = kRenderFullBright;
        made = new ParticleBurst(system);
        if (!made)
            delete system;
        return made;
    }
    case kTypeTeleporter: {
        // The teleporter is a box of 300 half size on every axis with a billboard as its model,
        // and like the energy shield it is given no collision spheres.
        const float half[3] = {300.0f, 300.0f, 300.0f};
        BillboardModel* model = FullBrightBillboard();
        made = model ? new Teleporter(half, model) : nullptr;
        if (!made)
            delete model;
        return made;
    }
    case kTypeTeleportPad: case kTypeGate: case kTypeBomb: {
        const char* const* names = type == kTypeTeleportPad ? kTeleportPadNames
                                   : type == kTypeGate      ? kGateNames
                                                            : kBomberBombNames;
        // The gate's list has one name, so any variant reads entry 0; using variant 1 as the index
        // would run past its end.
        int16_t index = type == kTypeGate ? 0 : variant;
        // Nothing has been loaded yet, so null can be returned without cleanup. The teleport pad
        // keeps a single prototype, so the variant asked for first decides which of the two models
        // all its clones get.
        if (index > 1)
            return nullptr;   // the two-name lists
        LoadPlain(type, index, names, slot, false, false, &d);
        if (type == kTypeTeleportPad)
            made = NewPlain<TeleportPad>(d);
        else if (type == kTypeGate)
            made = NewPlain<Gate>(d);
        else
            made = NewPlain<BomberBomb>(d);
        break;
    }
    case kTypeWreckage: {
        // Wreckage has no model file: its mesh starts with the capacities of its slot. Each slot
        // accepted for this type therefore needs a row in kWreckCapacities.
        auto* mesh = new BuiltMeshNode(kWreckCapacities[slot][0], kWreckCapacities[slot][1]);
        made = mesh ? new Wreckage(mesh) : nullptr;
        if (!made)
            delete mesh;
        return made;
    }
    case kTypeKsatStrike: {
        // A tall column: the half size along y is ten times that along x and z. The constructor
        // gets no collision spheres, hence the null and zero below.
        const float half[3] = {500.0f, 5000.0f, 500.0f};
        auto* model = new KsatBeam;
        made = model ? new KsatStrike(half, 1000.0f, nullptr, 0, model) : nullptr;
        if (!made)
            delete model;
        return made;
    }
    case kTypePowerup: {
        auto* mesh = new BuiltMeshNode(10, 12);
        if (!mesh)
            return nullptr;
        // Set on the mesh before the object takes it, and added to the flags the mesh already has.
        mesh->m_renderFlags |= kRenderLightHalo;
        made = new Powerup(mesh);
        if (!made)
            delete mesh;
        return made;
    }
    case kTypeFlash:
        // The flash types are built without a model, so there is nothing to free when one cannot
        // be made. Only this case sets up the flash pools; ClearObjectBank frees them.
        InitFlashPools();
        return new FlashEffect;
    case kTypeTrackingFlash:
        return new TrackingFlash;
    case kTypeAnchoredFlash:
        return new AnchoredFlash;
    case kTypeHealthBuilding: case kTypeNeutralBuilding:
        LoadStructure(type, variant, slot, &d);
        // These two classes take their variant as the first constructor argument, which
        // NewStructure does not pass on, so they are built by hand.
        if (type == kTypeHealthBuilding)
            made = new HealthBuilding(variant, d.half, d.radius, d.partCount, d.parts, d.countA, d.pointsA, d.countB,
                                      d.pointsB, d.model);
        else
            made = new NonPlayerBuilding(variant, d.half, d.radius, d.partCount, d.parts, d.countA, d.pointsA,
                                         d.countB, d.pointsB, d.model);
        break;
    case kTypeScenery: case kTypeArtifact:
        LoadPlain(type, variant, row.modelNames, slot, false, true, &d);
        // As with the neutral buildings, the variant goes into the constructor, so NewPlain does
        // not fit here.
        if (type == kTypeScenery)
            made = new Scenery(variant, d.half, d.radius, d.spheres, int16_t(d.sphereCount), d.model);
        else
            made = new Artifact(variant, d.half, d.radius, d.spheres, int16_t(d.sphereCount), d.model);
        break;
    default:
        return nullptr;
    }
    // Reached by the cases that left the switch with break. If the object was made, it now holds
    // everything in d, and freeing it here would leave the prototype with dead pointers.
    if (!made)
        DropModelData(d);
    return made;
}

// A new clone of the prototype by its type's class; null when memory runs out.
ObjectRoot* BuildClone(uint8_t type, ObjectRoot* root)
{
    // Effects come first because their constructors take an EffectObject, and the root must be
    // cast to the class it really has. The codes here have to be the same as in kEffectTypes,
    // which MakesWorldObject uses for the same division.
    switch (type) {
    case kTypeSmokeColumn: return new SmokeColumn(static_cast<EffectObject*>(root));
    case kTypeParticleBurst: return new ParticleBurst(static_cast<EffectObject*>(root));
    case kTypeSmokePuff: return new SmokePuff(static_cast<EffectObject*>(root));
    case kTypeFire: return new FireEffect(static_cast<EffectObject*>(root));
    case kTypeDebris: return new DebrisSprite(static_cast<EffectObject*>(root));
    case kTypeFlash: return new FlashEffect(static_cast<EffectObject*>(root));
    case kTypeTrackingFlash: return new TrackingFlash(static_cast<EffectObject*>(root));
    case kTypeAnchoredFlash: return new AnchoredFlash(static_cast<EffectObject*>(root));
    default: break;
    }
    // Valid only because every effect code has returned above. A new effect type left out of the
    // first switch would be cast to the wrong class here.
    auto* p = static_cast<WorldObject*>(root);
    switch (type) {
    case kTypeLaserShot: return new LaserShot(p);
    case kTypeHeatSeekingMissile: return new HeatSeekingMissile(p);
    case kTypeShrapnelGrenade: return new ShrapnelGrenade(p);
    case kTypeFlachette: return new FlachetteShot(p);
    case kTypeHiveMissile: return new HiveMissile(p);
    case kTypeEnergyShield: return new EnergyShield(p);
    case kTypeMoleMine: return new MoleMine(p);
    case kTypeMineLayer: return new MineLayer(p);
    case kTypeTacticalNuke: return new TacticalNuke(p);
    case kTypeTomahawkMissile: return new TomahawkMissile(p);
    case kTypeStageWeapon: return new StageWeaponShot(p);
    case kTypeReconProbe: return new ReconProbe(p);
    case kTypeHelixMissile: return new HelixMissile(p);
    case kTypeSplineShot: return new SplineShot(p);
    case kTypeCupidMissile: return new CupidMissile(p);
    case kTypeMine: return new Mine(p);
    case kTypeFlameGunShot: return new FlameGunShot(p);
    case kTypeDisc: return new DiscShot(p);
    case kTypeAnvil: return new AnvilShot(p);
    case kTypeMindGun: return new MindGunShot(p);
    case kTypeWraith: return new WraithUnit(p);
    case kTypeSoldier: return new Soldier(p);
    case kTypeHeavyTank: return new TankUnit(p);
    case kTypeAav: return new AavUnit(p);
    case kTypeBomber: return new BomberUnit(p);
    case kTypeTurret: return new Turret(p);
    case kTypeSamSite: return new SamSite(p);
    case kTypeLightTurret: return new LightTurret(p);
    case kTypeHeavyTurret: return new HeavyTurret(p);
    case kTypeCitadelTurret: return new CitadelTurret(p);
    case kTypeConvoyTruck: return new ConvoyTruck(p);
    case kTypeSoldierBuilding: return new SoldierBuilding(p);
    case kTypeTankBuilding: return new TankBuilding(p);
    case kTypeAavBuilding: return new AavBuilding(p);
    case kTypeBomberBuilding: return new BomberBuilding(p);
    case kTypeSoldierUpgradeBuilding: return new SoldierUpgradeBuilding(p);
    case kTypeTankUpgradeBuilding: return new TankUpgradeBuilding(p);
    case kTypeLightTankUpgradeBuilding: return new LightTankUpgradeBuilding(p);
    case kTypeAavUpgradeBuilding: return new AavUpgradeBuilding(p);
    case kTypeBomberUpgradeBuilding: return new BomberUpgradeBuilding(p);
    case kTypeSoldierBoosterBuilding: return new SoldierBoosterBuilding(p);
    case kTypeTankBoosterBuilding: return new TankBoosterBuilding(p);
    case kTypeLightTankBoosterBuilding: return new LightTankBoosterBuilding(p);
    case kTypeAavBoosterBuilding: return new AavBoosterBuilding(p);
    case kTypeBomberBoosterBuilding: return new BomberBoosterBuilding(p);
    case kTypeEnergyBuilding: return new EnergyBuilding(p);
    case kTypeBmsLauncher: return new BmsLauncher(p);
    case kTypeTransportShip: return new TransportShip(p);
    case kTypeJammer: return new Jammer(p);
    case kTypeSwarmLightTank: return new SwarmLightTank(p);
    case kTypeLightTank: return new PlayerLightTank(p);
    case kTypeSwarmHeavyTank: return new SwarmHeavyTank(p);
    case kTypeBallisticMissile: return new BallisticMissile(p);
    case kTypeExplosion: return new Explosion(p);
    case kTypeBigExplosion: return new BigExplosion(p);
    case kTypeTeleportExplosion: return new TeleportExplosion(p);
    case kTypeTeleporter: return new Teleporter(p);
    case kTypeTeleportPad: return new TeleportPad(p);
    case kTypeGate: return new Gate(p);
    case kTypeBomb: return new BomberBomb(p);
    case kTypeWreckage: return new Wreckage(p);
    case kTypeKsatStrike: return new KsatStrike(p);
    case kTypeBomberMissile: return new BomberMissile(p);
    case kTypePowerup: return new Powerup(p);
    case kTypeMineCanister: return new MineCanister(p);
    case kTypeSwarmCollector: return new SwarmCollector(p);
    case kTypeCollectorMound: return new CollectorMound(p);
    case kTypeCheckpoint: return new Checkpoint(p);
    case kTypeHealthBuilding: return new HealthBuilding(p);
    case kTypeNeutralBuilding: return new NonPlayerBuilding(p);
    case kTypeScenery: return new Scenery(p);
    case kTypeArtifact: return new Artifact(p);
    // A code with a recipe in BuildPrototype but no line here would get a prototype and never a
    // clone, so TakeObject would return null for it.
    default: return nullptr;
    }
}

}  // namespace

// The number of prototypes a type can hold, and the bound for both PrototypeSlot and the loop of
// ClearObjectBank. A type without a prototype array has none, whatever its variant count says.
int SlotCount(uint8_t type)
{
    const ObjectTypeInfo& row = gObjectTypes[type];
    if (!row.prototypes)
        return 0;
    // The bomb's prototype array has a second slot, for "wka1".
    return IsSinglePrototypeType(type) ? 1 : row.variantCount + (type == kTypeBomb ? 1 : 0);
}

bool IsSinglePrototypeType(uint8_t type)
{
    // These types share one prototype and one free list among all variants, so a clone taken for
    // variant 3 may have been added to the pool for variant 0.
    for (uint8_t t : kSinglePrototypeTypes)
        if (t == type)
            return true;
    return false;
}

int PrototypeSlot(uint8_t type, int16_t variant)
{
    // The type is checked before it is used as an index, and negative variants are refused for
    // single-prototype types too.
    if (type >= kObjectTypeCount || variant < 0)
        return -1;
    // Any variant from 0 up maps to slot 0 here, while for other types the variant is the slot and
    // has to lie below SlotCount. A result of 0 or more therefore also promises that the prototype
    // array exists.
    if (IsSinglePrototypeType(type))
        return gObjectTypes[type].prototypes ? 0 : -1;
    return variant < SlotCount(type) ? variant : -1;
}

ObjectRoot* MakePrototype(uint8_t type, int16_t variant)
{
    // Variant -1 asks for nothing. It is answered before the mission check, so it does no harm
    // even during play.
    if (variant == -1)
        return nullptr;
    // This comes before the search for an existing prototype, so a call during a mission ends the
    // program even if the prototype is already there. Callers look in the slot first and come here
    // only when it is empty.
    if (gSessionState == kSessionMission) {
        DebugLog("Trying to make prototype of %d during gameplay.  Look in obbank\n", int(type));
        EndForContentError(0, "Error", "Trying to make prototype of %d (variant %d) during gameplay.", int(type),
                           int(variant));
    }
    if (type > kTypeArtifact)
        return nullptr;
    int slot = PrototypeSlot(type, variant);
    if (slot < 0)
        return nullptr;
    // A reference to the slot itself, so the assignment below stores the new prototype in the
    // bank. If the recipe gives null the slot stays empty, and a later call tries again.
    ObjectRoot*& prototype = gObjectTypes[type].prototypes[slot];
    if (prototype)
        return prototype;
    prototype = BuildPrototype(type, variant, slot);
    return prototype;
}

void AddPoolInstances(uint8_t type, int16_t variant, int32_t count)
{
    // Looking in the slot first is what lets clones be added during a mission: MakePrototype is
    // called only for an empty slot. With a count of 0 the function still makes the prototype.
    int slot = PrototypeSlot(type, variant);
    ObjectRoot* prototype = slot >= 0 ? gObjectTypes[type].prototypes[slot] : nullptr;
    if (!prototype)
        prototype = MakePrototype(type, variant);
    // The three flash types must have a prototype, and lacking one stops the program. For any
    // other type the request is dropped without a message.
    if (!prototype) {
        if (type == kTypeFlash)
            FatalInternal("gFlashes[0] != NULL");
        if (type == kTypeTrackingFlash)
            FatalInternal("gDisruptors[0] != NULL");
        if (type == kTypeAnchoredFlash)
            FatalInternal("gMovingFX[0] != NULL");
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        ObjectRoot* clone = BuildClone(type, prototype);
        // Clones linked in earlier rounds stay in the pool, so a shortage of memory leaves fewer
        // than asked for.
        if (!clone)
            return;
        // Each clone goes directly behind the prototype, which serves as the fixed head of its
        // free list. With A already free, adding B gives prototype, B, A, so the newest clone is
        // taken first.
        clone->m_prev = prototype;
        clone->m_next = prototype->m_next;
        if (prototype->m_next)
            prototype->m_next->m_prev = clone;
        prototype->m_next = clone;
        // The bounds match the six entries of kTankHaloKinds. The kind is set on the clone's model
        // and not on the prototype's; variant 3, for instance, gets kind 7.
        if (type == kTypeHeavyTank && variant >= 0 && variant < 6) {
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
    // The prototype already exists at this point, so growing the pool does not reach MakePrototype
    // and is allowed during a mission.
    if (!prototype->m_next)
        AddPoolInstances(type, variant, 1);
    ObjectRoot* clone = prototype->m_next;
    // The list is still empty only if the new clone could not be made.
    if (!clone)
        return nullptr;
    // A clone on the free list always has a predecessor, at least the prototype, so m_prev needs
    // no test; m_next is null on the last one.
    clone->m_prev->m_next = clone->m_next;
    if (clone->m_next)
        clone->m_next->m_prev = clone->m_prev;
    // The links are cleared because the object leaves the free list here, and its new holder must
    // not find old neighbours through them.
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
    // During a mission an empty slot ends the program in MakePrototype. Code that cannot be sure
    // of the prototype asks CanTakeObject first.
    if (!prototype)
        prototype = MakePrototype(type, variant);
    if (!prototype)
        return nullptr;
    return TakeFreeClone(prototype, type, variant);
}

bool CanTakeObject(uint8_t type, int16_t variant)
{
    // Outside a mission a missing prototype may still be built, so the answer is yes without
    // looking. It is no promise: TakeObject still returns null for a code without a recipe.
    if (gSessionState != kSessionMission)
        return true;
    int slot = PrototypeSlot(type, variant);
    // During a mission only a prototype that already exists will do. An empty free list does not
    // matter, since TakeFreeClone can add a clone.
    return slot >= 0 && gObjectTypes[type].prototypes && gObjectTypes[type].prototypes[slot];
}

bool MakesWorldObject(uint8_t type)
{
    // An effect is not a WorldObject, so callers use this test before casting an object from the
    // bank. Codes beyond the type table also give false.
    for (uint8_t t : kEffectTypes)
        if (t == type)
            return false;
    return type < kObjectTypeCount;
}

WorldObject* TakeSavedObject(uint8_t type, int16_t variant)
{
    // Effects are refused because the result is cast to WorldObject, and the Wraith is refused as
    // well. Unlike TakeObject this never builds a prototype: an empty slot gives null, so an
    // unexpected type or variant from a save does not end the program.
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
    // The shared art and tables go first, then the prototypes with their clones and the rows'
    // lists. The recipes set up the shared data again when prototypes are next built.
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
        // SlotCount is 0 for a row without a prototype array, so the array is not touched in that
        // case.
        for (int v = 0; v < slots; ++v) {
            ObjectRoot*& prototype = row.prototypes[v];
            if (!prototype)
                continue;
            // Takes the first clone off until the list is empty, mending the links at each step so
            // the list is whole whenever a destructor runs. Only clones on the free list are
            // reached; one handed out by TakeObject is no longer linked to its prototype.
            while (ObjectRoot* clone = prototype->m_next) {
                prototype->m_next = clone->m_next;
                if (clone->m_next)
                    clone->m_next->m_prev = prototype;
                // Cleared before the delete so that the destructor sees a clone with no
                // neighbours.
                clone->m_next = clone->m_prev = nullptr;
                delete clone;
            }
            // The prototype goes last because it heads the list the loop above walks. Emptying the
            // slot lets MakePrototype build it afresh for the next mission.
            delete prototype;
            prototype = nullptr;
        }
        // The lists of the bomb's second slot too: its prototype loads into them.
        int lists = row.prototypes ? row.variantCount + (type == kTypeBomb ? 1 : 0) : 0;
        // Counts variants and not slots: a single-prototype type with three variants has one slot
        // but three list entries to clear.
        for (int v = 0; v < lists; ++v) {
            if (row.wreckPieceLists) {
                PoolFree(row.wreckPieceLists[v]);
                // Nulled along with the count, because ListsOf frees whatever it finds in the
                // entry at the next load and would otherwise free the same block twice.
                row.wreckPieceLists[v] = nullptr;
                row.wreckPieceCounts[v] = 0;
            }
            // A row may have either kind of list without the other, so each is tested separately.
            if (row.pointLists) {
                PoolFree(row.pointLists[v]);
                row.pointLists[v] = nullptr;
                row.pointCounts[v] = 0;
            }
        }
    }
}
