// The fuzz targets' world; see fuzzworld.h.
#include "fuzz/fuzzworld.h"

#include "mission/missionloop.h"
#include "net/session.h"
#include "fuzz/fuzz.h"

#include "content/archivewriter.h"
#include "mission/map.h"
#include "platform/archive.h"
#include "platform/nodepool.h"
#include "platform/startup.h"
#include "player/wraith.h"
#include "render/terrain.h"
#include "ui/namedbitmap.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/paths/areapath.h"
#include "world/bankfixture.h"
#include "world/sides/citadelplayer.h"
#include "world/sides/humanplayer.h"
#include "world/objects/levelblocks.h"
#include "world/objects/obbank.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"
#include "world/objects/tickmessage.h"
#include "world/maths/util3d.h"
#include "world/objects/weaponrecord.h"
#include "world/objects/worldgrid.h"
#include "weapons/weapon.h"

#include <cstdio>
#include <cstring>

namespace {

// Made once and kept to the end of the process: a site's destructor would hand its pads'
// structures back to a bank that the process's exit has already taken apart.
CitadelSite* sSiteTable[kFuzzCitadels];
Vec3 sPadPoints[kFuzzCitadels][4];

bool NeverMade(int type)
{
    for (uint8_t t : kFuzzNeverMade)
        if (t == type)
            return true;
    return false;
}

// The archive has to be in the working folder before its directories are loaded, and both before
// the first prototype, which takes its model from there.
void MakeBank()
{
    kit::ArchiveWriter game;
    if (!bankfixture::AddBankModels(game))
        FuzzCheckFailed("the bank fixture's models", __FILE__, __LINE__);
    WriteFuzzFile("tessarok.cln", game.Build().Data());
    LoadArchiveDirectories();
    ResetNamedBitmaps();
    BeginLevelBlocks();
    gSessionState = 0;
    for (int type = 0; type < kObjectTypeCount; ++type) {
        // These types keep null prototypes, which is why FuzzFreeClones tests for null before
        // walking a list.
        if (NeverMade(type))
            continue;
        for (int v = 0; v < SlotCount(uint8_t(type)); ++v)
            if (MakePrototype(uint8_t(type), int16_t(v)))
                AddPoolInstances(uint8_t(type), int16_t(v), 2);
    }
}

void MakeMap()
{
    if (!AllocTerrainCells())
        FuzzCheckFailed("terrain cells", __FILE__, __LINE__);
    for (int i = 0; i < kFuzzCitadels; ++i) {
        sSiteTable[i] = new CitadelSite;
        CitadelSite& site = *sSiteTable[i];
        site.m_id = i;
        // The claims are 2000 wide and 30000 apart: x runs 20000 to 22000 for site 0, 50000 to
        // 52000 for site 1 and 80000 to 82000 for site 2. The pads of site 1 stand at x 50000,
        // 50400, 50800 and 51200, all at z 60500.
        site.m_claimLowerX = 20000.0f + 30000.0f * float(i);
        site.m_claimUpperX = site.m_claimLowerX + 2000.0f;
        site.m_claimLowerZ = 60000.0f;
        site.m_claimUpperZ = 62000.0f;
        site.m_padCount = 4;
        for (int p = 0; p < 4; ++p)
            sPadPoints[i][p] = Vec3{site.m_claimLowerX + 400.0f * float(p), 0.0f, site.m_claimLowerZ + 500.0f};
        // The site only points at its pads' positions, so they live in a static array that lasts
        // as long as the site.
        site.m_padPoints = sPadPoints[i];
    }
    gCitadelSites = sSiteTable;
    gCitadelSiteCount = kFuzzCitadels;
    gAreaPathfinder.BuildAreaGrid();
}

}  // namespace

