// The level settings: their defaults and the level file's reader.
#include "mission/level.h"

#include "ai/imperiumsettings.h"
#include "host/hostfile.h"
#include "host/hostwindow.h"
#include "mission/dataline.h"
#include "mission/missiondesc.h"
#include "mission/missionloop.h"
#include "units/collector.h"
#include "net/netgame.h"
#include "platform/debuglog.h"
#include "platform/errorreport.h"
#include "platform/textutil.h"
#include "world/objects/objtype.h"
#include "world/sides/player.h"
#include "world/objects/weapontable.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

// Keeps the level settings in globals and fills them from a text level file. ParseLflFile opens
// the file; ReadLflSettings drops its first data line and hands the others to an LflReader, which
// walks kLflKeys in order and writes through the target of the entry that matches. A setting the
// file does not name keeps the value it had, so SetLevelDefaults must run before the read if
// nothing is to stay from an earlier level. A fault stops the reading but leaves what was already
// written, while a file that merely ends early is recorded as damaged and used.
char gLevelFolder[64] = "grids";
char gLevelName[kLevelNameSize] = "";
char gLevelBaseName[kLevelNameSize] = "";

char gSlkFileName[kLevelNameSize] = "";
char gScriptFileName[kLevelNameSize] = "";
int32_t gLevelHasScript = 0;
int32_t gEnvironmentType = 0;
int32_t gLevelRain = 0;
int32_t gLevelSnow = 0;
char gMapTextName[kLevelNameSize] = "";
char gSunName[kLevelNameSize] = "";
float gSunSize = 32.0f;
char gPolySky2Name[kLevelNameSize] = "";
char gLevelSkyName[kLevelNameSize] = "";
char gHorizonMapName[kLevelNameSize] = "";
float gSkySpeed = 1.0f;
float gLightLevel = 1.0f;
float gLightBumpyness = 0.0f;
char gLevelPaletteName[kLevelNameSize] = "";
int32_t gFogColour = -1;
int32_t gXlr8FogColour = 0;
float gXlr8FogLevel = 0.00005f;

int32_t gImperiumInPlay = 0;
int32_t gRebelsInPlay = 1;
int32_t gBomberRate = 1160;
int32_t gAavRate = 800;
int32_t gTankRate = 580;
int32_t gSoldierRate = 580;
int32_t gCollectorRespawnDelay = 120;
int32_t gMpMaxLives = 5;
int32_t gMpMaxFrags = 100;
int32_t gMpMaxLaps = 12;
int32_t gMpMaxTime = 600;
int32_t gMapMakersRule = 50;
int32_t gRabbleBuildingDist = 21900;
int32_t gBomberBuildingDist = 131072;
int32_t gImperiumMinePercentChance = 66;

SquadSettings gSoldierBuildingSquads = {2, 3, 3, 12};
SquadSettings gTankBuildingSquads = {1, 1, 1, 5};
SquadSettings gAavBuildingSquads = {1, 1, 1, 5};

int32_t gDitherOn = 1;
int32_t gLightingOn = 1;
int32_t gRandDcOn = 0;
int32_t gInitEnergy = 2000;
int32_t gInitLives = 5;
int32_t gFreeSoldiers = 0;
int32_t gFreeTanks = 0;
int32_t gFreeLightTanks = 0;
int32_t gFreeBombers = 0;
int32_t gFreeAavs = 0;
int32_t gTrainingSoundGroup = 0;
int32_t gUseRandomPowerUps = 1;
int32_t gPowerUpRadiusRange[2] = {6000, 12000};
// In ticks, as the reader stores it: 100 and 200 seconds.
int32_t gPowerUpFreqRange[2] = {3125, 6250};
int32_t gPowerupLifespan = 3750;
LevelPowerUp gLevelPowerUps[kLevelPowerUps] = {};
int32_t gPlayerConvoyTechLevel = 0;
int32_t gFogOfWar = 0;
int32_t gLevelPowerupQuantity[kLevelWeaponTypes] = {};

int32_t gTechCredits = 0;
int32_t gTechCreditsLeft = 0;
int32_t gNoMapCitadelsForHumans = 0;
int32_t gStartSlotShuffle = 0;
int32_t gTechScreenValue = 4;
int32_t gSpareLevelValue = 1200;

