// The joystick service on the scripted stick: the state record built field by field in the
// ranges set, the properties' answers, presence by slot, focus loss and unplugging, effects
// and their download, the scripted stick's description text and the input script's stick lines.
#include "host/host.h"
#include "host/hostinput.h"
#include "host/hostjoystick.h"
#include "host/hostjoystickdrv.h"
#include "host/hosttime.h"
#include "host/hostwindow.h"
#include "support/process.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Returns the first stick the service lists. The callback copies the record out through the
// context pointer and returns false to end the listing, where the effect listings further down
// return true to go on.
HostJoystickInstance FirstStick()
{
    HostJoystickInstance found{};
    // Slots run from 0 to 15, so 99 survives only when the callback never ran. A zeroed record
    // would look like a stick found in slot 0.
    found.slot = 99;
    HostEnumJoysticks(
        [](const HostJoystickInstance* i, void* context) {
            *static_cast<HostJoystickInstance*>(context) = *i;
            return false;
        },
        &found);
    return found;
}

class JoystickService : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock mode belongs to the whole process, so the earlier mode is kept for TearDown to
        // put back.
        m_virtual = HostUsesVirtualClock();
        HostSetVirtualClock(true);   // effects play and script lines come on the virtual clock
        HostInputFocus(true);
        // Open asserts that its stick lands in slot 0, which needs the slots empty at the start of
        // each test.
        HostDetachJoysticks();
    }
    void TearDown() override
    {
        // A test that releases the device itself must set m_device to null, or this would release
        // it a second time. In tests that never open one, this call gets null.
        HostReleaseJoystick(m_device);
        HostDetachJoysticks();
        HostInputFocus(true);
        HostSetVirtualClock(m_virtual);
    }
    // Attaches the stick and opens it as the game does.
    void Open(const char* stickText)
    {
        std::string why;
        // An ASSERT returns from the function it stands in, so Open has to return void, and a
        // failure here ends Open but not the test that called it.
        ASSERT_TRUE(HostAttachScriptedStick(stickText, &why)) << why;
        HostJoystickInstance stick = FirstStick();
        ASSERT_EQ(stick.slot, 0u);
        ASSERT_EQ(HostCreateJoystick(&stick, &m_device), HOST_S_OK);
        // The order is DirectInput's: the data format and the cooperation level are set before the
        // device is acquired.
        ASSERT_EQ(HostSetJoystickFormat(m_device, HOST_FORMAT_JOYSTICK2), HOST_S_OK);
        // Foreground cooperation ties the device to the input focus, which the focus loss test
        // depends on.
        ASSERT_EQ(HostSetJoystickCooperation(m_device, nullptr, HOST_INPUT_EXCLUSIVE | HOST_INPUT_FOREGROUND), HOST_S_OK);
        ASSERT_EQ(HostAcquireJoystick(m_device), HOST_S_OK);
    }
    // Polls first and then copies the state out, so script or stick changes made before the call
    // are in the record. The checks are EXPECTs because the function returns a value; after a
    // failure the test goes on with what the record then holds.
    HostJoystickState Read()
    {
        HostJoystickState s{};
        EXPECT_EQ(HostPollJoystick(m_device), HOST_S_OK);
        EXPECT_EQ(HostGetJoystickState(m_device, &s), HOST_S_OK);
        return s;
    }
    HostJoystick* m_device = nullptr;
    bool m_virtual = true;
};

