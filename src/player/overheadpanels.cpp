// The overhead map's citadel panels: the button records and their three lists, the pad
// pictures, the citadel click (select, or jump on a double click), the pad choice, the sale,
// repair and upgrade calls with their refusals, and the per-frame button states.
#include "player/overhead.h"

#include "mission/map.h"
#include "mission/missionloop.h"
#include "platform/newnew.h"
#include "platform/stringtable.h"
#include "player/hudbutton.h"
#include "player/hudmessages.h"
#include "render/graphicsoptions.h"
#include "sound/soundman.h"
#include "ui/display.h"
#include "ui/surfimage.h"
#include "ui/text.h"
#include "units/citadel.h"
#include "units/upgrade.h"
#include "world/objects/tickmessage.h"
#include "world/objects/worldrules.h"
#include "world/sides/humanplayer.h"

#include <cstdio>

// Platform buttons, pad buttons, upgrade buttons.
const OverheadButtonRecord gOverheadButtonRecords[kOverheadButtonRecords] = {
    {"sell", SellPadUpgrade, 0, 0, 0, 0x70000,
     {{83, 116, 97, 130}, {143, 208, 171, 232}, {143, 208, 171, 232}, {170, 264, 198, 288}, {218, 334, 252, 366}}},
    {"fx1", RepairPadUpgrade, 0, 0, 0, 0x70002,
     {{30, 114, 55, 133}, {53, 205, 97, 236}, {53, 205, 97, 236}, {74, 261, 118, 292}, {95, 331, 150, 371}}},
    {"fxall", RepairAllUpgrades, 0, 0, 0, 0x70004,
     {{57, 114, 82, 133}, {98, 205, 142, 236}, {98, 205, 142, 236}, {120, 261, 164, 292}, {154, 331, 209, 371}}},
    {nullptr, SelectPad, 0, 0, 0, 0x70006,
     {{3, 86, 27, 132}, {6, 156, 50, 236}, {6, 156, 50, 236}, {22, 212, 66, 292}, {28, 268, 87, 371}}},
    {nullptr, SelectPad, 1, 0, 0, 0x70008,
     {{30, 86, 50, 112}, {53, 156, 89, 201}, {53, 156, 89, 201}, {74, 212, 112, 257}, {95, 268, 142, 326}}},
    {nullptr, SelectPad, 2, 0, 0, 0x7000a,
     {{53, 86, 73, 112}, {93, 156, 129, 201}, {93, 156, 129, 201}, {117, 212, 153, 257}, {150, 268, 197, 326}}},
    {nullptr, SelectPad, 3, 0, 0, 0x7000c,
     {{76, 86, 96, 112}, {133, 156, 169, 201}, {133, 156, 169, 201}, {160, 212, 196, 257}, {205, 268, 252, 326}}},
    {"ERG_L1", CallUpgradeButton, 10, 0, 46, 0x7000e,
     {{8, 141, 31, 160}, {32, 248, 75, 276}, {32, 248, 76, 276}, {42, 305, 96, 335}, {53, 383, 124, 425}}},
    {"INF_L1", CallUpgradeButton, 1, 0, 22, 0x70010,
     {{38, 141, 61, 160}, {32, 280, 75, 308}, {32, 280, 76, 308}, {42, 341, 96, 369}, {53, 432, 124, 474}}},
    {"LTK_L1", CallUpgradeButton, 11, 0, 51, 0x70012,
     {{67, 141, 90, 160}, {32, 312, 75, 340}, {32, 312, 76, 340}, {42, 377, 96, 407}, {53, 482, 124, 524}}},
    {"HTK_L1", CallUpgradeButton, 2, 0, 23, 0x70014,
     {{8, 163, 31, 182}, {32, 344, 75, 372}, {32, 344, 76, 372}, {42, 413, 96, 443}, {53, 531, 124, 573}}},
    {"AAV_L1", CallUpgradeButton, 3, 0, 24, 0x70016,
     {{38, 163, 61, 182}, {32, 376, 75, 404}, {32, 376, 76, 404}, {42, 449, 96, 479}, {53, 581, 124, 623}}},
    {"BMR_L1", CallUpgradeButton, 4, 0, 25, 0x70018,
     {{67, 163, 90, 182}, {32, 408, 75, 436}, {32, 408, 76, 436}, {42, 485, 96, 515}, {53, 631, 124, 673}}},
    {"INF_L2", CallUpgradeButton, 6, 0, 22, 0x7001a,
     {{38, 184, 61, 203}, {101, 280, 144, 308}, {101, 280, 145, 308}, {122, 341, 176, 371}, {156, 432, 227, 474}}},
    {"LTK_L2", CallUpgradeButton, 12, 0, 51, 0x7001c,
     {{67, 184, 90, 203}, {101, 312, 144, 340}, {101, 312, 145, 340}, {122, 377, 176, 407}, {156, 482, 227, 524}}},
    {"HTK_L2", CallUpgradeButton, 7, 0, 23, 0x7001e,
     {{8, 207, 31, 226}, {101, 344, 144, 372}, {101, 344, 145, 372}, {122, 413, 176, 443}, {156, 531, 227, 573}}},
    {"AAV_L2", CallUpgradeButton, 8, 0, 24, 0x70020,
     {{38, 207, 61, 226}, {101, 376, 144, 404}, {101, 376, 145, 404}, {122, 449, 176, 479}, {156, 581, 227, 623}}},
    {"BMR_L2", CallUpgradeButton, 9, 0, 25, 0x70022,
     {{67, 207, 90, 226}, {101, 408, 144, 436}, {101, 408, 145, 436}, {122, 485, 176, 515}, {156, 631, 227, 673}}},
    {"ERG_L2", CallUpgradeButton, 5, 0, 47, 0x70024,
     {{8, 184, 31, 203}, {101, 248, 144, 276}, {101, 248, 145, 276}, {122, 305, 176, 335}, {156, 383, 227, 425}}},
};

