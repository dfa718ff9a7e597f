// The allies, messages and mission text pages of the pause menus.
#include "player/alliesmenu.h"

#include "host/hosttime.h"
#include "mission/level.h"
#include "mission/missiondesc.h"
#include "player/pausemenu.h"
#include "ui/button.h"
#include "ui/imagewidget.h"
#include "ui/scrolllist.h"
#include "ui/widget.h"
#include "world/objects/tickmessage.h"
#include "world/objects/worldrules.h"
#include "world/sides/humanplayer.h"
#include "world/sides/player.h"

#include <cstdio>

CheckBox* gPlayerCheckBoxes[kListedSlots] = {};
TextButton* gPlayerNames[kListedSlots] = {};
TextButton* gPlayerPageOk = nullptr;
int32_t gChatToPlayer[kListedSlots] = {1, 1, 1, 1, 1, 1, 1, 1};
uint32_t gAllyResendTime = 0;
TextButton* gMissionTitle = nullptr;
TextScrollList* gMissionObjectiveList = nullptr;
TextButton* gMissionTextOk = nullptr;

namespace {

constexpr int32_t kOkId = 5000;
constexpr int32_t kFirstCheckBoxId = 240;
constexpr int32_t kObjectiveListId = 900;
constexpr uint32_t kObjectiveListFlags = 4;   // scroll bar
constexpr uint8_t kFrameColour = 246;

// Which of the two pages built the rows.
enum RowsPage { kNoRows, kAlliesRows, kMessagesRows };
// The allies and messages pages share the widget arrays above, so this records whose rows they
// hold. PlayerPage ignores show, hide, draw and close from the other page, which would otherwise
// act on rows it did not build.
RowsPage sRowsPage = kNoRows;

// Without a local player this is -1, which matches no slot: IsListedPlayer then leaves nobody out
// and AlliedWith answers false.
int LocalSlot() { return gLocalPlayer ? gLocalPlayer->m_slot : -1; }

// The local player's row of the alliance table says the slot is an ally.
bool AlliedWith(int slot) { return LocalSlot() >= 0 && IsAllied(LocalSlot(), slot) == 1; }

// The name is a HumanPlayer member, so IsHuman has to be tested before the cast. An empty slot or
// another kind of player gives an empty text.
const char* PlayerName(int slot)
{
    const Player* p = gPlayers[slot];
    return p && p->IsHuman() ? static_cast<const HumanPlayer*>(p)->m_name : "";
}

void ActivatePlayerPage(bool on)
{
    if (gPlayerPageOk) {
        if (on)
            gPlayerPageOk->Activate();
        else
            gPlayerPageOk->Deactivate();
    }
    for (int slot = 0; slot < kListedSlots; ++slot) {
        CheckBox* box = gPlayerCheckBoxes[slot];
        if (!box)
            continue;
        if (!on) {
            // A player who has become inactive since the rows were built keeps the row, but the
            // box is not activated again.
            box->Deactivate();
        } else if (gPlayers[slot] && gPlayers[slot]->m_active) {
            // The tick is read before Activate and put back after it, so that hiding and showing
            // the page keeps the player's choice.
            const bool checked = box->m_checked != 0;
            box->Activate();
            if (checked)
                box->Check();   // shown pressed again
        }
    }
}

void ClosePlayerPage()
{
    FreeWidget(gPlayerPageOk);
    for (int slot = 0; slot < kListedSlots; ++slot) {
        FreeWidget(gPlayerNames[slot]);
        FreeWidget(gPlayerCheckBoxes[slot]);
    }
    sRowsPage = kNoRows;
}

// OK and a name and a check box for every listed player, in slot order.
void BuildPlayerPage(RowsPage page, ControlCallback onBox, ControlCallback onOk)
{
    // The rows may belong to the other page or to an earlier build of this one. They are freed
    // before the shared pointers are overwritten, and sRowsPage is set only afterwards because
    // closing resets it.
    ClosePlayerPage();
    sRowsPage = page;
    const PauseMenuLayout& l = PauseLayout();
    gPlayerPageOk = MakePauseButton(kOkId, "OK", onOk, 0);
    gPlayerPageOk->MoveTo(l.right - l.unit - gPlayerPageOk->GetWidth(), l.bottom - 4 * l.unit, 1);
    // n counts the rows and slot indexes the arrays. With slots 0, 2 and 5 listed, slot 5 is row
    // 2: its box has widget id 242 and lies at top + 48, yet its callback parameter is still 5.
    int n = 0;
    for (int slot = 0; slot < kListedSlots; ++slot) {
        if (!IsListedPlayer(slot))
            continue;
        auto* name = new TextButton(-1, 1, PlayerName(slot), 2, l.buttonWidth, 12, -1, -1, nullptr, 0, nullptr, 0,
                                    nullptr);
        name->MoveTo(l.left + 4 * l.unit, l.top + 20 + 17 * n, 10);
        name->Show();
        gPlayerNames[slot] = name;
        auto* box = new CheckBox(kFirstCheckBoxId + n, "media\\dibs\\pause\\allies\\bmp320\\checkoff.bmp",
                                 "media\\dibs\\pause\\allies\\bmp320\\checkroll.bmp",
                                 "media\\dibs\\pause\\allies\\bmp320\\check.bmp", nullptr, onBox, uint32_t(slot),
                                 nullptr, 0, nullptr);
        box->SetImagesKeyColour(kNoFill);
        box->SetImagesDrawMode(kDrawKeyed);
        box->MoveTo(l.left + 2 * l.unit, l.top + 16 + 16 * n, 10);
        box->Show();
        // The allies page starts from the alliance table, the messages page from the flags last
        // chosen, so each opens with the state in force.
        const bool checked = page == kAlliesRows ? AlliedWith(slot) : gChatToPlayer[slot] == 1;
        if (checked)
            box->Check();
        gPlayerCheckBoxes[slot] = box;
        ++n;
    }
}

// The end-alliance command for a slot the table still counts as an ally, again at most every
// 150 ms (the first time at once).
void ResendEndOfAlliance(int slot)
{
    const uint32_t now = HostTimeMs();
    // The unsigned difference stays right when the clock wraps: from 4294967246 to 50 is 100 ms,
    // still too early. One timer serves all slots, so when several need the command the lowest
    // goes first and the others wait until the table no longer shows that alliance.
    if (gAllyResendTime != 0 && now - gAllyResendTime < kAllyResendPeriodMs)
        return;
    gAllyResendTime = now;
    if (gLocalPlayer)
        gLocalPlayer->SendTickByte(PLAYER_UNSET_ALLIES, uint8_t(1u << slot));
}

void DrawPlayerPage(RowsPage page)
{
    BeginPauseDraw();
    for (int slot = 0; slot < kListedSlots; ++slot) {
        CheckBox* box = gPlayerCheckBoxes[slot];
        if (box) {
            // The flag is copied from the box on each draw as well as in OnMessagesCheckBox, so
            // while this page is drawn the box decides and a value written elsewhere is replaced.
            if (page == kMessagesRows)
                gChatToPlayer[slot] = box->m_checked ? 1 : 0;
            DrawPauseWidget(box);
            // The box wins over the table: an alliance shown beside an unticked box is ended,
            // whatever set it. It does not work the other way, as a ticked box without an alliance
            // sends nothing here; OnAllyCheckBox sends that command once per click.
            if (page == kAlliesRows && AlliedWith(slot) && !box->m_checked)
                ResendEndOfAlliance(slot);
        }
        DrawPauseWidget(gPlayerNames[slot]);
    }
    DrawPauseWidget(gPlayerPageOk);
}

// Common body of both pages, which differ in the page value and the two callbacks. Build always
// runs, because it takes the rows over from whichever page had them; the other commands need this
// page to own the rows.
int PlayerPage(RowsPage page, int command, ControlCallback onBox, ControlCallback onOk)
{
    switch (command) {
    case kPauseMenuBuild:
        BuildPlayerPage(page, onBox, onOk);
        break;
    case kPauseMenuShow:
        if (sRowsPage == page)
            ActivatePlayerPage(true);
        break;
    case kPauseMenuHide:
        if (sRowsPage == page)
            ActivatePlayerPage(false);
        break;
    case kPauseMenuDraw:
        if (sRowsPage == page)
            DrawPlayerPage(page);
        break;
    case kPauseMenuClose:
        if (sRowsPage == page)
            ClosePlayerPage();
        break;
    default:
        break;
    }
    return 1;
}

}  // namespace

