// The sdl backend's sticks: SDL's joysticks, read as game controllers when SDL recognises
// them, and their haptic devices for force feedback.
#include "host/hostjoystickdrv.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace {

// Clamping first keeps the product within 32 bits and the result within int16_t: 10000 gives
// 32767, 5000 gives 16383, and 12000 counts as 10000.
int16_t Level(uint32_t level) { return int16_t(std::min<uint32_t>(level, 10000) * 32767 / 10000); }
// For the 16-bit envelope fields. Anything under 1000 microseconds becomes 0 ms, and the infinite
// value narrows to 65535.
uint16_t Length(uint32_t us) { return us == HOST_EFFECT_INFINITE ? SDL_HAPTIC_INFINITY : uint16_t(std::min<uint32_t>(us / 1000, 32767)); }
// For the 32-bit length fields, which can hold SDL's infinity unchanged. Infinity is tested before
// the division, which would otherwise turn it into a finite 32767 ms. 1500000 gives 1500.
uint32_t LengthMs(uint32_t us) { return us == HOST_EFFECT_INFINITE ? SDL_HAPTIC_INFINITY : std::min<uint32_t>(us / 1000, 32767); }

// SDL's effect of each type; SDL has no square wave, so a sine plays it.
uint16_t SdlType(HostEffectType type)
{
    switch (type) {
    case HostEffectType::Sine:
    case HostEffectType::Square: return SDL_HAPTIC_SINE;
    case HostEffectType::Triangle: return SDL_HAPTIC_TRIANGLE;
    case HostEffectType::SawtoothUp: return SDL_HAPTIC_SAWTOOTHUP;
    case HostEffectType::SawtoothDown: return SDL_HAPTIC_SAWTOOTHDOWN;
    case HostEffectType::Constant: return SDL_HAPTIC_CONSTANT;
    case HostEffectType::Ramp: return SDL_HAPTIC_RAMP;
    case HostEffectType::Spring: return SDL_HAPTIC_SPRING;
    case HostEffectType::Damper: return SDL_HAPTIC_DAMPER;
    case HostEffectType::Inertia: return SDL_HAPTIC_INERTIA;
    case HostEffectType::Friction: return SDL_HAPTIC_FRICTION;
    }
    // Reached only by a value outside the enum.
    return SDL_HAPTIC_SINE;
}

// Polar angles are hundredths of a degree on both sides, so the numbers pass through unscaled; the
// third component stays 0.
SDL_HapticDirection Direction(const HostEffectDesc& d)
{
    SDL_HapticDirection dir{};
    dir.type = d.polar ? SDL_HAPTIC_POLAR : SDL_HAPTIC_CARTESIAN;
    dir.dir[0] = d.direction[0];
    dir.dir[1] = d.direction[1];
    return dir;
}

// The fields every kind of effect but the conditions has: direction, length, button and envelope.
template <typename Effect>
void FillEnvelopedEffect(Effect& e, const HostEffectDesc& d, uint16_t button)
{
    // A template because SDL's periodic, constant and ramp records are separate structs sharing
    // these field names. The type is left to the caller, and the condition record has no envelope,
    // so it cannot come through here.
    e.direction = Direction(d);
    e.length = LengthMs(d.durationUs);
    e.button = button;
    e.attack_length = Length(d.attackTimeUs);
    e.attack_level = uint16_t(Level(d.attackLevel));
    e.fade_length = Length(d.fadeTimeUs);
    e.fade_level = uint16_t(Level(d.fadeLevel));
}