// BuildOverheadButtons fills the three lists in record order, so a button's place in its list
// gives its record: the pad button at place 2 is record 3 + 2 = 5. The lists are null until the
// first build and after FreeOverheadButtons, which is why their users test them first.
HudButtonList* gPlatformButtons = nullptr;
HudButtonList* gPadButtons = nullptr;
HudButtonList* gUpgradeButtons = nullptr;
// The pictures belong to this table, and the pad buttons only borrow them through
// UpdatePadButtons. An entry stays null when its file could not be loaded.
SurfaceImage* gPadPictures[kPadPictureSets][3] = {};
CitadelSite* gSelectedCitadel = nullptr;
int32_t gSelectedPad = -1;
int32_t gLastCitadelClickTick = -1;

namespace {

// The record table is cut by position: 0-2 platform, 3-6 pads, 7-18 upgrades. Adding or moving a
// record means changing these bounds, and 7 + 12 must stay equal to kOverheadButtonRecords.
constexpr int kFirstPadRecord = 3, kFirstUpgradeRecord = 7, kUpgradeRecords = 12;
constexpr int16_t kAccepted = 73, kRefused = 74, kCannotPay = 49, kGridVoice = 39;
// Compared with a squared distance, which spares the square root.
constexpr float kNearSquared = 256.0f;   // 16 pixels
// A gap of exactly 8 ticks still counts as a double click; 9 does not.
constexpr int32_t kDoubleClickTicks = 8;

// The order matters: kKindPictureSets and the two empty sets below refer to these names by index.
const char* const kPadSetNames[kPadPictureSets] = {"CIT",    "emptycitadel", "emptyslot", "ERG_L1", "INF_L1",
                                                   "LTK_L1", "HTK_L1",       "AAV_L1",    "BMR_L1", "INF_L2",
                                                   "LTK_L2", "HTK_L2",       "AAV_L2",    "BMR_L2", "ERG_L2"};
constexpr int kEmptyCitadelSet = 1, kEmptySlotSet = 2;
// The picture set of each upgrade kind on a pad.
constexpr int kKindPictureSets[kBuildingKinds] = {0, 4, 6, 7, 8, 14, 9, 11, 12, 13, 3, 5, 10};

HumanPlayer* LocalHuman()
{
    // The cast is made only after IsHuman has confirmed the type; callers get null for no player
    // or one that is not human.
    return gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
}

const char* Text(uint32_t id) { return gStringTable ? gStringTable->GetString(id) : ""; }

void Play(int16_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, 0.0f, 1.0f, 0.0f, 0, 0);
}