bool IsListedPlayer(int slot)
{
    // The range is tested first because gPlayers is indexed with the slot below.
    if (slot < 0 || slot >= kListedSlots || slot == LocalSlot())
        return false;
    const Player* p = gPlayers[slot];
    return p && p->m_active;
}

void ResetChatRecipients()
{
    for (int32_t& flag : gChatToPlayer)
        flag = 1;
}

// ---- allies

int AlliesPauseMenu(int command) { return PlayerPage(kAlliesRows, command, OnAllyCheckBox, OnAlliesOk); }

int32_t OnAllyCheckBox(UiObject* sender, int32_t, uint32_t slot)
{
    const auto* box = static_cast<const CheckBox*>(sender);
    if (!box || slot >= uint32_t(kListedSlots) || !gLocalPlayer)
        return 1;
    // The box already has its new state here and picks the command. The byte is a mask with one
    // bit per slot, so slot 3 sends 8 and slot 7 sends 128; more than eight listed slots would not
    // fit.
    gLocalPlayer->SendTickByte(box->m_checked ? PLAYER_SET_ALLIES : PLAYER_UNSET_ALLIES, uint8_t(1u << slot));
    return 1;
}

int32_t OnAlliesOk(UiObject*, int32_t, uint32_t)
{
    ReturnToMainPage(kPageAllies);
    return 1;
}

