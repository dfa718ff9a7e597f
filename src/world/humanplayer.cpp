// STAND-IN until the human player code is built.
#include "world/humanplayer.h"

#include "player/wraith.h"
#include "world/tickmessage.h"
#include "world/weapontable.h"

// Extends Player's tick, look-up and teardown with the Wraith and two chains of tick messages,
// which this class owns and frees. In a tick the due commands run first, then the Wraith, then the
// base class.
HumanPlayer::HumanPlayer(int slot) : Player(slot) {}

HumanPlayer::~HumanPlayer()
{
    FreeTickMessageChain(m_pTickHead);
    FreeTickMessageChain(m_pSecondTickHead);
}

void HumanPlayer::Update()
{
    RunDueTicks();
    if (m_pWraith)
        m_pWraith->HandleUniverseTick();
    Player::Update();
}

WorldObject* HumanPlayer::FindObject(uint32_t guid)
{
    if (m_pWraith && m_pWraith->m_guid == guid)
        return m_pWraith;
    return Player::FindObject(guid);
}

void HumanPlayer::ClearObjects()
{
    FreeTickMessageChain(m_pTickHead);
    FreeTickMessageChain(m_pSecondTickHead);
    // Without the null heads the destructor would free both chains again.
    m_pTickHead = m_pTickTail = m_pSecondTickHead = m_pSecondTickTail = nullptr;
    Player::ClearObjects();
}

void HumanPlayer::ClearTechLevels()
{
    for (int32_t& level : m_techLevels)
        level = 0;
    for (int i = 0; i < kWeaponCount; ++i)
        if (!gWeaponTable[i].ownedAtStart)
            m_techLevels[i] = -1;
    // Set after the loop, which could otherwise leave -1 here.
    m_techLevels[4] = m_techLevels[8] = 0;
    m_techLevels[21] = m_techLevels[1] = m_techLevels[6] = 1;
}