void Post(const char* text)
{
    if (gHudMessages)
        gHudMessages->Post(text, 1);
}

// A refusal: its sound and its message.
void Refuse(uint32_t id)
{
    Play(kRefused);
    Post(Text(id));
}

// The selection's refusals shared by the platform buttons: 0 when none applies.
bool RefusedSelection(uint32_t otherOwner)
{
    // The null test must come first, because the owner test reads through the selection. The
    // callers pass their own text for a citadel of another owner, so an upgrade call and a sale
    // can word it differently.
    if (!gSelectedCitadel) {
        Refuse(0x70029);
        return true;
    }
    if (gSelectedCitadel->m_owner != gLocalPlayer) {
        Refuse(otherOwner);
        return true;
    }
    return false;
}

bool NoMoney()
{
    HumanPlayer* local = LocalHuman();
    // Only a balance of exactly 0 refuses here; no price is compared.
    if (local && local->m_money == 0) {
        Refuse(0x7002d);
        return true;
    }
    return false;
}

void SendRepair(int32_t pad)
{
    // The message carries the site as its table index in one byte, not as a pointer. Callers run
    // RefusedSelection first, since the selected citadel must be set.
    gLocalPlayer->SendTickTwoBytes(PLAYER_REPAIR_UPGRADE, uint8_t(CitadelIndexOf(gSelectedCitadel)), uint8_t(pad));
}


HudButtonList* NewList()
{
    auto* list = new HudButtonList;
    return list;
}

void DeleteList(HudButtonList*& list)
{
    if (list) {
        // The buttons are deleted through the list before the list itself goes. The pointer is
        // taken by reference, so the caller's global ends up null and a second call does nothing.
        list->DeleteAll();
        delete list;
    }
    list = nullptr;
}

bool HasFreePad(const CitadelSite* site)
{
    // The tests run left to right, so a null site ends the check before its owner or pads are
    // read.
    return site && site->m_owner == gLocalPlayer && site->m_occupiedCount < site->PadsInUse();
}

}  // namespace

SurfaceImage* LoadOverheadPicture(const char* path)
{
    SurfaceImage* image = CreateSurfaceImage();
    // When loading fails, FreeOverheadPicture releases the record and also nulls the local
    // pointer, so the return below hands back null rather than an empty picture.
    if (image && !image->Load(path))
        FreeOverheadPicture(image);
    return image;
}

void FreeOverheadPicture(SurfaceImage*& image)
{
    if (!image)
        return;
    // Release has to run while the record still exists, so it comes before PoolFree. Nulling the
    // caller's pointer makes a repeated call harmless.
    image->Release();
    PoolFree(image);
    image = nullptr;
}

int32_t CitadelIndexOf(const CitadelSite* site)
{
    // The null tests sit in the loop condition, so a null site or a missing table falls straight
    // through to -1.
    for (int32_t i = 0; site && gCitadelSites && i < gCitadelSiteCount; ++i)
        if (gCitadelSites[i] == site)
            return i;
    return -1;
}

