// Command bundles. STAND-IN until they are built: the bundle ('A', then records) carries
// only the host's pause record '<' and resume record '=' with a 32-bit wait in ms; the
// player commands are recorded, not packed.
#pragma once
#include <cstdint>

constexpr uint8_t kBundleMark = 'A';
constexpr uint8_t kBundlePause = '<';
constexpr uint8_t kBundleResume = '=';
// The longest a peer's resume record can hold this machine beyond its own pause.
constexpr uint32_t kMaxResumeCatchUpMs = 2000;

// The wait a resume record of waitMs becomes on a machine whose pause has lasted ownMs:
// what its pause still lacks, at most kMaxResumeCatchUpMs, so that no peer can stall it.
uint32_t BoundResumeWait(uint32_t waitMs, uint32_t ownMs);

// A copy of one command as the bundle would pack it (NetGame::m_sentCommands).
struct SentCommand {
    int32_t tick;
    uint8_t kind;
    uint8_t sizeClass;
    uint32_t owner;
    uint32_t firstGuid;
    uint8_t data[17];
};
