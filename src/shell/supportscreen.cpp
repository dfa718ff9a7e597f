// The support page.
#include "shell/supportscreen.h"

#include "mission/campaign.h"
#include "mission/carry.h"
#include "shell/campaignscreen.h"
#include "shell/shellmenus.h"
#include "sound/soundman.h"
#include "ui/boxes.h"
#include "ui/button.h"
#include "ui/imagewidget.h"
#include "ui/textlabel.h"
#include "ui/widget.h"
#include "world/sides/player.h"

#include <climits>
#include <cstdio>

// Trades the local player's stored extras against gCampaignMoney on a page of six rows. Enter
// builds the widgets and Leave frees them, both reached through the two ShellMenus callbacks. The
// - and + buttons hand their row number to OnSell and OnBuy, which meet in TradeSupportItem; it
// changes the player's campaign record and the money, and Refresh then rewrites the labels. The
// record itself is the state, so the page keeps no counts of its own.
SupportScreen* gSupportScreen = nullptr;

namespace {

constexpr uint8_t kShellText = 246, kGridColour = 240;
constexpr int32_t kGridSpacing = 10;
constexpr const char* kFoldedEmitter = "media\\dibs\\campaign\\foldedEmitter.bmp";
constexpr int32_t kFoldedX[2] = {74, 138}, kFoldedY = 421;
constexpr int16_t kAcceptedSound = 78, kRefusedSound = 79;

// Rows start at 70 and lie 60 apart, so row 0 is at 70 and row 5 at 370; the names sit 20 above
// these lines.
int32_t RowY(int row) { return 70 + 60 * row; }

int32_t* Record()
{
    // Without a local player, or with a slot outside 0 to 7, record 0 is used, so the array index
    // stays in range.
    const int slot = gLocalPlayer ? int(gLocalPlayer->m_slot) : 0;
    return gCampaignPlayerRecords[slot >= 0 && slot < 8 ? slot : 0].m_values;
}

// A count as the page uses it: never below 0 nor above the row's maximum, whatever was stored.
int32_t HeldCount(int row)
{
    const int32_t v = Record()[kSupportCatalogue[row].recordIndex], highest = kSupportCatalogue[row].maximum;
    return v < 0 ? 0 : v > highest ? highest : v;
}

void PlayPageSound(int16_t id)
{
    if (gSoundMan)
        gSoundMan->PlaySound(id, 0.0f, 1.0f, 0.0f, 0, 0);
}

TextLabel* MakeLabel(const char* text, int32_t width, int32_t x, int32_t y)
{
    const int32_t left = 0, centre = -1;
    const uint8_t none = kNoFill;
    auto* label = new TextLabel(text, &kShellText, 0, width, 16, &left, &centre, &none);
    if (label) {
        label->MoveTo(x, y, 60);
        label->Show();
    }
    return label;
}

Button* MakeStepButton(int row, const char* text, int32_t x, ControlCallback action)
{
    // Both buttons of a row get the same id; the callback tells a sale from a purchase, and the
    // row travels as its parameter.
    auto* b = new Button(kSupportButtonIdBase + row, 1, text, 5, 27, 16, -1, -1, action, uint32_t(row), nullptr, 0,
                         nullptr);
    if (!b)
        return nullptr;
    b->MoveTo(x, RowY(row), 60);
    b->SetFrame(&kShellText);
    b->SetSounds(-1, -1, 0);
    ShowActive(b);
    return b;
}

// After a change: the counts and the money line.
void Refresh()
{
    if (gSupportScreen)
        gSupportScreen->WriteCounts();
    if (gCampaignScreen)
        gCampaignScreen->UpdateMoneyLabel();
    PlayPageSound(kAcceptedSound);
}

}  // namespace

