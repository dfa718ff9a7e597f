// Force-feedback effects: handles, the shared slots and the making of effects.
#include "player/forceeffect.h"

#include "platform/debuglog.h"
#include "player/joystick.h"

// Lets several ForceEffect handles share one effect on the stick through a table of counted slots.
// Bind ties a handle to a slot, the first handle that needs the effect makes it and stores it
// there, and later handles pick it up. Release gives the slot back, and the last one out unloads
// the effect. A handle with no slot owns its effect alone and drops it itself.
// InitForceEffectSlots puts the slots into the free state that Bind looks for, so it belongs
// before any binding.
const ForceEffectKind gForceEffectKinds[kForceEffectKindCount] = {
    {0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, {14}, {15}, {16}, {17}};

int32_t gForceFeedbackPresent = 0;
// A slot is either free with a count of 0, or taken with one count for each handle bound to it.
ForceEffectSlot gForceEffectSlots[kForceEffectSlots];

namespace {

void LogFailure(const char* what, HostResult r) { DebugLog("%s: %s\n", what, JoystickResultName(r)); }

// Unloads the effect from the device and forgets it.
void DropEffect(HostJoystickEffect* effect)
{
    if (!effect)
        return;
    // The effect is unloaded while its pointer is still valid, then released. Callers must clear
    // their own copies afterwards.
    HostUnloadJoystickEffect(effect);
    HostReleaseJoystickEffect(effect);
}

}  // namespace

// Effects already in the table are forgotten, not unloaded; FreeForceEffectSlots is the call for a
// table in use.
void InitForceEffectSlots()
{
    for (ForceEffectSlot& s : gForceEffectSlots)
        s = ForceEffectSlot{1, nullptr, nullptr, 0};
}

// Handles still bound are not told and keep their old effect pointer, so they must not play
// anything after this.
void FreeForceEffectSlots()
{
    for (ForceEffectSlot& s : gForceEffectSlots) {
        DropEffect(s.effect);
        s = ForceEffectSlot{1, nullptr, nullptr, 0};
    }
}

namespace {

// The effect described, firing on the button (none below 0), pointed at the direction and
// kept in the slot, made on the stick; null when the stick refuses it (logged).
HostJoystickEffect* MakeEffect(HostEffectDesc& d, int32_t triggerButton, int32_t direction, int32_t slot)
{
    // Button 2 becomes the offset of button 0 plus 2; -1 leaves the effect to be started by code
    // alone.
    d.trigger = triggerButton < 0 ? HOST_EFFECT_NO_TRIGGER : int32_t(HOST_JOFS_BUTTON0) + triggerButton;
    d.direction[0] = direction;
    d.slot = slot;
    HostJoystickEffect* effect = nullptr;
    HostResult r = HostCreateJoystickEffect(gJoystickDevice, d, &effect);
    if (r != HOST_S_OK)
        LogFailure("CreateEffect", r);
    return effect;
}

}  // namespace

HostJoystickEffect* CreateSimpleEffect(const ForceEffectKind* kind, int32_t direction, int32_t triggerButton,
                                       int32_t slot)
{
    // Start relies on this null answer when a handle has no kind yet.
    if (!gJoystickDevice || !kind)
        return nullptr;
    HostEffectDesc d;
    d.type = HostEffectKindType(kind->number);
    d.durationUs = 1000;
    // The sample period equals the whole duration, and the gain is a hundredth of what
    // CreatePeriodicEffect uses.
    d.samplePeriodUs = 1000;
    d.gain = 100;
    return MakeEffect(d, triggerButton, direction, slot);
}

HostJoystickEffect* CreatePeriodicEffect(const PeriodicEffectParams& p, int32_t slot)
{
    struct Wave {
        HostEffectType type;
        uint32_t phase;
    };
    static const Wave kWaves[8] = {{HostEffectType::Sine, 0},         {HostEffectType::Sine, 9000},
                                   {HostEffectType::Square, 0},       {HostEffectType::Square, 18000},
                                   {HostEffectType::Triangle, 0},     {HostEffectType::Triangle, 18000},
                                   {HostEffectType::SawtoothUp, 0},   {HostEffectType::SawtoothDown, 0}};
    // Waveforms count from 1, so the range is checked before 1 is taken off for the table:
    // waveform 4 reads entry 3, a square wave with phase 18000.
    if (!gJoystickDevice || p.waveform < 1 || p.waveform > 8)
        return nullptr;
    HostEffectDesc d;
    d.type = kWaves[p.waveform - 1].type;
    d.phase = kWaves[p.waveform - 1].phase;
    d.durationUs = p.durationUs;
    d.samplePeriodUs = 10000;
    d.gain = 10000;
    d.attackTimeUs = p.attackTimeUs;
    d.attackLevel = p.attackLevel;
    d.fadeTimeUs = p.fadeTimeUs;
    d.fadeLevel = p.fadeLevel;
    d.periodic = true;
    d.magnitude = p.magnitude;
    d.offset = p.offset;
    d.periodUs = p.periodUs;
    return MakeEffect(d, p.triggerButton, p.direction, slot);
}

HostResult SetEffectDirection(HostJoystickEffect* effect, int32_t direction)
{
    return HostSetJoystickEffectDirection(effect, direction);
}

// ---- ForceEffect

ForceEffect::~ForceEffect()
{
    // For a handle in a slot this clears both the slot number and the pointer, so the test below
    // then drops nothing and a shared effect survives for its other users.
    Release();
    // An effect of no slot's is the handle's own.
    if (m_tableSlot < 0)
        DropEffect(m_pEffect);
    m_pEffect = nullptr;
}

void ForceEffect::Release()
{
    if (m_tableSlot < 0 || m_tableSlot >= kForceEffectSlots)
        return;
    ForceEffectSlot& s = gForceEffectSlots[m_tableSlot];
    if (s.useCount > 0)
        --s.useCount;
    // Only the last user unloads the effect; until then the slot keeps it for the others.
    if (s.useCount == 0) {
        DropEffect(s.effect);
        s = ForceEffectSlot{1, nullptr, nullptr, 0};
    }
    m_tableSlot = -1;
    m_pEffect = nullptr;
    m_pKind = nullptr;
}

// Moves the handle to a slot and answers 0 only for a slot out of range. Binding again to the same
// slot adds no count and ignores the kind passed.
int ForceEffect::Bind(uint8_t slot, const ForceEffectKind* kind)
{
    if (slot >= kForceEffectSlots)
        return 0;
    if (m_tableSlot == int32_t(slot))
        return 1;
    // The old slot or the handle's own effect is given up first, since the pointer is about to be
    // replaced.
    if (m_tableSlot >= 0) {
        Release();
    } else if (m_pEffect) {
        DropEffect(m_pEffect);
        m_pEffect = nullptr;
    }
    m_tableSlot = slot;
    ForceEffectSlot& s = gForceEffectSlots[slot];
    // A taken slot's kind wins over the one passed in. Its effect may still be null if none has
    // been made yet.
    if (!s.free) {
        m_pKind = s.kind;
        m_pEffect = s.effect;
    } else {
        s.free = 0;
        s.kind = kind;
        s.effect = nullptr;
        m_pKind = kind;
        m_pEffect = nullptr;
    }
    ++s.useCount;
    return 1;
}

// Binds the slot and makes sure it has an effect, but does not start it; that is left to Start.
void ForceEffect::PlayTableEffect(uint8_t slot, const ForceEffectKind* kind)
{
    if (slot >= kForceEffectSlots || (kind == m_pKind && m_tableSlot == int32_t(slot)))
        return;
    // Stopping has to come before Bind, which may unload this effect or let go of the pointer.
    if (m_pEffect)
        HostStopJoystickEffect(m_pEffect);
    Bind(slot, kind);
    ForceEffectSlot& s = gForceEffectSlots[slot];
    // An effect another handle made is used as it is. Without a stick the binding still stands,
    // and Start can make the effect later.
    if (m_pEffect || !gJoystickDevice)
        return;
    m_pEffect = CreateSimpleEffect(m_pKind, 0, -1, slot);
    if (!m_pEffect) {
        // The device may be out of room: start it afresh and try once more.
        HostSendForceFeedbackCommand(gJoystickDevice, HOST_FF_RESET);
        m_pEffect = CreateSimpleEffect(m_pKind, 0, -1, slot);
        if (!m_pEffect)
            DebugLog("ForceEffect::PlayTableEffect: no effect for slot %d\n", int(slot));
    }
    // Stored so that the next handle bound here shares it. If both tries failed this is null, and
    // Start tries again.
    s.effect = m_pEffect;
}

void ForceEffect::CreateTableEffect(uint8_t slot)
{
    // The kind is passed by value, so it outlasts the Release inside Bind that clears m_pKind.
    if (!Bind(slot, m_pKind) || m_pEffect)
        return;
    PeriodicEffectParams p{1, 100000, 1000000, 4500, 10000, 0, 5000, 0, 250000, 0, -1};
    m_pEffect = CreatePeriodicEffect(p, slot);
    gForceEffectSlots[slot].effect = m_pEffect;
}

void ForceEffect::Start(int32_t iterations, uint32_t flags)
{
    if (!gJoystickDevice)
        return;
    bool inSlot = m_tableSlot >= 0 && m_tableSlot < kForceEffectSlots;
    // Another handle may have made the slot's effect since this one was bound, so look there
    // before making a second.
    if (!m_pEffect && inSlot)
        m_pEffect = gForceEffectSlots[m_tableSlot].effect;
    if (!m_pEffect) {
        m_pEffect = CreateSimpleEffect(m_pKind, 0, -1, m_tableSlot);
        if (!m_pEffect)
            return;
        if (inSlot)
            gForceEffectSlots[m_tableSlot].effect = m_pEffect;
        // An effect made just now cannot be playing yet, so it starts without the status check
        // used below.
        HostResult r = HostStartJoystickEffect(m_pEffect, uint32_t(iterations), flags);
        if (r != HOST_S_OK)
            LogFailure("ForceEffect::Start", r);
        return;
    }
    uint32_t status = 0;
    // Calling Start repeatedly does not restart a running effect, even one started through another
    // handle of the same slot.
    if (HostGetJoystickEffectStatus(m_pEffect, &status) == HOST_S_OK && (status & HOST_EFFECT_PLAYING))
        return;
    HostResult r = HostStartJoystickEffect(m_pEffect, uint32_t(iterations), flags);
    // The stick no longer holds the effect: reset it, load the effect again and retry once. Only
    // the retry's result is then logged.
    if (r == HOST_E_NOTDOWNLOADED) {
        HostSendForceFeedbackCommand(gJoystickDevice, HOST_FF_RESET);
        HostDownloadJoystickEffect(m_pEffect);
        r = HostStartJoystickEffect(m_pEffect, uint32_t(iterations), flags);
    }
    if (r != HOST_S_OK)
        LogFailure("ForceEffect::Start", r);
}

void ForceEffect::Stop()
{
    // A shared effect stops for every handle bound to its slot.
    if (m_pEffect && gJoystickDevice)
        HostStopJoystickEffect(m_pEffect);
}

void ForceEffect::SetDirection(int32_t direction)
{
    // The direction is not remembered, so one given before the effect exists is lost.
    if (!m_pEffect || !gJoystickDevice)
        return;
    HostResult r = SetEffectDirection(m_pEffect, direction);
    if (r != HOST_S_OK)
        LogFailure("ForceEffect::SetDirection", r);
}