TEST_F(JoystickService, TheStateIsBuiltFieldByFieldInTheRangesSet)
{
    // Six axes in joystick order are X, Y, Z, Rz and two sliders, so index 4 below is the first
    // slider and the stick has no Rx.
    Open("axes=6;buttons=20;hats=2;name=Flight stick");
    EXPECT_STREQ(HostJoystickName(m_device), "Flight stick");
    ASSERT_EQ(HostSetJoystickProperty(m_device, HostJoystickProperty::Range, HOST_JOFS_X, -10000, 10000), HOST_S_OK);
    ASSERT_EQ(HostSetJoystickProperty(m_device, HostJoystickProperty::Range, HOST_JOFS_SLIDER0, -512, 512), HOST_S_OK);
    ASSERT_EQ(HostSetJoystickProperty(m_device, HostJoystickProperty::Range, HOST_JOFS_RZ, -10000, 10000), HOST_S_OK);
    // A raw axis runs from -32768 to 32767 and is scaled linearly onto the object's range: this
    // end gives -10000, and 32767 on Rz gives 10000.
    HostScriptedStickAxis(0, -32768);
    HostScriptedStickAxis(3, 32767);   // the fourth axis is Rz
    HostScriptedStickAxis(4, 0);
    // Hat positions are hundredths of a degree, so 9000 is a quarter turn clockwise from up.
    HostScriptedStickHat(0, 9000);
    HostScriptedStickButton(3, true);
    HostScriptedStickButton(25, true);   // beyond the stick's buttons: nothing
    HostJoystickState s = Read();
    EXPECT_EQ(s.x, -10000);
    EXPECT_EQ(s.rz, 10000);
    EXPECT_EQ(s.slider[0], 0);
    // The range is kept for each object, so setting X leaves Y alone. Raw 0 lies 32768 steps above
    // the low end, which the default range passes on unchanged.
    EXPECT_EQ(s.y, 32768);   // the default range 0..65535, centred
    EXPECT_EQ(s.rx, 0);      // no such axis
    EXPECT_EQ(s.pov[0], 9000u);
    EXPECT_EQ(s.pov[1], HOST_POV_CENTRED);
    // The stick has hats 0 and 1 only. A hat it lacks reads centred, not 0, because 0 is a real
    // direction: up.
    EXPECT_EQ(s.pov[2], HOST_POV_CENTRED);
    EXPECT_EQ(s.buttons[3], 0x80);
    EXPECT_EQ(s.buttons[25], 0);
    // A dead zone of half the half range reads a quarter deflection as centred.
    ASSERT_EQ(HostSetJoystickProperty(m_device, HostJoystickProperty::DeadZone, HOST_JOFS_X, 5000), HOST_S_OK);
    HostScriptedStickAxis(0, 8000);
    EXPECT_EQ(Read().x, 0);
    HostScriptedStickAxis(0, 20000);
    // Outside the dead zone the value is not stretched from the zone's edge: (20000 + 32768) *
    // 20000 / 65535 - 10000 is 6103.8, rounded to 6104. Counting from the edge would give about
    // 2207.
    EXPECT_EQ(Read().x, 6104);
}

TEST_F(JoystickService, PropertiesAnswerByWhatTheDeviceHas)
{
    Open("axes=6;hats=1");
    // Properties with a single value carry it in low and leave high at 0; only Range uses both.
    struct Case {
        const char* name;
        HostJoystickProperty property;
        uint32_t object;
        int32_t low, high;
        HostResult result;
    };
    // The answers tell two refusals apart: an object the stick has but whose property cannot be
    // set is not implemented, while an object it lacks is not found. With one hat, POV0 gives the
    // first and POV0 + 4, the next four-byte hat field, gives the second. Dead zones go up to
    // 10000, the whole half range.
    const Case cases[] = {
        {"auto-centre without force feedback", HostJoystickProperty::AutoCentre, HOST_JOBJ_DEVICE, 1, 0, HOST_E_NOTIMPL},
        {"absolute axes", HostJoystickProperty::AxisMode, HOST_JOBJ_DEVICE, HOST_AXISMODE_ABSOLUTE, 0, HOST_S_OK},
        {"relative axes", HostJoystickProperty::AxisMode, HOST_JOBJ_DEVICE, HOST_AXISMODE_RELATIVE, 0, HOST_E_NOTIMPL},
        {"a hat's range", HostJoystickProperty::Range, HOST_JOFS_POV0, 0, 2048, HOST_E_NOTIMPL},
        {"Rx, which the stick lacks", HostJoystickProperty::Range, HOST_JOFS_RX, -10000, 10000, HOST_E_NOTFOUND},
        {"a second hat it lacks", HostJoystickProperty::Range, HOST_JOFS_POV0 + 4, 0, 2048, HOST_E_NOTFOUND},
        {"an empty range", HostJoystickProperty::Range, HOST_JOFS_X, 5, 5, HOST_E_INVALIDARG},
        {"a dead zone beyond the whole", HostJoystickProperty::DeadZone, HOST_JOFS_Y, 10001, 0, HOST_E_INVALIDARG},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostSetJoystickProperty(m_device, c.property, c.object, c.low, c.high), c.result) << c.name;
    // Open overwrites m_device and wants slot 0, so the first device is released and its stick
    // detached before the second is opened.
    HostReleaseJoystick(m_device);
    m_device = nullptr;
    HostDetachJoysticks();
    Open("ff=1");
    EXPECT_EQ(HostSetJoystickProperty(m_device, HostJoystickProperty::AutoCentre, HOST_JOBJ_DEVICE, 1), HOST_S_OK);
    HostJoystickCaps caps{};
    ASSERT_EQ(HostGetJoystickCaps(m_device, &caps), HOST_S_OK);
    EXPECT_EQ(caps.flags, HOST_JOYDEV_ATTACHED | HOST_JOYDEV_POLLED | HOST_JOYDEV_FORCEFEEDBACK);
    // The text named only force feedback, so the axes and buttons are the defaults, two and four.
    EXPECT_EQ(caps.axes, 2u);
    EXPECT_EQ(caps.buttons, 4u);
}