void SupportScreen::Enter()
{
    // The panel doubles as the mark that the page is built, so a repeated Enter does not create a
    // second set of widgets.
    if (m_pPanel)
        return;
    if (gCampaignScreen) {
        gCampaignScreen->HideLeftEmitters();
        gCampaignScreen->LightEmitterSetA();
        gCampaignScreen->ShowDimBackground();
        gCampaignScreen->ShowTabs();
    }
    m_pPanel = new GridBox(&kGridColour, &kGridSpacing);
    if (m_pPanel) {
        m_pPanel->m_rect = m_pPanel->m_drawn = UiRect{197, 40, 437, 420};
        m_pPanel->m_depth = 6;
        m_pPanel->Show();
    }
    for (int i = 0; i < kSupportItems; ++i) {
        const SupportItem& item = kSupportCatalogue[i];
        const int32_t y = RowY(i);
        m_pNames[i] = MakeLabel(item.name, 210, 210, y - 20);
        char price[32];
        // The stored price is in thousands, so 8 is written as "cost: 8,000".
        snprintf(price, sizeof price, "cost: %d,%03d", int(item.priceThousands), 0);
        m_pPrices[i] = MakeLabel(price, 97, 230, y);
        // The "0" only fills the label until WriteCounts runs at the end of Enter.
        m_pCounts[i] = MakeLabel("0", 27, 330, y);
        m_pMinus[i] = MakeStepButton(i, "-", 360, OnSell);
        m_pPlus[i] = MakeStepButton(i, "+", 390, OnBuy);
    }
    for (int k = 0; k < 2; ++k) {
        auto* image = new ImageWidget(kFoldedEmitter, kImageSurface, 0);
        if (image) {
            image->m_keyColour = kNoFill;
            image->SetDrawMode(kDrawKeyed);
            image->MoveTo(kFoldedX[k], kFoldedY, 15);
            image->Show();
        }
        m_pFoldedEmitters[k] = image;
    }
    WriteCounts();
}

void SupportScreen::Leave()
{
    FreeWidget(m_pPanel);
    for (int i = 0; i < kSupportItems; ++i) {
        FreeWidget(m_pNames[i]);
        FreeWidget(m_pCounts[i]);
        FreeWidget(m_pPrices[i]);
        FreeWidget(m_pMinus[i]);
        FreeWidget(m_pPlus[i]);
    }
    for (ImageWidget*& image : m_pFoldedEmitters)
        FreeWidget(image);
}

void SupportScreen::WriteCounts()
{
    for (int i = 0; i < kSupportItems; ++i) {
        if (!m_pCounts[i])
            continue;
        char text[16];
        // This prints the stored value itself, while a trade starts from HeldCount's limited one.
        snprintf(text, sizeof text, "%d", int(Record()[kSupportCatalogue[i].recordIndex]));
        const int32_t left = 0, centre = -1;
        m_pCounts[i]->SetTextAndFit(text, &left, &centre);
        m_pCounts[i]->MarkDirty();
    }
}

namespace {

// One of the row's items bought (step 1) or sold (step -1) at its price, when the money and
// the item's limits allow it; else the refusal sound.
void TradeSupportItem(uint32_t row, int32_t step)
{
    if (gCampaignScreen)
        gCampaignScreen->SetSaved(0);
    if (row >= uint32_t(kSupportItems))
        return;
    const SupportItem& item = kSupportCatalogue[row];
    const int32_t price = item.priceThousands * 1000, count = HeldCount(int(row));
    // Lives cost 8000 with a maximum of 9 and a sale minimum of 5: with 8 held and 8000 in hand a
    // purchase passes, and with 5 held a sale is refused. The INT32_MAX test keeps the refund from
    // overflowing the money.
    const bool allowed = step > 0 ? gCampaignMoney >= price && count < item.maximum
                                  : count > item.sellMinimum && gCampaignMoney <= INT32_MAX - price;
    if (!allowed) {
        PlayPageSound(kRefusedSound);
        return;
    }
    // Writing from the limited count also brings a stray value back into range: 7 stored soldiers
    // count as 5, and a sale leaves 4.
    Record()[item.recordIndex] = count + step;
    // A sale has step -1, so subtracting the negative product adds the price.
    gCampaignMoney -= step * price;
    Refresh();
}

}  // namespace

int32_t SupportScreen::OnBuy(UiObject*, int32_t, uint32_t row)
{
    TradeSupportItem(row, 1);
    return 1;
}

int32_t SupportScreen::OnSell(UiObject*, int32_t, uint32_t row)
{
    TradeSupportItem(row, -1);
    return 1;
}

// ---- the screen table's row 40

int32_t ShellMenus::EnterSupport(ShellMenus*)
{
    if (gSupportScreen)
        gSupportScreen->Enter();
    return 1;
}

int32_t ShellMenus::LeaveSupport(ShellMenus*)
{
    if (gSupportScreen)
        gSupportScreen->Leave();
    return 1;
}
