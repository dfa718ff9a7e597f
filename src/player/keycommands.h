// The in-game key and mouse commands of the input modes. STAND-IN: each handler notes the
// record it was given, and the mouse settings they are given at mission start, until the key
// and mouse command code is built.
#pragma once
#include <cstdint>
#include <vector>

#include "host/hostinput.h"

void WraithKeyHandler(const HostInputRecord& record);
void CitadelGunKeyHandler(const HostInputRecord& record);
void OverheadMapKeyHandler(const HostInputRecord& record);
void WraithMouseHandler(const HostInputRecord& record);
void CitadelGunMouseHandler(const HostInputRecord& record);
void OverheadMapMouseHandler(const HostInputRecord& record);
// The revive prompt's keys (input mode 3), on a press.
void ReviveKeyHandler(const HostInputRecord& record);
// SNAPSHOT, RESOLUTION and SKY ON/OFF, in any mode that reaches them, on a press.
void RunGlobalKeyAction(uint32_t action);

// The mouse handlers' two multipliers and axis option, copied from the profile at mission start.
struct MouseControl {
    float m_multipliers[2] = {1.0f, 1.0f};
    int32_t m_axisOption = 0;
};
extern MouseControl gMouseControl;

// What the handlers were given, in order; read by tests until the handlers exist.
enum class InputRoute { WraithKey, CitadelGunKey, OverheadMapKey, WraithMouse, CitadelGunMouse, OverheadMapMouse,
                        ReviveKey, GlobalAction };
struct RoutedInput {
    InputRoute route;
    uint32_t offset;   // the action for GlobalAction
    uint32_t data;
    uint32_t sequence;
};
extern std::vector<RoutedInput> gRoutedInput;