TEST_F(JoystickService, TheDriverAnswersForEachSlotItsPositionAndItsAxes)
{
    EXPECT_EQ(HostJoystickDriverSlots(), 16u);
    HostJoystickPosition p{};
    // The caller fills in size and flags before the call, as with joyGetPosEx; the same record
    // serves the later reads.
    p.size = sizeof p;
    p.flags = HOST_JOY_RETURNALL | HOST_JOY_RETURNCENTERED;
    EXPECT_EQ(HostGetJoystickPosition(0, &p), HOST_JOYERR_UNPLUGGED);
    // Slots 0 to 15 exist, so an empty slot 0 is unplugged while 16 is a bad parameter.
    EXPECT_EQ(HostGetJoystickPosition(16, &p), HOST_JOYERR_PARMS);
    struct Case {
        const char* stickText;
        uint32_t flags;
    };
    // X and Y have no flag. Each axis beyond them adds one, in the order Z, R, U, V, and a hat
    // adds its own independently of the axis count.
    const Case cases[] = {
        {"axes=2", 0},
        {"axes=3", HOST_JOYCAPS_HASZ},
        {"axes=4", HOST_JOYCAPS_HASZ | HOST_JOYCAPS_HASR},
        {"axes=5;hats=1", HOST_JOYCAPS_HASZ | HOST_JOYCAPS_HASR | HOST_JOYCAPS_HASU | HOST_JOYCAPS_HASPOV},
        {"axes=6", HOST_JOYCAPS_HASZ | HOST_JOYCAPS_HASR | HOST_JOYCAPS_HASU | HOST_JOYCAPS_HASV},
    };
    for (const Case& c : cases) {
        // Frees slot 0 for the next stick, since the caps are asked of slot 0 each time.
        HostDetachJoysticks();
        std::string why;
        ASSERT_TRUE(HostAttachScriptedStick(c.stickText, &why));
        HostJoystickSlotCaps caps{};
        ASSERT_EQ(HostGetJoystickSlotCaps(0, &caps), HOST_S_OK);
        EXPECT_EQ(caps.flags, c.flags) << c.stickText;
    }
    // The loop's last stick, six axes and no hat, is still attached and is the one read here.
    HostScriptedStickButton(2, true);
    HostScriptedStickAxis(0, 32767);
    ASSERT_EQ(HostGetJoystickPosition(0, &p), HOST_S_OK);
    // Buttons form a bit mask here, so button 2 is 1 << 2. The state record has a byte for each
    // button instead.
    EXPECT_EQ(p.buttons, 4u);
    EXPECT_EQ(p.x, 65535u);
    // The driver's centre is 32767, one less than the 32768 the state record gives for the same
    // raw 0.
    EXPECT_EQ(p.y, 32767u);   // centred
    EXPECT_EQ(p.pov, 65535u);
    // The axes in the joystick order, and a game controller's.
    const int joystick[6] = {kStickX, kStickY, kStickZ, kStickRz, kStickSlider0, kStickSlider1};
    // The two orders agree on X and Y only: axis 2 is Z on a joystick but the first slider on a
    // game controller, whose Z and Rz come last.
    const int controller[6] = {kStickX, kStickY, kStickSlider0, kStickSlider1, kStickZ, kStickRz};
    for (int a = 0; a < 6; ++a) {
        EXPECT_EQ(HostStickAxisObject(false, a), joystick[a]);
        EXPECT_EQ(HostStickAxisObject(true, a), controller[a]);
    }
    EXPECT_EQ(HostStickAxisObject(false, 6), -1);
}