int32_t gStartSlotOwner[kStartSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// A tick is 32 ms, so milliseconds are shifted right by 5: 100 s is 100000 >> 5 = 3125 ticks, and
// 1 s is 31, the fraction dropped. The product is made in 64 bits because large second counts
// would overflow 32 before the shift.
int32_t SecondsToTicks(int32_t seconds) { return int32_t((int64_t(seconds) * 1000) >> 5); }

namespace {

// The position is the value stored in gEnvironmentType, so SNOW_ENVIRONMENT is 1. The search in
// Apply counts to 5 by itself and has to grow with this list.
const char* const kEnvironments[] = {"GRASS_ENVIRONMENT", "SNOW_ENVIRONMENT", "DIRT_ENVIRONMENT", "TECH_ENVIRONMENT",
                                     "LAVA_ENVIRONMENT"};

// Pairs of weight and amount in the word order of FindPowerupIndex, so the third is PU_MONEY with
// 1000. The tenth has no word there, and a POWERUP_SETTING line cannot reach it.
const LevelPowerUp kDefaultPowerUps[kLevelPowerUps] = {{1, 1}, {1, 100}, {1, 1000}, {1, 0}, {1, 1},
                                                       {1, 1}, {1, 1},   {1, 1},    {1, 1}, {0, 0}};

// Chooses the branch of LflReader::Apply that scans the value. The last two kinds mark places in
// the key order where another parser gets its turn, and Handle deals with them itself.
enum class Kind {
    End,         // END_LFL_FILE
    Int,         // "KEY: %d"
    Float,       // "KEY: %f"
    Name,        // "KEY: %s", cut to a plain file name
    Script,      // SCRIPT_FILE: a name, and the script flag even when none scans
    Environment,
    Sun,
    SkySpeed,
    Palette,
    FogRgb,
    Collector,
    PowerUpRadius,
    PowerUpFreq,
    Lifespan,
    PowerUpSetting,
    ConvoyLevel,
    Imperium,    // the Imperium's keys are tried here
    TechLevels,  // the object type table's keys are tried here
};

// The target is untyped, so the kind must agree with what it points to: an int32_t, a float or a
// name buffer of kLevelNameSize. The compiler cannot catch a wrong pairing.
struct LflKey {
    const char* key;
    int compared;   // 0: the key's whole length
    Kind kind;
    void* target;
};

// Every key in checking order.
const LflKey kLflKeys[] = {
    {"END_LFL_FILE", 12, Kind::End, nullptr},
    {"SLK_FILE:", 0, Kind::Name, gSlkFileName},
    {"SCRIPT_FILE:", 0, Kind::Script, gScriptFileName},
    {"ENVIRONMENT_TYPE:", 12, Kind::Environment, &gEnvironmentType},
    {"RAIN:", 0, Kind::Int, &gLevelRain},
    {"SNOW:", 0, Kind::Int, &gLevelSnow},
    {"MAP_TEXT:", 0, Kind::Name, gMapTextName},
    {"SUN:", 0, Kind::Sun, nullptr},
    {"POLY_SKY2:", 0, Kind::Name, gPolySky2Name},
    {"POLY_SKY:", 0, Kind::Name, gLevelSkyName},
    {"HORIZON_MAP:", 0, Kind::Name, gHorizonMapName},
    {"SKY_SPEED:", 0, Kind::SkySpeed, &gSkySpeed},
    {"LIGHT_LEVEL:", 0, Kind::Float, &gLightLevel},
    {"LIGHT_BUMPYNESS:", 0, Kind::Float, &gLightBumpyness},
    {"PALETTE:", 0, Kind::Palette, gLevelPaletteName},
    {"FOG_COLOR:", 0, Kind::Int, &gFogColour},
    {"XLR8_FOG_COLOR:", 0, Kind::FogRgb, &gXlr8FogColour},
    {"XLR8_FOG_LEVEL:", 0, Kind::Float, &gXlr8FogLevel},
    {"USE_RABBLE:", 0, Kind::Int, &gRebelsInPlay},
    {"BOMBER_RATE:", 0, Kind::Int, &gBomberRate},
    {"AAV_RATE:", 0, Kind::Int, &gAavRate},
    {"TANK_RATE:", 0, Kind::Int, &gTankRate},
    {"SOLDIER_RATE:", 0, Kind::Int, &gSoldierRate},
    {"COLLECTOR_RESPAWN_DELAY:", 0, Kind::Collector, &gCollectorRespawnDelay},
    {"MP_MAX_LIVES:", 0, Kind::Int, &gMpMaxLives},
    {"MP_MAX_FRAGS:", 0, Kind::Int, &gMpMaxFrags},
    {"MP_MAX_LAPS:", 0, Kind::Int, &gMpMaxLaps},
    {"MP_MAX_TIME:", 0, Kind::Int, &gMpMaxTime},
    {"MAP_MAKERS_RULE:", 11, Kind::Int, &gMapMakersRule},
    {nullptr, 0, Kind::Imperium, nullptr},
    {"RABBLE_BUILDING_DIST:", 0, Kind::Int, &gRabbleBuildingDist},
    {"BOMBER_BUILDING_DIST:", 0, Kind::Int, &gBomberBuildingDist},
    {"SLDR_BLDG_DEFENSE_SQUADS:", 0, Kind::Int, &gSoldierBuildingSquads.m_defenseSquads},
    {"SLDR_BLDG_DEFENSE_GUYS_PER_SQUAD:", 0, Kind::Int, &gSoldierBuildingSquads.m_defenseGuysPerSquad},
    {"SLDR_BLDG_ATTACK_GUYS_PER_SQUAD:", 0, Kind::Int, &gSoldierBuildingSquads.m_attackGuysPerSquad},
    {"SLDR_BLDG_TOTAL_GUYS:", 0, Kind::Int, &gSoldierBuildingSquads.m_totalGuys},
    {"TANK_BLDG_DEFENSE_SQUADS:", 0, Kind::Int, &gTankBuildingSquads.m_defenseSquads},
    {"TANK_BLDG_DEFENSE_GUYS_PER_SQUAD:", 0, Kind::Int, &gTankBuildingSquads.m_defenseGuysPerSquad},
    {"TANK_BLDG_ATTACK_GUYS_PER_SQUAD:", 0, Kind::Int, &gTankBuildingSquads.m_attackGuysPerSquad},
    {"TANK_BLDG_TOTAL_GUYS:", 0, Kind::Int, &gTankBuildingSquads.m_totalGuys},
    {"AAV_BLDG_DEFENSE_SQUADS:", 0, Kind::Int, &gAavBuildingSquads.m_defenseSquads},
    {"AAV_BLDG_DEFENSE_GUYS_PER_SQUAD:", 0, Kind::Int, &gAavBuildingSquads.m_defenseGuysPerSquad},
    {"AAV_BLDG_ATTACK_GUYS_PER_SQUAD:", 0, Kind::Int, &gAavBuildingSquads.m_attackGuysPerSquad},
    {"AAV_BLDG_TOTAL_GUYS:", 0, Kind::Int, &gAavBuildingSquads.m_totalGuys},
    {"DITHER_ON:", 0, Kind::Int, &gDitherOn},
    {"LIGHTING_ON:", 0, Kind::Int, &gLightingOn},
    {"RANDDC_ON:", 0, Kind::Int, &gRandDcOn},
    {"INIT_ENERGY:", 0, Kind::Int, &gInitEnergy},
    {"INIT_LIVES:", 0, Kind::Int, &gInitLives},
    {"FREE_SOLDIERS:", 0, Kind::Int, &gFreeSoldiers},
    {"FREE_TANKS:", 0, Kind::Int, &gFreeTanks},
    {"FREE_LIGHTTANKS:", 11, Kind::Int, &gFreeLightTanks},
    {"FREE_BOMBERS:", 0, Kind::Int, &gFreeBombers},
    {"FREE_AAVS:", 0, Kind::Int, &gFreeAavs},
    {"LOAD_TRAINING_SOUNDS:", 0, Kind::Int, &gTrainingSoundGroup},
    {"USE_RANDOM_POWERUPS:", 0, Kind::Int, &gUseRandomPowerUps},
    {"POWERUP_RADIUS_RANGE:", 0, Kind::PowerUpRadius, gPowerUpRadiusRange},
    {"POWERUP_FREQ_RANGE:", 0, Kind::PowerUpFreq, gPowerUpFreqRange},
    {"POWERUP_LIFESPAN:", 0, Kind::Lifespan, &gPowerupLifespan},
    {"POWERUP_SETTING:", 0, Kind::PowerUpSetting, gLevelPowerUps},
    {"PLR_CONVOY_TL:", 0, Kind::ConvoyLevel, &gPlayerConvoyTechLevel},
    {nullptr, 0, Kind::TechLevels, nullptr},
    {"FOG_O_WAR:", 0, Kind::Int, &gFogOfWar},
};

// The key must stand at the very start of the line. A shortened comparison accepts other
// spellings, FREE_LIGHTTANKS for one by its first 11 characters, FREE_LIGHTT. The scan that
// follows still wants the whole key, so a variant such as "FREE_LIGHTTANK: 3" is taken as handled
// but sets nothing.
bool Takes(const LflKey& k, const char* line)
{
    size_t n = k.compared ? size_t(k.compared) : strlen(k.key);
    return strncmp(line, k.key, n) == 0;
}

// Scans the line with the key followed by the conversions (a blank between).
template <typename... T>
int ScanValue(const char* line, const char* key, const char* conversions, T*... values)
{
    // The blank in the format matches any run of spacing, even none, so "RAIN:1" and "RAIN:   1"
    // scan alike. The key becomes part of the format and must therefore contain no percent sign.
    char format[96];
    snprintf(format, sizeof format, "%s %s", key, conversions);
    return sscanf(line, format, values...);
}

// A word of the line, at most 127 characters, cut to a plain file name; 0 when none scans.
int ScanName(const char* line, const char* key, char* out)
{
    // The scan width of 127 has to stay below this buffer's size to leave room for the terminator.
    // When nothing scans, out is not touched.
    char word[kLevelNameSize];
    if (ScanValue(line, key, "%127s", word) != 1)
        return 0;
    MakeSafeFileName(word, out, kLevelNameSize);
    return 1;
}

// Takes the lines of one level file one at a time, writes the settings and counts the lines no key
// matched. It holds only pointers to the path and the caller's fault, so both must outlive it.
class LflReader {
public:
    LflReader(const char* path, LflFault* fault) : m_path(path ? path : ""), m_fault(fault) {}

    // 1 the line was handled, 2 the end marker, 0 a fault.
    int Handle(const char* line)
    {
        // The first match wins and ends the walk, so the order of the table decides which entry or
        // parser gets a line.
        for (const LflKey& k : kLflKeys) {
            // Entries of these two kinds have a null key and must be caught before Takes, which
            // would call strlen on it.
            if (k.kind == Kind::Imperium) {
                if (ParseImperiumKey(line))
                    return 1;
                continue;
            }
            if (k.kind == Kind::TechLevels) {
                int type = 0, slot = 0;
                // A length of 0 means no match, and the walk goes on to the keys after this entry.
                if (int length = MatchTechLevelKey(line, &type, &slot))
                    return TechLevel(line, length, type, slot);
                continue;
            }
            if (Takes(k, line))
                return Apply(k, line);
        }
        // An unknown key is no fault: the line is logged and counted, and reading goes on. The
        // count is reported only when the end marker is missing too.
        DebugLog("Bad lfl line: %s\n", line);
        ++m_badLines;
        return 1;
    }

    int BadLines() const { return m_badLines; }

private:
    // The attribute counts the hidden this as argument 1, which makes the format number 3. The
    // result is 0 so that a branch can return the call directly and stop the reading. Without a
    // fault to fill, only that 0 remains; text too long for the buffers is cut.
    int Fail(int32_t exitCode, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        if (m_fault) {
            m_fault->exitCode = exitCode;
            char detail[kLflLineSize + 160];
            va_list args;
            va_start(args, format);
            vsnprintf(detail, sizeof detail, format, args);
            va_end(args);
            snprintf(m_fault->text, sizeof m_fault->text, "Level file %s: %s", m_path, detail);
        }
        return 0;
    }

    int Apply(const LflKey& k, const char* line)
    {
        // Two views of the same target; a branch may use only the one that fits its kind.
        auto* i = static_cast<int32_t*>(k.target);
        auto* f = static_cast<float*>(k.target);
        switch (k.kind) {
        case Kind::End:
            return 2;
        case Kind::Int: {
            // Scanned into a local first, so a key without a readable number leaves the setting as
            // it was and still counts as handled.
            int32_t v;
            if (ScanValue(line, k.key, "%d", &v) == 1)
                *i = v;
            return 1;
        }
        case Kind::Float: {
            float v;
            if (ScanValue(line, k.key, "%f", &v) == 1)
                *f = v;
            return 1;
        }
        case Kind::Name:
            ScanName(line, k.key, static_cast<char*>(k.target));
            return 1;
        case Kind::Script:
            ScanName(line, k.key, static_cast<char*>(k.target));
            gLevelHasScript = 1;
            return 1;
        case Kind::Environment: {
            // Starts empty because the fault text below quotes it even when nothing scans. A
            // missing or unknown environment is a fault, the one that carries exit code 12 where
            // the others in this class carry 0.
            char word[64] = "";
            if (ScanValue(line, "ENVIRONMENT_TYPE:", "%63s", word) == 1)
                for (int e = 0; e < 5; ++e)
                    if (strcmp(word, kEnvironments[e]) == 0) {
                        *i = e;
                        return 1;
                    }
            return Fail(12, "\"%s\" is invalid environment type in level file %s.\n", word, m_path);
        }
        case Kind::Sun: {
            char word[kLevelNameSize];
            float size;
            int n = ScanValue(line, k.key, "%127s %f", word, &size);
            if (n >= 1)
                CopyString(gSunName, word, sizeof gSunName);
            if (n == 2)
                gSunSize = size;
            // "SUN: name 40" gives 20. Without a size the present value is halved, so the default
            // 32 becomes 16, and a second such line would make it 8.
            gSunSize *= 0.5f;   // whatever the scan gave, the size is halved
            return 1;
        }
        case Kind::SkySpeed: {
            float v;
            if (ScanValue(line, k.key, "%f", &v) == 1)
                *f = v;
            // Runs even when nothing scanned, and turns a negative speed positive: -2 becomes 2.
            if (*f <= 0.0f)
                *f = -*f;
            return 1;
        }
        case Kind::Palette: {
            char name[kLevelNameSize];
            if (ScanName(line, k.key, name)) {
                // The setting is stored with its folder, so gLevelFolder must be right before the
                // file is read: with "grids", the name desert.pal becomes
                // grids\palettes\desert.pal. The 16 spare bytes hold the middle part and the
                // terminator.
                char path[sizeof gLevelFolder + kLevelNameSize + 16];
                snprintf(path, sizeof path, "%s\\palettes\\%s", gLevelFolder, name);
                CopyString(gLevelPaletteName, path, sizeof gLevelPaletteName);
            }
            return 1;
        }
        case Kind::FogRgb: {
            int32_t r, g, b;
            // Red goes in the lowest byte: 10,20,30 gives 10 + 5120 + 1966080 = 1971210. The parts
            // are not held to 0-255, so a red of 256 would count as one step of green. With fewer
            // than three numbers the colour stays.
            if (ScanValue(line, k.key, "%d,%d,%d", &r, &g, &b) == 3)
                *i = int32_t(uint32_t(r) + uint32_t(g) * 256u + uint32_t(b) * 65536u);
            return 1;
        }
        case Kind::Collector: {
            int32_t v;
            if (ScanValue(line, k.key, "%d", &v) == 1)
                *i = v;
            // Set again on every such line, even one without a readable number: a delay of 120 s
            // puts it 3750 ticks after the current one. The sum is unsigned so that it wraps
            // instead of overflowing a signed value.
            gNextCollectorTick = int32_t(uint32_t(gGameTick) + uint32_t(SecondsToTicks(*i)));
            return 1;
        }
        case Kind::PowerUpRadius:
        case Kind::PowerUpFreq: {
            int32_t lo, hi;
            bool freq = k.kind == Kind::PowerUpFreq;
            if (ScanValue(line, k.key, "%d %d", &lo, &hi) != 2)
                return freq ? Fail(0, "Expected 2 ints after keyword POWERUP_FREQ_RANGE.\tGot %s\n", line)
                            : Fail(0, "Expected 2 ints after keyword POWERUP_RADIUS_RANGE.  Got %s\n", line);
            // Both tests come before the first write, so a faulty line changes neither bound.
            // Equal bounds pass.
            if (lo > hi)
                return Fail(0, "In line %s, first number should be smaller than second\n", line);
            // Only the frequency is given in seconds and becomes ticks, "100 200" being stored as
            // 3125 and 6250; the radius is stored as written.
            i[0] = freq ? SecondsToTicks(lo) : lo;
            i[1] = freq ? SecondsToTicks(hi) : hi;
            return 1;
        }
        case Kind::Lifespan: {
            int32_t v;
            if (ScanValue(line, k.key, "%d", &v) == 1)
                *i = SecondsToTicks(v);
            return 1;
        }
        case Kind::PowerUpSetting: {
            char word[64];
            int32_t weight, amount;
            if (ScanValue(line, k.key, "%63s %d %d", word, &weight, &amount) != 3)
                return Fail(0, "Expected a string and 2 ints after keyword POWERUP_SETTING.  Got %s\n", line);
            // Zero passes for both numbers; only negative ones are refused.
            if (weight < 0 || amount < 0)
                return Fail(0, "Expected 2 positive ints after keyword POWERUP_SETTING in line %s\n", line);
            // The variant that returns -1 is used here so that the fault can go back to the caller
            // with the line quoted. A found kind is 0-8 and fits the table.
            int kind = FindPowerupIndex(word);
            if (kind < 0)
                return Fail(0, "\"%s\" is no power-up kind, in line %s", word, line);
            gLevelPowerUps[kind] = {weight, amount};
            return 1;
        }
        case Kind::ConvoyLevel: {
            int32_t v;
            // Unlike the plain integer keys, this one makes a missing number a fault.
            if (ScanValue(line, k.key, "%d", &v) != 1)
                return Fail(0,
                            "Expected 1 numerical values after keyword PLR_CONVOY_TL to give tech level.  Got the "
                            "line '%s'.  Check lflfrmt.doc for proper formatting.\n",
                            line);
            *i = v;
            return 1;
        }
        // Handle answers these kinds before Apply is called; they are listed so that the switch
        // names every Kind.
        case Kind::Imperium:
        case Kind::TechLevels:
            break;
        }
        return 1;
    }

    // Handles a line whose first length characters were recognised as a tech level key for an
    // object type and a player slot.
    int TechLevel(const char* line, int length, int type, int slot)
    {
        char key[64];
        // The key is cut from the line to serve as the scan format: a key of 12 characters needs a
        // size of 13 with its terminator, and the buffer's 64 is the limit.
        CopyString(key, line, size_t(length) + 1 < sizeof key ? size_t(length) + 1 : sizeof key);
        int32_t level;
        if (ScanValue(line, key, "%d", &level) != 1)
            return Fail(0,
                        "Expected 1 numerical values after keyword %s to give tech level.  Got the line '%s'.  "
                        "Check lflfrmt.doc for proper formatting.\n",
                        key, line);
        // A slot without a player, or a type without a valid tech level slot, is passed over and
        // the line still counts as handled. The players must therefore exist before the file is
        // read, or their levels are lost.
        int index = gObjectTypes[type].techLevelSlot;
        if (gPlayers[slot] && index >= 0 && index < kTechLevelSlots)
            gPlayers[slot]->m_techLevels[index] = level;
        return 1;
    }

    const char* m_path;
    LflFault* m_fault;
    int m_badLines = 0;
};

// The level file read last and, when it was not read to END_LFL_FILE, what it held.
char sLevelFilePath[300] = "";
char sLevelFileDamage[160] = "";

// The next level-file line: a data line of at most 511 characters; a longer line is skipped
// whole with a diagnostic, never read as pieces.
int ReadLflLine(char* buffer, FILE* file, const char* path)
{
    for (;;) {
        if (!ReadDataLine(buffer, kLflLineSize, file))
            return 0;
        // A full buffer without a line feed means the line goes on in the file. A shorter text
        // without one is the file's last line and is accepted.
        size_t n = strlen(buffer);
        if (n < size_t(kLflLineSize) - 1 || buffer[n - 1] == '\n')
            return 1;
        int c;
        // The end of the file has to stop this loop too; the next ReadDataLine then returns 0.
        while ((c = fgetc(file)) != EOF && c != '\n') {
        }
        DebugLog("Level file %s: a line of more than %d characters skipped\n", path, kLflLineSize - 1);
    }
}

// The text goes in as an argument, not as the format, because it quotes lines of the file that may
// hold percent signs.
[[noreturn]] void ExitForLevelFile(const LflFault& fault)
{
    EndForContentError(fault.exitCode, "Error", "%s", fault.text);
}

}  // namespace

// These values repeat the initialisers at the top of the file, so a default has to be changed in
// both places. Call it before a level file is read, since it overwrites what a file has set.
void SetLevelDefaults()
{
    gSlkFileName[0] = '\0';
    gScriptFileName[0] = '\0';
    gLevelHasScript = 0;
    gEnvironmentType = 0;
    gLevelRain = 0;
    gLevelSnow = 0;
    gMapTextName[0] = '\0';
    gSunName[0] = '\0';
    gSunSize = 32.0f;
    gPolySky2Name[0] = '\0';
    gLevelSkyName[0] = '\0';
    gHorizonMapName[0] = '\0';
    gSkySpeed = 1.0f;
    gLightLevel = 1.0f;
    gLevelPaletteName[0] = '\0';
    gFogColour = -1;
    gXlr8FogColour = 0;
    gXlr8FogLevel = 0.00005f;

    gRebelsInPlay = 1;
    gBomberRate = 1160;
    gAavRate = 800;
    gTankRate = 580;
    gSoldierRate = 580;
    gCollectorRespawnDelay = 120;
    ResetCollectors();
    gMpMaxLives = 5;
    gMpMaxFrags = 100;
    gMpMaxLaps = 12;
    gMpMaxTime = 600;
    gMapMakersRule = 50;
    gRabbleBuildingDist = 21900;
    gBomberBuildingDist = 131072;
    SetImperiumDefaults();
    gImperiumMinePercentChance = 66;

    gSoldierBuildingSquads = {2, 3, 3, 12};
    gTankBuildingSquads = {1, 1, 1, 5};
    gAavBuildingSquads = {1, 1, 1, 5};

    gDitherOn = 1;
    gLightingOn = 1;
    gRandDcOn = 0;
    gInitEnergy = 2000;
    gInitLives = 5;
    gFreeSoldiers = gFreeTanks = gFreeLightTanks = gFreeBombers = gFreeAavs = 0;
    gTrainingSoundGroup = 0;
    gUseRandomPowerUps = 1;
    gPowerUpRadiusRange[0] = 6000;
    gPowerUpRadiusRange[1] = 12000;
    // The same 3125 and 6250 ticks as the initialiser, written here as seconds.
    gPowerUpFreqRange[0] = SecondsToTicks(100);
    gPowerUpFreqRange[1] = SecondsToTicks(200);
    gPowerupLifespan = SecondsToTicks(120);
    for (int k = 0; k < kLevelPowerUps; ++k)
        gLevelPowerUps[k] = kDefaultPowerUps[k];
    gPlayerConvoyTechLevel = 0;
    gFogOfWar = 0;

    gStartSlotShuffle = 0;
    gTechScreenValue = 4;
    gSpareLevelValue = 1200;
    // Stops at the smaller of the two counts so that neither array is overrun. The weapon table
    // must be filled by now, as its amounts are copied, not looked up later.
    for (int w = 0; w < kLevelWeaponTypes && w < kWeaponCount; ++w)
        gLevelPowerupQuantity[w] = gWeaponTable[w].ammoPerPowerUp;

    // In single player the credits are left as they are.
    if (gIsMultiplayer) {
        gTechCredits = gTechCreditsLeft = 1200;
        DebugLog("Set levfunds=%d initvbls\n", 1200);
    }
}

void ResetLevelVariables()
{
    // The defaults set the network game's 1200 tech credits themselves; the one live game
    // value they leave is the map citadels' rule, which only a carried value can have set.
    SetLevelDefaults();
    gNoMapCitadelsForHumans = 0;
}

// The position found indexes gLevelPowerUps, so the word order must stay in step with
// kDefaultPowerUps. The comparison is exact and minds case: PU_MONEY gives 2, while pu_money, like
// null, gives -1.
int FindPowerupIndex(const char* word)
{
    static const char* const kWords[] = {"PU_LIVES",  "PU_HEALTH",   "PU_MONEY", "PU_WEPN_BOOST", "PU_SPECIAL_WEAPON_BOOST",
                                         "PU_SOLDIERS", "PU_TANKS", "PU_AAVS",  "PU_BOMBERS"};
    if (!word)
        return -1;
    for (int i = 0; i < 9; ++i)
        if (strcmp(word, kWords[i]) == 0)
            return i;
    return -1;
}

// For callers that cannot go on without a valid kind: an unknown word ends the program here, so
// the result is never negative.
int PowerupIndexFromName(const char* word)
{
    int kind = FindPowerupIndex(word);
    if (kind < 0) {
        LflFault fault{0, ""};
        snprintf(fault.text, sizeof fault.text, "\"%s\" is no power-up kind\n", word ? word : "");
        ExitForLevelFile(fault);
    }
    return kind;
}

// Returns 1 when END_LFL_FILE was reached, 2 when the file ended before it, and 0 for a null file
// or a fault. Only a fault leaves text in the caller's LflFault.
int ReadLflSettings(FILE* file, const char* path, LflFault* fault)
{
    if (fault) {
        fault->exitCode = 0;
        fault->text[0] = '\0';
    }
    // Cleared before any return, so that damage found in an earlier file is not reported for this
    // one.
    sLevelFileDamage[0] = '\0';
    CopyString(sLevelFilePath, path ? path : "", sizeof sLevelFilePath);
    if (!file)
        return 0;
    // Rain and snow are cleared on each read, apart from the defaults, so a file that names
    // neither gives a level without them.
    gLevelRain = 0;
    gLevelSnow = 0;
    char line[kLflLineSize];
    // Blank lines and lines starting with # do not count as the header. A setting on the first
    // data line is therefore dropped.
    if (!ReadLflLine(line, file, path)) {
        snprintf(sLevelFileDamage, sizeof sLevelFileDamage, "it holds no line");
        return 2;   // the header is ignored, whatever it holds
    }
    LflReader reader(path, fault);
    while (ReadLflLine(line, file, path)) {
        int r = reader.Handle(line);
        // The reader's 2 for the end marker becomes 1 here, and its 0 stays 0. Lines after the
        // marker are never read.
        if (r != 1)
            return r == 2 ? 1 : 0;
    }
    DebugLog("Level file %s ends without END_LFL_FILE; the settings read are kept\n", path ? path : "");
    long end = ftell(file);
    snprintf(sLevelFileDamage, sizeof sLevelFileDamage, "it ends at byte %ld without END_LFL_FILE", end);
    // Appends to the text above, with the size reduced by what is already used.
    if (reader.BadLines())
        snprintf(sLevelFileDamage + strlen(sLevelFileDamage), sizeof sLevelFileDamage - strlen(sLevelFileDamage),
                 ", and %d of its lines match no key", reader.BadLines());
    return 2;
}

// Returns 0 only for a missing file in a network game, where the caller has to deal with it; in
// single player a missing file ends the program. A fault ends it in both. A file cut short gives
// 1, like a whole one.
int ParseLflFile(const char* path)
{
    FILE* file = HostFopen(path, "r");
    if (!file) {
        if (gIsMultiplayer)
            return 0;
        ReportError(nullptr, -1, "Could not find file:  %s", path);
        DebugLog("Could not open lfl file %s in ParseLflFile\n", path);
        ExitForContentError(0);
    }
    LflFault fault;
    int r = ReadLflSettings(file, path, &fault);
    // Closed before the result is looked at, because ExitForLevelFile does not return.
    fclose(file);
    // The file is not null at this point, so 0 can only mean a fault, and its text has been filled
    // in.
    if (r == 0)
        ExitForLevelFile(fault);
    // A file cut short is played with what it holds, and said so.
    if (sLevelFileDamage[0])
        NoteContentOnce(path, "The level file %s is damaged: %s; the settings it holds are used", path,
                        sLevelFileDamage);
    return 1;
}

// Points into a fixed buffer that the next read overwrites; a path of more than 299 characters is
// held cut.
const char* LevelFilePath() { return sLevelFilePath; }
// Empty after a complete file, and also after a read stopped by a fault, so it cannot tell those
// two apart.
const char* LevelFileDamage() { return sLevelFileDamage; }