void EnterFuzzWorld()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    // The scratch folder comes before MakeBank, which writes its archive there. The tables and
    // pools are ready before the bank makes objects, and CreatePlayers precedes the loops that go
    // through gPlayers.
    EnterFuzzFolder();
    BuildTrigTables();
    FillRandomTable();
    gRandomIndex = 0;
    BuildMapCodeTable();
    BuildObjectTypeTable();
    gObjectRecordPool.Init(16, kNodeObjectRecord, 16);
    gWeaponRecordPool.Init(16, kNodeWeaponRecord, 16);
    gSmallMessagePool.Init(16, kNodeSmallTickMessage, 16, 0);
    gMediumMessagePool.Init(16, kNodeMediumTickMessage, 16, 0);
    gLargeMessagePool.Init(16, kNodeLargeTickMessage, 16, 0);
    MakeBank();
    MakeMap();
    CreatePlayers();
    gLocalPlayer = gPlayers[0];
    memset(gAlliances, 0, sizeof gAlliances);
    // The table has rows of 10, so slot 3 is allied with itself at index 33. With the rest
    // cleared, no slot is allied with another.
    for (int s = 0; s < kPlayerSlots; ++s)
        gAlliances[s * 10 + s] = 1;
    for (int s = 0; s < kHumanSlots; ++s)
        static_cast<HumanPlayer*>(gPlayers[s])->m_inGame = 1;
    for (Player* p : gPlayers)
        p->m_active = 1;
    LinkActivePlayers();
    gGameTick = kFuzzGameTick;
    gSessionState = kSessionMission;
}

// A prototype's m_next chain is its free list. A slot without a prototype still adds a 0, so that
// a position in the result always means the same type and variant.
std::vector<int> FuzzFreeClones()
{
    std::vector<int> counts;
    for (int type = 0; type < kObjectTypeCount; ++type)
        for (int v = 0; v < SlotCount(uint8_t(type)); ++v) {
            int n = 0;
            if (ObjectRoot* prototype = gObjectTypes[type].prototypes[v])
                for (ObjectRoot* c = prototype->m_next; c; c = c->m_next)
                    ++n;
            counts.push_back(n);
        }
    return counts;
}

// Only a drop fails. If a slot had 2 free clones and now has 3, the call succeeds and 3 becomes
// the new baseline, so 2 would fail next time. On failure the old counts are left alone.
bool FuzzClonesBack(std::vector<int>* clones)
{
    std::vector<int> now = FuzzFreeClones();
    if (now.size() != clones->size())
        return false;
    // The index moves with the variant loop in the order FuzzFreeClones filled the counts, so it
    // needs no mapping back to type and variant.
    size_t i = 0;
    for (int type = 0; type < kObjectTypeCount; ++type)
        for (int v = 0; v < SlotCount(uint8_t(type)); ++v, ++i)
            if (now[i] < (*clones)[i]) {
                // Which bank slot lost clones, for whoever replays the input.
                fprintf(stderr, "fuzz: %d free clones of type %d variant %d, %d before\n", now[i], type, v,
                        (*clones)[i]);
                return false;
            }
    *clones = now;
    return true;
}

int FuzzNodesInUse()
{
    int inUse = 0;
    for (MessagePool* pool : {&gSmallMessagePool, &gMediumMessagePool, &gLargeMessagePool})
        inUse += pool->m_total - pool->m_freeCount;
    for (RecordPool* pool : {&gObjectRecordPool, &gWeaponRecordPool}) {
        // A record pool's use is found by walking its free list: a total of 16 with 13 nodes
        // linked means 3 in use. The message pools above keep a free count of their own.
        int free = 0;
        for (PoolNode* n = pool->m_head; n; n = n->m_next)
            ++free;
        inUse += pool->m_total - free;
    }
    return inUse;
}