TEST_F(JoystickService, FocusLossAndUnpluggingTakeTheDeviceAway)
{
    Open("axes=2");
    HostInputFocus(false);
    // The first poll after the loss reports a read fault, and later ones report that the device is
    // not acquired, so the order of these two checks matters.
    EXPECT_EQ(HostPollJoystick(m_device), HOST_E_READFAULT);
    EXPECT_EQ(HostPollJoystick(m_device), HOST_E_NOTACQUIRED);
    EXPECT_EQ(HostAcquireJoystick(m_device), HOST_E_ACCESSDENIED);
    HostInputFocus(true);
    // Getting the focus back does not acquire the device again: this call returns S_OK, where an
    // already acquired device gives S_FALSE on the next line.
    EXPECT_EQ(HostAcquireJoystick(m_device), HOST_S_OK);
    EXPECT_EQ(HostAcquireJoystick(m_device), HOST_S_FALSE);
    EXPECT_EQ(HostPollJoystick(m_device), HOST_S_OK);
    HostScriptedStickUnplug();
    EXPECT_EQ(HostPollJoystick(m_device), HOST_E_UNPLUGGED);
    // The focus is present here, so the refusal comes from the missing stick and not from the
    // cooperation level.
    EXPECT_EQ(HostAcquireJoystick(m_device), HOST_E_UNPLUGGED);
    HostJoystickPosition p{};
    p.size = sizeof p;
    EXPECT_EQ(HostGetJoystickPosition(0, &p), HOST_JOYERR_UNPLUGGED);
    EXPECT_EQ(FirstStick().slot, 99u);   // no longer listed
    EXPECT_STREQ(HostJoystickResultName(HOST_E_UNPLUGGED), "DIERR_UNPLUGGED");
}

