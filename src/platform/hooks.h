// What the engine asks of the game. The engine folders (host, platform, ui, sound, render and
// world/maths) include no game folder: where they read the game's state or want it to act, they
// go through hooks like these, which each folder declares (this file, render/hooks.h,
// sound/hooks.h, ui/hooks.h). InstallGameHooks (platform/gameinit) points them at the game
// (the module named at each hook owns what it points at) as the first step of the program;
// until then a hook answers as if no game ran: tick 0, single player, no camera, nothing to do.
#pragma once
#include <cstdint>

class PoolNode;

// The current camera's place and angles (2048ths; positive pitch looks down): where the sky,
// the turning sprites and the positioned sounds are drawn and heard from.
struct CameraPose {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint16_t heading = 0;
    int16_t pitch = 0;
    int16_t roll = 0;
};

// The game's state that every engine folder may read.
struct GameStateHooks {
    const int32_t* gameTick;         // gGameTick, the mission loop's (mission/missionloop.cpp)
    const int32_t* lastRunTick;      // gLastRunTick, the mission loop's
    const int32_t* isMultiplayer;    // gIsMultiplayer, the session's (net/session.cpp)
    // The pose of gCurrentCamera (player/camera.cpp): 1 with the pose filled, 0 (the pose left
    // as it is) when no camera is current.
    int (*GetCurrentCamera)(CameraPose* pose);
};
extern GameStateHooks gGameStateHooks;

inline int32_t GameTick() { return *gGameStateHooks.gameTick; }
inline int32_t LastRunTick() { return *gGameStateHooks.lastRunTick; }
inline bool IsMultiplayer() { return *gGameStateHooks.isMultiplayer != 0; }

// What pausing and resuming the game clock (gameclock) do to the game, in the order
// PauseGame and ResumeGame call them: player/ (the cameras, the pause pages, the banner),
// world/sides/pilotcontrols (the stop commands), net/netgame (the network game's resume).
struct GameClockHooks {
    // When the object camera is current, makes the cockpit camera current (SetCurrentCamera).
    void (*LeaveObjectCamera)();
    // Stop commands to the local Wraith and the citadel gun it drives.
    void (*IssuePauseCommands)();
    // The main pause page's handler, which PauseGame sends these two page commands.
    int (*MainPauseMenu)(int command);
    void (*ShowBanner)(float seconds, const char* text);
    void (*CloseAllPauseMenus)();
    // The network game object's part of resuming (NetGame::ResetTiming), when there is one.
    void (*ResetTiming)();
    void (*HideBanner)();
};
extern GameClockHooks gGameClockHooks;
constexpr int kPauseMenuBuild = 0;
constexpr int kPauseMenuShow = 1;

// The node pools' makers of the node kinds other modules define (nodepool), and the name the
// memory pool's dump is written under (newnew). A maker left null makes nothing (the pool then
// stays short, as when memory runs out).
struct PoolHooks {
    PoolNode* (*MakeTickMessageNode)(uint8_t sizeClass);   // kinds 1-3, world/objects/tickmessage.cpp
    PoolNode* (*MakePacketBufferNode)(uint32_t capacity);  // kind 4, net/packetbuffer.cpp
    PoolNode* (*MakeWeaponRecordNode)();                   // kind 5, world/objects/weaponrecord.cpp
    const char* levelName;   // gLevelName, the level settings' (mission/level.cpp): PoolDumpToFile
};
extern PoolHooks gPoolHooks;