// Needs a free clone of variant 0, or the check aborts. The player's m_pWraith is overwritten, so
// an earlier Wraith has to go through ReturnFuzzWraith first.
WraithUnit* GiveFuzzWraith(HumanPlayer* player)
{
    auto* wraith = static_cast<WraithUnit*>(TakeObject(kTypeWraith, 0));
    FuzzCheck(wraith != nullptr);
    wraith->m_guid = player->NewGlobalGuid();
    wraith->m_hitPoints = 100;
    wraith->m_position = Vec3{40000.0f, 0.0f, 40000.0f};
    // Two weapons, so that a saved record carries their states and a load reads some into
    // weapons and passes others over.
    wraith->m_pWeapons[0] = new Gun(wraith, nullptr, 0, Vec3{}, Vec3{}, 0, 0, 1, 0, nullptr);
    // The Wraith's slots own both weapons until ReturnFuzzWraith deletes them.
    wraith->m_pWeapons[12] = new RemoteHealthLauncher(wraith, nullptr, 0, nullptr);
    player->m_pWraith = wraith;
    return wraith;
}

void ReturnFuzzWraith(HumanPlayer* player)
{
    WraithUnit* wraith = player->m_pWraith;
    // Cleared before the null test, so a second call for the same player does nothing.
    player->m_pWraith = nullptr;
    if (!wraith)
        return;
    // A Wraith never goes back to the bank by recycling (the player keeps it for the whole
    // mission, a refused load included): it is put back on the free list here.
    ObjectRoot* self = static_cast<WorldObject*>(wraith);
    auto* prototype = static_cast<ObjectRoot*>(wraith->m_pPrototype);
    // Linking a clone that is already on the list would tie the list into a loop, so that case
    // aborts here.
    for (ObjectRoot* c = prototype->m_next; c; c = c->m_next)
        FuzzCheck(c != self);
    // The grid, contacts and commands are let go before the clone is free again, so the next input
    // doesn't take a Wraith still tied to this one.
    gWorldGrid.Unregister(wraith);
    wraith->ReleaseContacts();
    wraith->ClearCommands();
    // Taken by reference so that each slot is nulled after its delete; a clone reused with old
    // pointers would have them deleted twice. Deleting an empty slot does nothing.
    for (Weapon*& w : wraith->m_pWeapons) {
        delete w;
        w = nullptr;
    }
    wraith->m_pSelectedWeapons[0] = wraith->m_pSelectedWeapons[1] = nullptr;
    wraith->m_guid = 0;
    // Inserted right behind the prototype: prototype, A becomes prototype, self, A. A's back link
    // is changed only if there is an A.
    self->m_prev = prototype;
    self->m_next = prototype->m_next;
    if (prototype->m_next)
        prototype->m_next->m_prev = self;
    prototype->m_next = self;
}

void ReturnFuzzObjects(int slot)
{
    // The head is read again on each pass, so the loop ends only because Recycle takes the object
    // off its owner's list.
    Player* p = gPlayers[slot];
    for (WorldObject* head : {&p->m_listA, &p->m_listB, &p->m_listC, &p->m_listD})
        while (WorldObject* o = head->m_pOwnerNext)
            o->Recycle();
}

// The players' claim lists are cut at their heads first; the sites' own links are cleared below,
// so neither side keeps a pointer to the other.
void UnclaimFuzzCitadels()
{
    for (Player* p : gPlayers)
        if (CitadelPlayer* c = AsCitadelPlayer(p))
            c->m_claimedCitadels.m_pNext = nullptr;
    for (CitadelSite* each : sSiteTable) {
        CitadelSite& site = *each;
        // What a restored site called onto its pads goes back to the bank.
        for (Upgrade*& u : site.m_pPadUpgrades) {
            if (!u)
                continue;
            u->Discard();
            // Discard may already have released the upgrade, and deleting it then would free it
            // twice. The flag is read after Discard, so the upgrade's memory must still be there.
            if (!u->m_released)
                delete u;
            u = nullptr;
        }
        site.m_occupiedCount = 0;
        site.m_owner = nullptr;
        site.m_pNext = site.m_pPrev = nullptr;
        site.m_claimTick = 0;
    }
    // Comes after the last site, when no pad points to an upgrade any more.
    FreeUpgradePool();
}
