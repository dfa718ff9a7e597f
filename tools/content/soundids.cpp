// The sound ids the game's code names. Where two places name one id, the entry keeps the
// first one's name.
#include "content/soundids.h"

namespace kit {

// Ties sound ids to a name and a use through one constant table and a lookup that walks it. A row
// covers the ids from its first to its last number, both included, and the rows run upwards
// without overlapping, so an id has at most one row. Ids in the gaps, such as 5 or 93 to 99, have
// no row, and FindNamedSound returns false for them. A new row must keep clear of its neighbours,
// since the search stops at the first match and would hide a later one.
const NamedSoundIds kNamedSoundIds[] = {
    {0, 0, "laser", SoundUse::World},
    {1, 1, "heavytankgun", SoundUse::World},
    {2, 2, "citadelgun", SoundUse::World},
    {3, 3, "gun", SoundUse::World},
    {4, 4, "wreckblast", SoundUse::World},
    {6, 6, "landed", SoundUse::World},
    {7, 7, "strikerefused", SoundUse::World},
    {8, 8, "crash", SoundUse::Loop},
    {9, 9, "aavturn", SoundUse::World},
    {10, 10, "teleporter", SoundUse::World},
    {11, 11, "runover", SoundUse::World},
    {12, 12, "wraithengine", SoundUse::Loop},
    {13, 13, "charge", SoundUse::Loop},
    {15, 15, "aavgun", SoundUse::World},
    {16, 16, "towercamera", SoundUse::Voice},
    {17, 17, "teleportout", SoundUse::World},
    {18, 18, "explosion", SoundUse::World},
    {19, 19, "minelayer", SoundUse::World},
    {20, 20, "imperiumtankgun", SoundUse::World},
    {21, 21, "alarm", SoundUse::Voice},
    {22, 22, "moleloop", SoundUse::Loop},
    {23, 23, "orderaccepted", SoundUse::Voice},
    {24, 24, "powerup", SoundUse::Voice},
    {25, 25, "turretpitch", SoundUse::Loop},
    {26, 26, "turretturn", SoundUse::Loop},
    {27, 27, "turretdeath", SoundUse::World},
    {28, 28, "launcherdeath", SoundUse::World},
    {30, 30, "gate", SoundUse::World},
    {31, 31, "splash", SoundUse::World},
    {32, 32, "released", SoundUse::World},
    {33, 33, "hullcritical", SoundUse::Voice},
    {34, 34, "hulllow", SoundUse::Voice},
    {35, 35, "hullhalf", SoundUse::Voice},
    {36, 36, "hullhit", SoundUse::Voice},
    {39, 46, "citadel", SoundUse::Voice},          // 39, 40 and 42 frame the grid reference
    {47, 47, "nothing", SoundUse::Interface},
    {48, 48, "productionneeded", SoundUse::Voice},
    {49, 49, "cannotpay", SoundUse::Voice},
    {50, 50, "command", SoundUse::Voice},
    {51, 51, "missionfailed", SoundUse::Voice},
    {53, 62, "digit", SoundUse::Voice},            // grid numbers 0-9; 53-55 also the charge stages
    {63, 72, "column", SoundUse::Voice},           // grid letters, 72 the westmost
    {73, 73, "jammer", SoundUse::World},
    {74, 74, "notallowed", SoundUse::Voice},
    {75, 75, "surroundtest", SoundUse::Surround},
    {77, 77, "hover", SoundUse::Interface},
    {78, 78, "click", SoundUse::Interface},
    {79, 79, "refused", SoundUse::Interface},
    {86, 86, "citadelline", SoundUse::Voice},
    {87, 87, "debris", SoundUse::World},
    {88, 88, "transportengine", SoundUse::Loop},
    {89, 89, "launch", SoundUse::World},
    {90, 90, "tab", SoundUse::Interface},
    {91, 91, "mapclick", SoundUse::Voice},
    {92, 92, "targetlock", SoundUse::Voice},
    {100, 100, "frame", SoundUse::Interface},
    {101, 128, "briefing", SoundUse::Briefing},    // one per campaign mission
    {143, 143, "smokeeven", SoundUse::World},
    {159, 159, "smoke", SoundUse::World},
    {163, 163, "imperiumgun", SoundUse::World},
    {165, 165, "neurocannon", SoundUse::World},
    {167, 167, "gun", SoundUse::World},
    {168, 168, "nuke", SoundUse::World},
    {170, 170, "imperiumaavturn", SoundUse::World},
    {171, 171, "swarmcollector", SoundUse::World},
    {172, 172, "imperiumlanded", SoundUse::World},
    {173, 173, "imperiumreleased", SoundUse::World},
    {616, 620, "bombercall", SoundUse::Voice},
    {621, 625, "bomberspotted", SoundUse::Voice},
    {626, 629, "bomberlost", SoundUse::Voice},
    {630, 643, "soldier", SoundUse::Voice},        // 641 also greets every weapon
    {644, 648, "aavcall", SoundUse::Voice},
    {649, 653, "aavspotted", SoundUse::Voice},     // 650 also the wreck's line
    {654, 657, "aavlost", SoundUse::Voice},
    {658, 662, "unitattacked", SoundUse::Voice},
    {663, 667, "unitunderattack", SoundUse::Voice},
};

// Counted here because the header declares the array without its size, so other files cannot take
// its sizeof. It counts rows, not ids: the row 39 to 46 adds one to it but covers eight ids.
const size_t kNamedSoundIdCount = sizeof kNamedSoundIds / sizeof kNamedSoundIds[0];

// Points named at the matching row. The row belongs to the table and lasts as long as the program,
// so the caller may keep the pointer and must not free it. The argument itself must not be null.
bool FindNamedSound(uint16_t id, const NamedSoundIds** named)
{
    for (const NamedSoundIds& n : kNamedSoundIds) {
        // Both ends count: 62 still falls in the digit row, and 63 is the first id of the column
        // row.
        if (id >= n.first && id <= n.last) {
            *named = &n;
            return true;
        }
    }
    // The caller's pointer has not been written here, so it must not be used after a false.
    return false;
}

}  // namespace kit
