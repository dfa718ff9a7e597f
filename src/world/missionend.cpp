// STAND-IN until the mission-end code is built.
#include "world/missionend.h"

#include "mission/missionloop.h"
#include "platform/textutil.h"
#include "world/player.h"

char gMissionEndText[kMissionEndTextSize] = "";
int32_t gPlayerCount = 0;

void Player::AbortMission()
{
    CopyString(gMissionEndText, "Mission Aborted.", sizeof gMissionEndText);
    RequestMissionExit();
}