// An effect in SDL's terms: times in milliseconds, levels in -32767..32767, the gain taken
// into the strength (SDL's gain is the device's, not the effect's).
SDL_HapticEffect Translate(const HostEffectDesc& d)
{
    SDL_HapticEffect e{};
    // SDL_HapticEffect is a union whose records all begin with the type, so this also sets it for
    // the constant and ramp cases below.
    e.type = SdlType(d.type);
    // Without periodic parameters the magnitude counts as full. Magnitude 5000 with gain 5000
    // gives 16383, then 8191.
    int32_t strength = int32_t(Level(d.periodic ? d.magnitude : 10000)) * int32_t(std::min<uint32_t>(d.gain, 10000)) / 10000;
    // SDL numbers trigger buttons from 1 and takes 0 as none: offset 48 gives 1, 50 gives 3. The
    // signed comparison lets HOST_EFFECT_NO_TRIGGER (-1) fall to 0.
    uint16_t button = d.trigger >= int32_t(HOST_JOFS_BUTTON0) ? uint16_t(d.trigger - int32_t(HOST_JOFS_BUTTON0) + 1) : 0;
    switch (e.type) {
    case SDL_HAPTIC_SINE:
    case SDL_HAPTIC_TRIANGLE:
    case SDL_HAPTIC_SAWTOOTHUP:
    case SDL_HAPTIC_SAWTOOTHDOWN:
        e.periodic.type = e.type;
        FillEnvelopedEffect(e.periodic, d, button);
        // Kept to 1..65535 ms, so a period under a millisecond never becomes 0. With no periodic
        // parameters it is 50 ms.
        e.periodic.period = uint16_t(std::max<uint32_t>(1, std::min<uint32_t>((d.periodic ? d.periodUs : 50000) / 1000, 65535)));
        e.periodic.magnitude = int16_t(strength);
        // Scaled here because Level takes only unsigned values; -5000 gives -16383. The gain does
        // not affect it.
        e.periodic.offset = int16_t(std::clamp<int32_t>(d.offset, -10000, 10000) * 32767 / 10000);
        // Whole turns drop out: 45000 becomes 9000.
        e.periodic.phase = uint16_t(d.phase % 36000);
        break;
    case SDL_HAPTIC_CONSTANT:
        FillEnvelopedEffect(e.constant, d, button);
        e.constant.level = int16_t(strength);
        break;
    case SDL_HAPTIC_RAMP:
        FillEnvelopedEffect(e.ramp, d, button);
        // The ramp fades from the full strength to nothing over its length.
        e.ramp.start = int16_t(strength);
        e.ramp.end = 0;
        break;
    default:   // the conditions: a firm centring force on both axes
        e.condition.type = e.type;
        e.condition.direction = Direction(d);
        e.condition.length = LengthMs(d.durationUs);
        e.condition.button = button;
        // Only the first two of SDL's three axes are filled; the third, the dead band and the
        // centre stay 0 from the initialisation.
        for (int a = 0; a < 2; ++a) {
            e.condition.right_sat[a] = e.condition.left_sat[a] = uint16_t(strength);
            e.condition.right_coeff[a] = e.condition.left_coeff[a] = int16_t(strength);
        }
        break;
    }
    return e;
}

// Owns the SDL handles of one open stick. With a controller, m_joystick is borrowed from it;
// without one, m_joystick is owned itself. A null m_haptic means no force feedback, and each
// effect method checks for that.
class SdlStick : public HostStickDriver {
public:
    SdlStick(SDL_Joystick* joystick, SDL_GameController* controller, SDL_Haptic* haptic)
        : m_joystick(joystick), m_controller(controller), m_haptic(haptic)
    {
    }
    ~SdlStick() override
    {
        // The haptic device was opened from the joystick, so it goes first.
        if (m_haptic)
            SDL_HapticClose(m_haptic);
        // Closing the controller also releases its joystick; closing both would release it twice.
        if (m_controller)
            SDL_GameControllerClose(m_controller);
        else if (m_joystick)
            SDL_JoystickClose(m_joystick);
    }

    bool Read(HostStickInput* input) override
    {
        // The getters below return the values of the last update, so without this the stick would
        // appear frozen. If the stick is gone, false is returned and input is left untouched.
        SDL_JoystickUpdate();
        if (!SDL_JoystickGetAttached(m_joystick))
            return false;
        *input = HostStickInput{};
        if (m_controller) {
            for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX && a < 6; ++a)
                input->objects[HostStickAxisObject(true, a)] =
                    SDL_GameControllerGetAxis(m_controller, SDL_GameControllerAxis(a));
            // SDL counts the cross among these buttons, so it shows up both here and as the hat.
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < kStickButtons; ++b)
                input->buttons[b] = SDL_GameControllerGetButton(m_controller, SDL_GameControllerButton(b));
            // The pad's cross is its hat.
            bool up = SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_UP);
            bool down = SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            bool left = SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            bool right = SDL_GameControllerGetButton(m_controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            // Packed as SDL hat bits so that Hat serves both kinds of stick: up and right together
            // give 4500.
            input->hats[0] = Hat(uint8_t((up ? SDL_HAT_UP : 0) | (down ? SDL_HAT_DOWN : 0) | (left ? SDL_HAT_LEFT : 0) |
                                         (right ? SDL_HAT_RIGHT : 0)));
            return true;
        }
        // SDL answers a negative count on failure, in which case the loop does not run.
        int axes = std::min(SDL_JoystickNumAxes(m_joystick), 6);
        for (int a = 0; a < axes; ++a)
            input->objects[HostStickAxisObject(false, a)] = SDL_JoystickGetAxis(m_joystick, a);
        int buttons = std::min(SDL_JoystickNumButtons(m_joystick), kStickButtons);
        for (int b = 0; b < buttons; ++b)
            input->buttons[b] = SDL_JoystickGetButton(m_joystick, b);
        int hats = std::min(SDL_JoystickNumHats(m_joystick), kStickHats);
        for (int h = 0; h < hats; ++h)
            input->hats[h] = Hat(SDL_JoystickGetHat(m_joystick, h));
        return true;
    }

    bool Plays(HostEffectType type) override
    {
        // A square wave is reported playable wherever a sine is, since SdlType maps both to the
        // same bit.
        return m_haptic && (SDL_HapticQuery(m_haptic) & SdlType(type)) != 0;
    }
    int NewEffect(const HostEffectDesc& desc) override
    {
        if (!m_haptic)
            return -1;
        SDL_HapticEffect e = Translate(desc);
        // SDL also answers -1 on failure, so a negative id always means no effect was made.
        return SDL_HapticNewEffect(m_haptic, &e);
    }
    bool RunEffect(int id, uint32_t iterations) override
    {
        // HOST_EFFECT_INFINITE has the same value as SDL_HAPTIC_INFINITY, so iterations needs no
        // conversion.
        return m_haptic && SDL_HapticRunEffect(m_haptic, id, iterations) == 0;
    }
    void StopEffect(int id) override
    {
        if (m_haptic)
            SDL_HapticStopEffect(m_haptic, id);
    }
    // 1 while playing, 0 when stopped, -1 when the device cannot tell or the query fails.
    int EffectPlaying(int id) override
    {
        if (!m_haptic || !(SDL_HapticQuery(m_haptic) & SDL_HAPTIC_STATUS))
            return -1;
        int status = SDL_HapticGetEffectStatus(m_haptic, id);
        return status < 0 ? -1 : status;
    }
    bool UpdateEffect(int id, const HostEffectDesc& desc) override
    {
        if (!m_haptic)
            return false;
        // The whole description is sent again, not just what changed. SDL refuses an update that
        // changes the effect's type.
        SDL_HapticEffect e = Translate(desc);
        return SDL_HapticUpdateEffect(m_haptic, id, &e) == 0;
    }
    void DestroyEffect(int id) override
    {
        if (m_haptic)
            SDL_HapticDestroyEffect(m_haptic, id);
    }
    void SetAutocentre(bool on) override
    {
        if (m_haptic && (SDL_HapticQuery(m_haptic) & SDL_HAPTIC_AUTOCENTER))
            SDL_HapticSetAutocenter(m_haptic, on ? 100 : 0);
    }

    static int32_t Hat(uint8_t hat)
    {
        switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        // Centred, or a mix that names no direction, such as left and right together.
        default: return -1;
        }
    }