TEST_F(JoystickService, EffectsPlayForTheirTimeAndAreDownloadedAgainOnceLost)
{
    Open("ff=1");
    std::vector<HostEffectType> types;
    HostEnumJoystickEffects(
        m_device,
        [](HostEffectType t, void* context) {
            static_cast<std::vector<HostEffectType>*>(context)->push_back(t);
            return true;
        },
        &types);
    ASSERT_EQ(types.size(), size_t(kHostEffectTypes));
    // The order of the listing is fixed: the first five types are periodic and the rest are not.
    for (size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(HostEffectTypeIsPeriodic(types[i]), i < 5) << HostEffectTypeName(types[i]);

    HostEffectDesc d;
    d.durationUs = 40000;
    HostJoystickEffect* e = nullptr;
    ASSERT_EQ(HostCreateJoystickEffect(m_device, d, &e), HOST_S_OK);
    // Starts at a value other than 0 so that the 0 checked below must have been written by the
    // call.
    uint32_t status = 1;
    ASSERT_EQ(HostGetJoystickEffectStatus(e, &status), HOST_S_OK);
    EXPECT_EQ(status, 0u);
    // The duration is in microseconds and the clock in milliseconds: two rounds of 40000 us last
    // 80 ms, so the effect still plays at 79 and has ended at 80. No download call comes first,
    // because creating the effect leaves it ready to start.
    ASSERT_EQ(HostStartJoystickEffect(e, 2, 0), HOST_S_OK);
    HostAdvanceTime(79);
    HostGetJoystickEffectStatus(e, &status);
    EXPECT_EQ(status, HOST_EFFECT_PLAYING);
    HostAdvanceTime(1);
    HostGetJoystickEffectStatus(e, &status);
    EXPECT_EQ(status, 0u);

    HostScriptedStickLoseEffects();
    EXPECT_EQ(HostStartJoystickEffect(e, 1, 0), HOST_E_NOTDOWNLOADED);
    EXPECT_EQ(HostDownloadJoystickEffect(e), HOST_S_OK);
    EXPECT_EQ(HostStartJoystickEffect(e, 1, 0), HOST_S_OK);
    // A reset drops the downloaded effects just as losing them does, so the effect must be
    // downloaded again before it can start.
    EXPECT_EQ(HostSendForceFeedbackCommand(m_device, HOST_FF_RESET), HOST_S_OK);
    EXPECT_EQ(HostStartJoystickEffect(e, 1, 0), HOST_E_NOTDOWNLOADED);
    EXPECT_EQ(HostSetJoystickEffectDirection(nullptr, 100), HOST_E_INVALIDARG);
    // Released with its device, an effect answers as no effect.
    HostReleaseJoystick(m_device);
    m_device = nullptr;
    EXPECT_EQ(HostSetJoystickEffectDirection(e, 100), HOST_E_INVALIDARG);
    // The effect's handle stays the caller's to release even after its device has gone.
    HostReleaseJoystickEffect(e);
    // A stick without force feedback lists and makes none.
    HostDetachJoysticks();
    Open("ff=0");
    // Without this the list would still hold the first stick's types and the check for an empty
    // listing could not pass.
    types.clear();
    HostEnumJoystickEffects(
        m_device,
        [](HostEffectType t, void* context) {
            static_cast<std::vector<HostEffectType>*>(context)->push_back(t);
            return true;
        },
        &types);
    EXPECT_TRUE(types.empty());
    EXPECT_EQ(HostCreateJoystickEffect(m_device, d, &e), HOST_E_NOTIMPL);
}

TEST_F(JoystickService, TheScriptedStickIsDescribedByItsTextOrRefused)
{
    // Together these give the limits: 2 to 6 axes, at most 128 buttons and 4 hats, ff of 0 or 1, a
    // name that is not empty, known keys only, and a value for each key.
    const char* const refused[] = {"axes=1", "axes=7", "buttons=129", "hats=5", "ff=2", "name=", "speed=3", "axes"};
    for (const char* stickText : refused) {
        std::string why;
        EXPECT_FALSE(HostAttachScriptedStick(stickText, &why)) << stickText;
        EXPECT_NE(why.find("expected"), std::string::npos) << stickText;
    }
    std::string why;
    ASSERT_TRUE(HostAttachScriptedStick("", &why));
    // hats starts at 9 so that the expected 0 shows it was filled in.
    uint32_t axes = 0, buttons = 0, hats = 9;
    ASSERT_TRUE(HostScriptedStickCounts(&axes, &buttons, &hats));
    EXPECT_EQ(axes, 2u);
    EXPECT_EQ(buttons, 4u);
    EXPECT_EQ(hats, 0u);
}

// The headless backend with TESSAROK_JOYSTICK and a script of stick lines, 20 ms apart.
class ScriptedStickLines : public JoystickService {
protected:
    // The variables are cleared before the host starts again, so later tests get a host with no
    // script and no stick. The base class comes last, as it restores the focus and clock on the
    // running host.
    void TearDown() override
    {
        HostShutdown();
        unsetenv("TESSAROK_INPUT");
        unsetenv("TESSAROK_JOYSTICK");
        EXPECT_TRUE(HostInit());
        JoystickService::TearDown();
    }
    // Restarts the host with the given stick and script, since both variables take effect in
    // HostInit. Returns false when the host refuses them, and also when the script file cannot be
    // written; callers expecting a refusal therefore check its message too.
    bool Start(const char* stick, const std::vector<std::string>& lines)
    {
        HostShutdown();
        HostDetachJoysticks();
        // Script times are absolute. Line i is due at m_start + 20 * i, and the 10 ms lead keeps
        // the first line in the future while the host starts.
        m_start = HostTimeMs() + 10;
        FILE* f = fopen(m_dir.File("input.txt").c_str(), "w");
        if (!f)
            return false;
        for (size_t i = 0; i < lines.size(); ++i)
            fprintf(f, "%u %s\n", m_start + 20 * uint32_t(i), lines[i].c_str());
        fclose(f);
        setenv("TESSAROK_INPUT", m_dir.File("input.txt").c_str(), 1);
        // A null stick must clear the variable, which an earlier Start may have left set.
        if (stick)
            setenv("TESSAROK_JOYSTICK", stick, 1);
        else
            unsetenv("TESSAROK_JOYSTICK");
        return HostInit();
    }
    TempDir m_dir;
    uint32_t m_start = 0;
};

TEST_F(ScriptedStickLines, TheScriptMovesTheStickAndRefusesLinesItCannotHave)
{
    ASSERT_TRUE(Start("axes=4;buttons=6;hats=1", {"axis 3 -32768", "hat 0 27000", "button 5 down", "button 5 up",
                                                  "hat 0 centre", "button 1 down"}));
    HostJoystickInstance stick = FirstStick();
    ASSERT_EQ(HostCreateJoystick(&stick, &m_device), HOST_S_OK);
    HostSetJoystickFormat(m_device, HOST_FORMAT_JOYSTICK2);
    HostSetJoystickCooperation(m_device, nullptr, HOST_INPUT_EXCLUSIVE | HOST_INPUT_FOREGROUND);
    ASSERT_EQ(HostAcquireJoystick(m_device), HOST_S_OK);
    // At 45 ms the lines due at 0, 20 and 40 have come, and the release of button 5 at 60 has not.
    HostSleep(m_start + 45 - HostPeekTimeMs());
    HostMessagePending();   // the backend delivers what is due
    HostJoystickState s = Read();
    EXPECT_EQ(s.rz, 0);        // -32768 in the default range
    EXPECT_EQ(s.pov[0], 27000u);
    EXPECT_EQ(s.buttons[5], 0x80);
    // The sixth line is due at 100 ms, so at 105 the whole script has run.
    HostSleep(m_start + 105 - HostPeekTimeMs());
    HostMessagePending();
    s = Read();
    EXPECT_EQ(s.pov[0], HOST_POV_CENTRED);
    EXPECT_EQ(s.buttons[5], 0);
    EXPECT_EQ(s.buttons[1], 0x80);
    // The device goes before the Start calls below, which shut the host down and detach its stick.
    HostReleaseJoystick(m_device);
    m_device = nullptr;

    struct Case {
        const char* stick;
        const char* line;
        const char* why;
    };
    // Indexes count from 0, so the first one refused equals the count: axis 2 of 2 axes, button 4
    // of 4. In the last row the stick's own text is at fault, and the message names the variable
    // before any complaint about the line.
    const Case refused[] = {
        {nullptr, "axis 0 0", "needs a stick: TESSAROK_JOYSTICK is not set"},
        {"axes=2", "axis 2 0", "the stick has 2 axes, no axis 2"},
        {"axes=2", "axis 0 40000", "an axis value is -32768 to 32767"},
        {"hats=1", "hat 1 0", "the stick has 1 hat, no hat 1"},
        {"hats=1", "hat 0 36000", "expected hundredths of a degree from 0 to 35999 or centre"},
        {"buttons=4", "button 4 down", "the stick has 4 buttons, no button 4"},
        {"buttons=4", "button 0 held", "expected down or up"},
        {"axes=9", "fflose", "TESSAROK_JOYSTICK=axes=9: \"axes=9\": expected"},
    };
    for (const Case& c : refused) {
        // Each round captures anew, because reading the captured text ends the capture.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Start(c.stick, {c.line})) << c.line;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.why), std::string::npos) << c.line;
    }
}

}  // namespace