// ---- messages

int MessagesPauseMenu(int command) { return PlayerPage(kMessagesRows, command, OnMessagesCheckBox, OnMessagesOk); }

int32_t OnMessagesCheckBox(UiObject* sender, int32_t, uint32_t slot)
{
    const auto* box = static_cast<const CheckBox*>(sender);
    // The slot is the parameter BuildPlayerPage gave the box, not its row. It is unsigned, so the
    // one comparison also keeps out negative values.
    if (box && slot < uint32_t(kListedSlots))
        gChatToPlayer[slot] = box->m_checked ? 1 : 0;
    return 1;
}

int32_t OnMessagesOk(UiObject*, int32_t, uint32_t)
{
    ReturnToMainPage(kPageMessages);
    return 1;
}

// ---- mission text

int MissionTextPauseMenu(int command)
{
    switch (command) {
    case kPauseMenuBuild: {
        // Frees the widgets of an earlier build, so that building twice without a close in between
        // does not leak them.
        FreeWidget(gMissionTitle);
        FreeWidget(gMissionObjectiveList);
        FreeWidget(gMissionTextOk);
        const PauseMenuLayout& l = PauseLayout();
        // The mission's name is the level's without its extension.
        char title[kLevelNameSize + 16];
        // The 16 extra bytes take the nine characters of the heading line and the terminator
        // beside a name of kLevelNameSize; snprintf cuts anything longer.
        snprintf(title, sizeof title, "MISSION:\n%s", gLevelBaseName);
        gMissionTitle = new TextButton(-1, 1, title, 2, -1, -1, -1, -1, nullptr, 0, nullptr, 0, nullptr);
        gMissionTitle->MoveTo(l.left + l.unit, l.top + 2 * l.unit, 1);

        gMissionObjectiveList =
            new TextScrollList(kObjectiveListId, kObjectiveListFlags, nullptr, "media\\dibs\\mainmenu\\quickslider.bmp");
        gMissionObjectiveList->SetFrameColour(&kFrameColour);
        gMissionObjectiveList->SetWidth(l.buttonWidth);
        gMissionObjectiveList->SetHeight(l.Height() / 2);
        gMissionObjectiveList->MoveTo(l.left + l.unit, l.top + 7 * l.unit, 1);
        gMissionObjectiveList->Show();
        gMissionObjectiveList->Activate();
        // The description's text, its default when the mission has none.
        const uint32_t fresh = 0, plain = 0;
        // The text is added once per build, so a description that changes while the page exists
        // appears only after the next build.
        gMissionObjectiveList->AddText(gMissionDescription, &fresh, &plain);

        gMissionTextOk = MakePauseButton(kOkId, "OK", OnMissionTextOk, 0);
        gMissionTextOk->SetFrame(&kFrameColour);
        // Placed by its own height, so that its lower edge stays one unit above the panel's
        // bottom.
        gMissionTextOk->MoveTo(l.left + l.unit, l.bottom - l.unit - gMissionTextOk->GetHeight(), 1);
        break;
    }
    case kPauseMenuShow:
        // Each widget is tested because a show or hide may arrive when the page has not been
        // built.
        if (gMissionTextOk)
            gMissionTextOk->Activate();
        if (gMissionObjectiveList) {
            gMissionObjectiveList->Show();
            gMissionObjectiveList->Activate();
        }
        if (gMissionTitle)
            gMissionTitle->Show();
        break;
    case kPauseMenuHide:
        if (gMissionTextOk)
            gMissionTextOk->Deactivate();
        // The list is only deactivated, while the title is hidden; the show command calls both
        // Show and Activate on the list, so it covers either state.
        if (gMissionObjectiveList)
            gMissionObjectiveList->Deactivate();
        if (gMissionTitle)
            gMissionTitle->Hide();
        break;
    case kPauseMenuDraw:
        BeginPauseDraw();
        DrawPauseWidget(gMissionObjectiveList);
        DrawPauseWidget(gMissionTitle);
        DrawPauseWidget(gMissionTextOk);
        break;
    case kPauseMenuClose:
        FreeWidget(gMissionTextOk);
        FreeWidget(gMissionObjectiveList);
        FreeWidget(gMissionTitle);
        break;
    default:
        break;
    }
    return 1;
}

int32_t OnMissionTextOk(UiObject*, int32_t, uint32_t)
{
    ReturnToMainPage(kPageMissionText);
    return 1;
}