void BuildOverheadButtons()
{
    // A rebuild for another display mode starts by dropping the old buttons and pictures, which
    // would otherwise leak when the pointers are overwritten.
    FreeOverheadButtons();
    // The mode indexes both the display mode table and the records' rectangles, so a value out of
    // range, such as the -1 before a map is loaded, falls back to mode 1.
    const int mode = gOverheadRes >= 0 && gOverheadRes < kDisplayModeCount ? gOverheadRes : 1;
    const char* folder = gDisplayModes[mode].m_overheadFolder;
    char path[200];
    gPlatformButtons = NewList();
    gPadButtons = NewList();
    gUpgradeButtons = NewList();
    // The platform callbacks ignore their argument, so these buttons get no press value.
    for (int i = 0; i < kFirstPadRecord; ++i) {
        const OverheadButtonRecord& r = gOverheadButtonRecords[i];
        snprintf(path, sizeof path, "%s\\buttons_platform\\%s", folder, r.picture);
        auto* button = new HudButton(path, r.press, nullptr, 0);
        button->SetVisible(1);
        button->SetReleaseValue(r.releaseValue);
        button->SetTooltip(Text(r.tooltip));
        gPlatformButtons->Add(button);
    }
    for (int i = kFirstPadRecord; i < kFirstUpgradeRecord; ++i) {
        const OverheadButtonRecord& r = gOverheadButtonRecords[i];
        const HudLayoutRect& at = r.rects[mode];
        // Pad buttons start with a rectangle but no pictures, because what they show depends on
        // the selected citadel; UpdatePadButtons supplies the pictures.
        auto* button = new ToggleHudButton(at.left, at.top, at.right, at.bottom, r.press, nullptr, nullptr, nullptr,
                                           nullptr, 0);
        button->SetVisible(1);
        button->SetTooltip(Text(r.tooltip));
        // The value is the pad number 0-3, which SelectPad receives as its argument.
        button->SetPressValue(r.value);
        button->SetReleaseValue(r.value);
        gPadButtons->Add(button);
    }
    HumanPlayer* local = LocalHuman();
    for (int i = kFirstUpgradeRecord; i < kOverheadButtonRecords; ++i) {
        const OverheadButtonRecord& r = gOverheadButtonRecords[i];
        snprintf(path, sizeof path, "%s\\buttons_upgrade\\%s", folder, r.picture);
        auto* button = new HudButton(path, r.press, nullptr, 0);
        button->SetVisible(1);
        // A tech level of -1, or no local human player, marks the button with press value -1 and
        // leaves it without a tooltip. UpdateUpgradeButtons recognises the -1 and keeps the button
        // disabled.
        if (!local || local->GetTechLevel(r.type) == -1) {
            button->SetPressValue(-1);
        } else {
            button->SetReleaseValue(r.releaseValue);
            button->SetTooltip(Text(r.tooltip));
            button->SetPressValue(r.value);
        }
        gUpgradeButtons->Add(button);
    }
    for (int set = 0; set < kPadPictureSets; ++set)
        for (int state = 0; state < 3; ++state) {
            // Each file name is the set's name followed by the state's suffix, in the order up,
            // down, disabled that UpdatePadButtons relies on.
            snprintf(path, sizeof path, "%s\\buttons_platform\\%s%s.bmp", folder, kPadSetNames[set],
                     kHudButtonSuffixes[0][state]);
            gPadPictures[set][state] = LoadOverheadPicture(path);
        }
}

void FreeOverheadButtons()
{
    DeleteList(gPlatformButtons);
    DeleteList(gUpgradeButtons);
    // The pad buttons show the pad pictures, which they do not own.
    DeleteList(gPadButtons);
    for (auto& set : gPadPictures)
        for (SurfaceImage*& image : set)
            FreeOverheadPicture(image);
}

int OverheadButtonsMouseDown(int32_t x, int32_t y)
{
    // The first list that takes the click ends the search, so one click cannot press buttons in
    // two lists. The result is 1 even when no button was hit.
    for (HudButtonList* list : {gUpgradeButtons, gPlatformButtons, gPadButtons})
        if (list && list->MouseDown(x, y))
            break;
    return 1;
}

int OverheadButtonsMouseUp(int32_t x, int32_t y)
{
    for (HudButtonList* list : {gUpgradeButtons, gPlatformButtons, gPadButtons})
        if (list && list->MouseUp(x, y))
            break;
    return 1;
}