private:
    SDL_Joystick* m_joystick;
    SDL_GameController* m_controller;
    SDL_Haptic* m_haptic;
};

constexpr uint32_t kPeriodic = SDL_HAPTIC_SINE | SDL_HAPTIC_TRIANGLE | SDL_HAPTIC_SAWTOOTHUP | SDL_HAPTIC_SAWTOOTHDOWN;

}  // namespace

void HostOpenSdlSticks()
{
    // Without joysticks the whole service is off; a haptic failure below only costs the sticks
    // their force feedback.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        HostSetJoystickService(false);
        return;
    }
    bool haptics = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        SDL_GameController* controller = SDL_IsGameController(i) ? SDL_GameControllerOpen(i) : nullptr;
        // A controller that fails to open falls back to the plain joystick.
        SDL_Joystick* joystick = controller ? SDL_GameControllerGetJoystick(controller) : SDL_JoystickOpen(i);
        if (!joystick)
            continue;
        HostStickDescription d;
        const char* name = controller ? SDL_GameControllerName(controller) : SDL_JoystickName(joystick);
        d.name = name ? name : "Joystick";
        if (controller) {
            // Uses the same axis mapping as SdlStick::Read, and the two must agree, or axes would
            // be announced that are never filled.
            for (int a = 0; a < 6; ++a)
                d.present[HostStickAxisObject(true, a)] = true;
            d.buttons = SDL_CONTROLLER_BUTTON_MAX;
            d.hats = 1;
        } else {
            int axes = std::min(SDL_JoystickNumAxes(joystick), 6);
            for (int a = 0; a < axes; ++a)
                d.present[HostStickAxisObject(false, a)] = true;
            // The lower bound turns SDL's negative error count into 0 before the unsigned
            // conversion.
            d.buttons = uint32_t(std::clamp(SDL_JoystickNumButtons(joystick), 0, kStickButtons));
            d.hats = uint32_t(std::clamp(SDL_JoystickNumHats(joystick), 0, kStickHats));
        }
        // A device that plays no periodic effect (a pad that only rumbles) is a stick without
        // force feedback.
        SDL_Haptic* haptic = haptics && SDL_JoystickIsHaptic(joystick) == 1 ? SDL_HapticOpenFromJoystick(joystick) : nullptr;
        if (haptic && !(SDL_HapticQuery(haptic) & kPeriodic)) {
            SDL_HapticClose(haptic);
            haptic = nullptr;
        }
        d.forceFeedback = haptic != nullptr;
        // The handles now belong to the SdlStick, whose destructor closes them.
        HostAttachStick(d, new SdlStick(joystick, controller, haptic));
    }
}

// Drops every attached stick, not just those opened above.
void HostCloseSdlSticks() { HostDetachJoysticks(); }