int ClickOverheadMap(int32_t x, int32_t y)
{
    int32_t nearest = -1;
    // Starting from the limit instead of a huge number makes one comparison do both jobs, range
    // and nearest. An offset of (10, 12) gives 100 + 144 = 244 and hits; (12, 12) gives 288 and
    // misses, as does a distance of exactly 16 pixels.
    float best = kNearSquared;
    for (int32_t i = 0; i < gCitadelMapRecordCount; ++i) {
        const CitadelMapRecord& r = gCitadelMapRecords[i];
        // A citadel the player has not seen yet cannot be picked, so clicking into the fog gives
        // nothing away.
        if (!r.seen)
            continue;
        float dx = float(r.centreX - x), dy = float(r.centreY - y);
        float d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // The records are in the sites' order, so the record's index is also the site's index.
    CitadelSite* site = nearest >= 0 && gCitadelSites && nearest < gCitadelSiteCount ? gCitadelSites[nearest] : nullptr;
    HumanPlayer* local = LocalHuman();
    // A click on open map or on a citadel that is not the local player's clears the selection. The
    // tick is cleared too, so the next click counts as a first one.
    if (!site || !local || site->m_owner != local) {
        gSelectedCitadel = nullptr;
        gSelectedPad = -1;
        gLastCitadelClickTick = -1;
        return 0;
    }
    // The second click must hit the citadel already selected; two quick clicks on different
    // citadels just select the second. Clearing the tick makes a third click start a new pair
    // instead of sending the jump again.
    if (gLastCitadelClickTick >= 0 && gGameTick - gLastCitadelClickTick <= kDoubleClickTicks &&
        site == gSelectedCitadel) {
        gLastCitadelClickTick = -1;
        local->SendTickTwoBytes(PLAYER_LEAVE_OVERHEAD, 2, uint8_t(nearest));
        return 1;
    }
    gLastCitadelClickTick = gGameTick;
    gSelectedCitadel = site;
    // Selecting a citadel also selects pad 0; UpdatePadButtons drops that choice again when the
    // pad is empty.
    gSelectedPad = 0;
    Upgrade* tower = site->PadsInUse() > 0 ? site->m_pPadUpgrades[0] : nullptr;
    WorldObject* structure = tower ? tower->GetStructure() : nullptr;
    if (structure) {
        // The eye shift and the voice line need a structure on pad 0. Without one the citadel is
        // still selected and the message below is still posted.
        local->SendTickInt(PLAYER_SHIFT_EYES, nearest);
        if (structure->OwnerSlot() == local->m_slot && gSoundMan) {
            uint16_t letter = 0, digit = 0;
            GetGridReferenceSounds(*structure, &letter, &digit);
            // The line is the fixed voice followed by the two grid reference sounds, and
            // kSoundQueueEnd must close it because the array is passed without a length. The
            // player's voice fields change only when the queue accepts the line.
            const uint16_t line[] = {uint16_t(kGridVoice), letter, digit, kSoundQueueEnd};
            if (gSoundMan->QueueSounds(line)) {
                local->m_pendingVoice = uint16_t(kGridVoice);
                local->m_lastVoiceTick = gGameTick;
            }
        }
    }
    Post(Text(0x70027));
    return 1;
}

void SelectPad(int32_t pad)
{
    Play(kAccepted);
    if (gPadButtons)
        for (int i = 0; i < gPadButtons->m_count; ++i)
            static_cast<ToggleHudButton*>(gPadButtons->m_buttons[i])->SetPressed(0);
    gSelectedPad = pad;
}

void RequestLeaveOverhead(int32_t destination)
{
    // With a citadel selected the second byte is its index, otherwise the destination is repeated:
    // destination 2 with site 5 selected sends 2 and 5, without a selection 2 and 2.
    int32_t index = gSelectedCitadel ? CitadelIndexOf(gSelectedCitadel) : destination;
    for (HudButtonList* list : {gPlatformButtons, gPadButtons, gUpgradeButtons})
        if (list)
            list->ResetStates();
    if (gLocalPlayer)
        gLocalPlayer->SendTickTwoBytes(PLAYER_LEAVE_OVERHEAD, uint8_t(destination), uint8_t(index));
}

void ResetOverheadMapSelection()
{
    gSelectedCitadel = nullptr;
    gSelectedPad = -1;
    SetTextColour(246);
    SetDrawSky(GetGraphicsOption(8));
}

// Bits are only added, so a request already waiting is kept.
void SetOverheadMapFlags(int32_t bits) { gOverheadMapFlags |= bits; }

CitadelSite* FindHomeCitadel(int32_t kind)
{
    HumanPlayer* local = LocalHuman();
    if (!local)
        return nullptr;
    // A remembered tower index that fits the table decides the result at once; the kind matters
    // only for the search below.
    if (local->m_rememberedTower >= 0 && local->m_rememberedTower < gCitadelSiteCount && gCitadelSites)
        return gCitadelSites[local->m_rememberedTower];
    const WorldObject* vehicle = local->m_pControlledVehicle;
    CitadelSite* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (CitadelSite* site = local->m_claimedCitadels.m_pNext; site; site = site->m_pNext) {
        int32_t pad = -1;
        // CheckUpgrade answers 0 when the site can take the upgrade. The pad it reports is not
        // needed here.
        if (kind != 0 && site->CheckUpgrade(int16_t(kind), &pad) != 0)
            continue;
        // Without a vehicle every distance is 0, and since 0 is not less than 0 the first suitable
        // site in the claimed list is kept.
        float dx = vehicle ? site->m_centreX - vehicle->m_position.x : 0.0f;
        float dz = vehicle ? site->m_centreZ - vehicle->m_position.z : 0.0f;
        float d2 = dx * dx + dz * dz;
        if (!nearest || d2 < nearestDistance) {
            nearest = site;
            nearestDistance = d2;
        }
    }
    return nearest;
}

void ShowUpgradeMessage(int32_t result, int32_t kind)
{
    HumanPlayer* local = LocalHuman();
    char text[128];
    // The codes are those of CheckUpgrade. 0 and unknown codes show nothing.
    switch (result) {
    case 1: Refuse(0x7003d); break;
    case 2:
        Play(kCannotPay);
        snprintf(text, sizeof text, "%s: $%d\n", Text(0x7003f), local ? int(local->GetUpgradeCost(kind)) : 0);
        Post(text);
        break;
    case 3: Refuse(0x7003e); break;
    case 4: {
        Play(kRefused);
        // What was asked for after the colon: the upgrade button's own text.
        const char* asked = "";
        for (const OverheadButtonRecord& r : gOverheadButtonRecords)
            if (r.press == CallUpgradeButton && r.value == kind)
                asked = Text(r.tooltip);
        snprintf(text, sizeof text, "%s: %s", CitadelPlayer::GetPrereqText(int16_t(kind)), asked);
        Post(text);
        break;
    }
    default: break;
    }
}

void SellPadUpgrade(int32_t)
{
    if (RefusedSelection(0x7002a))
        return;
    // Pad 0 cannot be sold and gets its own refusal, apart from the one for no pad chosen, so only
    // pads 1-3 reach the message.
    if (gSelectedPad == 0) {
        Refuse(0x7002b);
        return;
    }
    if (gSelectedPad < 0) {
        Refuse(0x7002c);
        return;
    }
    Play(kAccepted);
    gLocalPlayer->SendTickTwoBytes(PLAYER_SELL_UPGRADE, uint8_t(CitadelIndexOf(gSelectedCitadel)), uint8_t(gSelectedPad));
    // Dropping the choice means a second press is refused instead of sending the same sale twice.
    gSelectedPad = -1;
}

void RepairPadUpgrade(int32_t)
{
    if (RefusedSelection(0x7002a) || NoMoney())
        return;
    // Unlike a sale, a repair accepts pad 0.
    if (gSelectedPad >= 0) {
        Play(kAccepted);
        SendRepair(gSelectedPad);
        return;
    }
    // With no pad chosen, gHiResFlag decides between repairing the whole citadel and a refusal.
    if (gHiResFlag)
        RepairAllUpgrades(0);
    else
        Refuse(0x7002e);
}

void RepairAllUpgrades(int32_t)
{
    if (RefusedSelection(0x7002a) || NoMoney())
        return;
    Play(kAccepted);
    // One message goes out per occupied pad; empty pads are skipped.
    for (int pad = 0; pad < gSelectedCitadel->PadsInUse(); ++pad)
        if (gSelectedCitadel->m_pPadUpgrades[pad])
            SendRepair(pad);
}

void CallUpgradeButton(int32_t kind)
{
    if (kind == 0)
        return;
    if (RefusedSelection(0x7002f))
        return;
    // A full citadel is refused before CheckUpgrade is asked, so it gets its own message.
    if (gSelectedCitadel->m_occupiedCount >= gSelectedCitadel->PadsInUse()) {
        Refuse(0x70030);
        return;
    }
    int32_t pad = -1;
    // A kind outside 1 to kBuildingKinds - 1 never reaches the site and is treated as result 4.
    int16_t result = kind > 0 && kind < kBuildingKinds ? gSelectedCitadel->CheckUpgrade(int16_t(kind), &pad) : 4;
    if (result == 0) {
        gLocalPlayer->SendTickTwoBytesGUID(PLAYER_CALL_UPGRADE, uint8_t(kind), uint8_t(CitadelIndexOf(gSelectedCitadel)), 2);
        Play(kAccepted);
        return;
    }
    Play(kRefused);
    ShowUpgradeMessage(result, kind);
}

void UpdatePadButtons()
{
    if (!gPadButtons)
        return;
    for (int pad = 0; pad < gPadButtons->m_count && pad < kCitadelPads; ++pad) {
        auto* button = static_cast<ToggleHudButton*>(gPadButtons->m_buttons[pad]);
        // Pads beyond PadsInUse count as empty, as do all pads when no citadel is selected.
        Upgrade* upgrade = gSelectedCitadel && pad < gSelectedCitadel->PadsInUse() ? gSelectedCitadel->m_pPadUpgrades[pad]
                                                                                   : nullptr;
        int set = pad == 0 ? kEmptyCitadelSet : kEmptySlotSet;
        if (upgrade) {
            int kind = upgrade->GetKind();
            set = kind >= 0 && kind < kBuildingKinds ? kKindPictureSets[kind] : kEmptySlotSet;
        }
        button->SetStatePictures(gPadPictures[set][0], gPadPictures[set][1], gPadPictures[set][2]);
        button->SetEnabled(upgrade ? 1 : 0);
        button->SetPressed(0);
        // If the upgrade on the chosen pad is gone, the choice goes with it, and
        // UpdatePlatformButtons then disables its buttons.
        if (pad == gSelectedPad) {
            if (upgrade)
                button->SetPressed(1);
            else
                gSelectedPad = -1;
        }
    }
}

void UpdatePlatformButtons()
{
    if (!gPlatformButtons || gPlatformButtons->m_count < 3)
        return;
    // The bounds mirror the callbacks: selling needs pad 1-3, while repairing also allows pad 0.
    // With pad 0 chosen, the sell button is off and both repair buttons are on.
    gPlatformButtons->m_buttons[0]->SetEnabled(gSelectedPad > 0);
    gPlatformButtons->m_buttons[1]->SetEnabled(gSelectedPad >= 0);
    gPlatformButtons->m_buttons[2]->SetEnabled(gSelectedPad >= 0);
}

void UpdateUpgradeButtons()
{
    if (!gUpgradeButtons)
        return;
    HumanPlayer* local = LocalHuman();
    // The free pad is the same for all upgrade buttons, so it is worked out once; without a
    // selected citadel of the local player they are all disabled.
    const bool freePad = HasFreePad(gSelectedCitadel);
    for (int i = 0; i < gUpgradeButtons->m_count && i < kUpgradeRecords; ++i) {
        HudButton* button = gUpgradeButtons->m_buttons[i];
        // The press value doubles as the upgrade kind, with -1 for one the player's tech level
        // rules out. That is tested before HasPrereqs, which therefore never sees -1.
        int32_t kind = button->GetPressValue();
        button->SetEnabled(freePad && kind != -1 && local && local->HasPrereqs(int16_t(kind)));
    }
}
