// Saved games: the mission part written and read row by row through the tagged save stream.
#include "mission/savegame.h"

#include "host/hostfile.h"
#include "mission/carry.h"
#include "mission/level.h"
#include "mission/map.h"
#include "mission/missionloop.h"
#include "mission/script.h"
#include "net/session.h"
#include "platform/debuglog.h"
#include "platform/gameclock.h"
#include "platform/savestream.h"
#include "platform/textutil.h"
#include "host/hosttime.h"
#include "player/overhead.h"
#include "player/wraith.h"
#include "render/patchcache.h"
#include "shell/shell.h"
#include "units/citadel.h"
#include "units/pathlines.h"
#include "world/paths/areapath.h"
#include "world/paths/localpath.h"
#include "world/sides/humanplayer.h"

#include <cstring>

// Writes the running mission as a fixed sequence of values without an index and reads them back in
// the same order, so writers and readers must change together. Loading runs in stages over one
// open file, each going on where the last one stopped: OpenPendingSave finds the mission part,
// ReadSavedLevelName and ReadSavedLevelBlock bring back the level, LoadMissionPart the players,
// paths, script and map, and RestoreSavedClock the time. Failed checks in these stages go through
// RefuseSavedGame. Saving goes through a temporary file that replaces the old one only when
// complete.
Player* gLoadingPlayer = nullptr;
// Open from OpenPendingSave to CloseSaveFile; null when the level starts afresh.
FILE* gSaveFile = nullptr;
// Empty means nothing was refused; the first refusal's text stays until the next OpenPendingSave.
char gSaveRefusalText[96] = "";

namespace {

constexpr const char* kIncompatible = "Incompatible saved game";

// Row 7: the 17 level values in their saved order.
int32_t* const* const kSavedLevelValues = kCarriedLevelSettingPlaces;
constexpr int kSavedLevelValueCount = kCarriedLevelSettingCount;

// The game tick whose clock base 32 x (tick + 1) ms back still fits the unsigned clock.
constexpr int32_t kLastSavedTick = (1 << 27) - 2;

// The campaign block ahead of a ".sav"'s mission part: words 0 and 1 (the offset, the name's
// length L), the name, the mission count N and the money, N completed flags, the current
// mission, 100 campaign variables, 54 tech limits, eight player records of 85 values, the
// start mission and the current campaign.
constexpr int64_t kCampaignFixedBytes = 4 + 4 + 4 + 4 + 4 + 400 + 216 + 8 * 340 + 4 + 4;

// The cast is valid only after the IsHuman test; a missing or non-human local player gives null.
HumanPlayer* LocalHuman()
{
    return gLocalPlayer && gLocalPlayer->IsHuman() ? static_cast<HumanPlayer*>(gLocalPlayer) : nullptr;
}

// Puts the bytes together lowest first whatever the host's byte order: 2C 01 00 00 reads as 300. A
// short read leaves the value as it was.
bool ReadWord(FILE* file, uint32_t* value)
{
    uint8_t b[4];
    if (fread(b, 1, 4, file) != 4)
        return false;
    *value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// Measures by seeking to the end and then returns to the old position, so the caller's reading is
// not disturbed.
int64_t FileLength(FILE* file)
{
    long at = ftell(file);
    if (at < 0 || fseek(file, 0, SEEK_END) != 0)
        return -1;
    long length = ftell(file);
    if (fseek(file, at, SEEK_SET) != 0)
        return -1;
    return length;
}

// Where the campaign block of a ".sav" ends, or -1 when it does not fit the file.
int64_t CampaignBlockEnd(FILE* file, int64_t length)
{
    uint32_t nameLength = 0, missions = 0;
    // The signed casts refuse lengths and counts of 2^31 and more, and the name must fit the file
    // before the seek goes past it.
    if (fseek(file, 4, SEEK_SET) != 0 || !ReadWord(file, &nameLength) || int32_t(nameLength) < 0 ||
        8 + int64_t(nameLength) + 4 > length || fseek(file, long(8 + nameLength), SEEK_SET) != 0 ||
        !ReadWord(file, &missions) || int32_t(missions) < 0)
        return -1;
    // The fixed part is 3364 bytes, so a 5-character name and 10 missions end the block at 3364 +
    // 5 + 40 = 3409. The 64-bit sum cannot overflow with a large mission count.
    int64_t end = kCampaignFixedBytes + int64_t(nameLength) + 4 * int64_t(missions);
    return end <= length ? end : -1;
}

// A text of rows 1-6 read into a buffer of its size: exactly `length` bytes, the last one its
// only terminator.
bool TerminatedText(const char* text, int32_t length)
{
    // The last byte is tested first, which keeps strlen inside the buffer. "grids" with length 6
    // passes; a zero byte further forward makes strlen too short and fails.
    return length >= 1 && text[length - 1] == '\0' && strlen(text) == size_t(length - 1);
}

// A fixed field of rows 5 and 6 holding a name: zero bytes after it.
void WriteNameField(SaveStream& stream, const char* name)
{
    char field[kSavedNameSize] = {};
    CopyString(field, name, sizeof field);
    stream.WriteChars(field, sizeof field);
}

bool ReadNameField(SaveStream& stream, char* out, size_t size)
{
    char field[kSavedNameSize + 1] = {};
    // The search covers the saved bytes only, not the spare zero behind them, so a field filled to
    // its last byte is refused.
    if (stream.ReadChars(field, kSavedNameSize) != size_t(kSavedNameSize) || stream.Failed() ||
        !memchr(field, '\0', kSavedNameSize))
        return false;
    MakeSafeFileName(field, out, size);
    return true;
}

// The version a human block begins with, read without moving on; -1 when there is no int.
int32_t PeekBlockVersion(SaveStream& stream)
{
    long at = ftell(stream.m_file);
    SaveStream peek(stream.m_file);
    int32_t version = -1;
    peek.ReadInt(&version);
    bool read = !peek.Failed();
    // Going back lets the player's own Load find its block from the first byte.
    if (at < 0 || fseek(stream.m_file, at, SEEK_SET) != 0)
        return -1;
    return read ? version : -1;
}

// Row 23, the last value of the file, read ahead of its turn: the objects' loaders check their
// saved ticks against the game tick they were saved at.
bool PeekSavedTick(FILE* file, int32_t* tick)
{
    long at = ftell(file);
    uint32_t tag = 0, value = 0;
    // The last value takes 8 bytes, a 4-byte tag and the 4-byte tick. The seek back below runs
    // even when this read fails.
    bool read = at >= 0 && fseek(file, -8, SEEK_END) == 0 && ReadWord(file, &tag) && ReadWord(file, &value);
    if (at < 0 || fseek(file, at, SEEK_SET) != 0 || !read || tag != kSaveTagInt)
        return false;
    *tick = int32_t(value);
    // At the upper limit the clock needs 32 x 134217727 = 4294967264 ms, just below 2^32.
    return *tick >= 0 && *tick <= kLastSavedTick;
}

bool ContainsSeparatorOrDots(const char* name)
{
    for (const char* p = name; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        // Control characters are refused along with the path characters; bytes above 127 pass, as
        // the comparison is unsigned.
        if (c < 32 || c == 127 || c == '\\' || c == '/' || c == ':')
            return true;
    }
    // Two dots are refused anywhere, so "a..b" fails as well.
    return strstr(name, "..") != nullptr;
}

}  // namespace

// ---- writing ----

void WriteSavedLevelBlock(SaveStream& stream)
{
    WriteNameField(stream, gLevelBaseName);
    WriteNameField(stream, gLevelName);
    int32_t values[kSavedLevelValueCount];
    for (int i = 0; i < kSavedLevelValueCount; ++i)
        values[i] = *kSavedLevelValues[i];
    stream.WriteInts(values, kSavedLevelValueCount);
    static const int kSides[] = {kImperiumSlot, kRebelSlot};
    // The tech levels go out as Imperium, rebels, local player; ReadSavedLevelBlock assigns its
    // three rows by that order alone.
    for (int slot : kSides)
        stream.WriteInts(gPlayers[slot]->m_techLevels, kTechLevelSlots);
    // Needs a human local player, which SaveMissionPart has made sure of before its call.
    HumanPlayer* local = LocalHuman();
    stream.WriteInts(local->m_techLevels, kTechLevelSlots);
    for (const PowerUpSetting& p : local->m_powerUps) {
        stream.WriteInt(p.weight);
        stream.WriteInt(p.value);
    }
}

int SaveMissionPart(FILE* file)
{
    HumanPlayer* local = LocalHuman();
    size_t folder = strlen(gLevelFolder);
    // All checks come before the first byte is written. The folder lengths 5 and 6 are those of
    // "grids" and "custom", the two names ReadSavedLevelName accepts, and the names must leave
    // room for a terminator.
    if (!file || !local || !local->m_pWraith || (folder != 5 && folder != 6) ||
        strlen(gLevelName) >= size_t(kSavedNameSize) || strlen(gLevelBaseName) >= size_t(kSavedNameSize)) {
        DebugLog("The mission cannot be saved: no Wraith, or a level name too long for the saved game\n");
        return 0;
    }
    SaveStream stream(file);
    stream.WriteText(gLevelFolder);
    stream.WriteText(gLevelName);
    WriteSavedLevelBlock(stream);
    for (int i = 0; i < gCitadelSiteCount; ++i)
        stream.WriteInt(gCitadelSites[i]->m_claimValue);
    local->Save(stream);
    // A side that is not in play leaves no mark in the file; LoadSavedPlayers relies on the same
    // two flags, so they must have the same values when the file is loaded.
    if (gImperiumInPlay)
        gPlayers[kImperiumSlot]->Save(stream);
    if (gRebelsInPlay)
        gPlayers[kRebelSlot]->Save(stream);
    stream.WriteShort(uint16_t(gPowerTriangleValue));
    for (float weight : gPowerTriangleWeights)
        stream.WriteFloat(weight);
    gAreaPathfinder.Save(stream);
    gLocalPathfinder.Save(stream);
    SaveGateLines(stream);
    SaveCheckpointLines(stream);
    SaveScriptBlock(stream);
    SaveOverheadMap(stream);
    // Must stay the last value written: PeekSavedTick finds it by counting back from the end of
    // the file.
    stream.WriteInt(gGameTick);
    return stream.Failed() ? 0 : 1;
}

int WriteFileThroughTemporary(const char* path, int (*writer)(FILE* file, const void* context), const void* context)
{
    char temporary[kPendingSaveNameSize + 8];
    // The 5 extra bytes are ".tmp" and the terminator.
    if (!path || !*path || strlen(path) + 5 > sizeof temporary)
        return 0;
    snprintf(temporary, sizeof temporary, "%s.tmp", path);
    FILE* file = HostFopen(temporary, "wb");
    if (!file) {
        DebugLog("Saved game %s cannot be created\n", temporary);
        return 0;
    }
    int ok = writer(file, context);
    // Each call stands before "&& ok" so that it runs even after a failure; fclose in particular
    // must not be skipped.
    ok = fflush(file) == 0 && ok;
    ok = !ferror(file) && ok;
    ok = fclose(file) == 0 && ok;
    // The rename waits for a successful close, since buffered data can still fail to reach the
    // disk until then.
    if (ok && HostRenameFile(temporary, path))
        return 1;
    DebugLog("Saved game %s could not be written; the old one stays\n", path);
    HostRemoveFile(temporary);
    return 0;
}

void GoOnAsSavedMissionRestores()
{
    // The running mission goes on as the one loaded from the file will: its Wraith from the
    // saved world state (which holds the place to the world's unit), its terrain textures
    // built afresh (a texture built cell by cell over the drive differs at the cells' borders
    // from one built at once).
    HumanPlayer* local = LocalHuman();
    if (local && local->m_pWraith)
        local->m_pWraith->DriveOnFromWorldState();
    MarkPatchTexturesDirty();
}

int SaveMissionFile(const char* path)
{
    if (!WriteFileThroughTemporary(path, [](FILE* file, const void*) { return SaveMissionPart(file); }, nullptr))
        return 0;
    // Only a successful save changes the running mission; after a failed one it drives on as it
    // was.
    GoOnAsSavedMissionRestores();
    return 1;
}

// ---- names ----

bool IsPlainSaveName(const char* name) { return name && *name && !ContainsSeparatorOrDots(name); }

bool IsValidTypedSaveName(const char* name)
{
    // The length limit holds for typed names only; PeekSaveGameWord accepts longer ones as long as
    // the path fits its buffer.
    return IsPlainSaveName(name) && strlen(name) <= size_t(kSaveNameMaxLength);
}

int MakeSaveGamePath(const char* name, const char* extension, char* out, size_t size)
{
    if (!IsValidTypedSaveName(name) || !extension)
        return 0;
    int n = snprintf(out, size, "saves\\%s%s", name, extension);
    // snprintf returns the length it needed, so a result equal to the size means a cut path:
    // "saves\a.sav" has 11 characters and needs a buffer of 12.
    return n > 0 && size_t(n) < size ? 1 : 0;
}

int32_t PeekSaveGameWord(const char* name)
{
    char path[kPendingSaveNameSize];
    if (!IsPlainSaveName(name) || snprintf(path, sizeof path, "saves\\%s.sav", name) >= int(sizeof path))
        return 0;
    FILE* file = HostFopen(path, "rb");
    if (!file)
        return 0;
    uint32_t word = 0;
    bool read = ReadWord(file, &word);
    fclose(file);
    // 0 stands for a refused name, a missing file and a short file alike, and cannot be told from
    // a stored 0.
    return read ? int32_t(word) : 0;
}

// ---- refusals ----

bool SavedGameRefused() { return gSaveRefusalText[0] != '\0'; }

// Always returns 0, so a loader can log, note the text and fail in one statement. A later refusal
// is logged but does not replace the first text.
int RefuseSavedGame(const char* box, const char* what)
{
    DebugLog("Saved game refused (%s): %s\n", what, box);
    if (!SavedGameRefused())
        CopyString(gSaveRefusalText, box, sizeof gSaveRefusalText);
    return 0;
}

// ---- restoring ----

int OpenPendingSave()
{
    gSaveRefusalText[0] = '\0';
    gSaveFile = nullptr;
    if (gIsMultiplayer || !gPendingSaveName[0])
        return 1;
    char name[kPendingSaveNameSize];
    CopyString(name, gPendingSaveName, sizeof name);
    // The request is used up before the file is opened, so a save that fails to load is not tried
    // again by the next mission.
    gPendingSaveName[0] = '\0';
    FILE* file = HostFopen(name, "rb");
    if (!file) {
        DebugLog("Saved game %s cannot be opened; the level starts afresh\n", name);
        // A file that cannot be opened is no refusal: the result is 1 with gSaveFile null, so
        // callers must look at the pointer to know whether there is a save.
        return 1;
    }
    // In a file with any other name the mission part begins at byte 0, where the file already
    // stands.
    if (strstr(name, ".sav")) {
        // The mission part follows the campaign block, whose end word 0 names.
        uint32_t offset = 0;
        int64_t length = FileLength(file);
        int64_t end = length >= 8 ? CampaignBlockEnd(file, length) : -1;
        // Word 0 must equal the end worked out from the block's own counts, 3409 in the example of
        // a 5-character name and 10 missions, and at least 4 bytes must follow. An end of -1
        // matches no offset.
        bool ok = fseek(file, 0, SEEK_SET) == 0 && ReadWord(file, &offset) && offset >= 4 &&
                  int64_t(offset) <= length - 4 && int64_t(offset) == end && fseek(file, long(offset), SEEK_SET) == 0;
        if (!ok) {
            fclose(file);
            return RefuseSavedGame(kIncompatible, "the mission part's offset does not follow the campaign block");
        }
    }
    gSaveFile = file;
    return 1;
}

int ReadSavedLevelName(FILE* file)
{
    SaveStream stream(file);
    int32_t folderLength = 0;
    char folder[8] = {};
    stream.ReadInt(&folderLength);
    // The lengths include the terminator, 6 for "grids" and 7 for "custom", so the text fits the
    // 8-byte buffer.
    if (stream.Failed() || (folderLength != 6 && folderLength != 7))
        return RefuseSavedGame(kIncompatible, "row 1: the folder name's length");
    stream.ReadChars(folder, size_t(folderLength));
    if (stream.Failed() || !TerminatedText(folder, folderLength) ||
        strcmp(folder, folderLength == 6 ? "grids" : "custom") != 0)
        return RefuseSavedGame(kIncompatible, "row 2: the folder name");

    int32_t nameLength = 0;
    char name[kSavedNameSize + 1] = {};
    stream.ReadInt(&nameLength);
    // Checked before the read, since the length comes from the file and decides how much goes into
    // the buffer.
    if (stream.Failed() || nameLength < 1 || nameLength > kSavedNameSize)
        return RefuseSavedGame(kIncompatible, "row 3: the level name's length");
    stream.ReadChars(name, size_t(nameLength));
    // A length of 1 is a terminator alone, an empty level name.
    if (stream.Failed() || !TerminatedText(name, nameLength) || nameLength == 1)
        return RefuseSavedGame(kIncompatible, "row 4: the level name");

    // The globals change only after all four rows have passed, so a refusal leaves the current
    // level names alone.
    CopyString(gLevelFolder, folder, sizeof gLevelFolder);
    MakeSafeFileName(name, gLevelName, sizeof gLevelName);
    return 1;
}

int ReadSavedLevelBlock(FILE* file)
{
    SaveStream stream(file);
    HumanPlayer* local = LocalHuman();
    char baseName[kSavedNameSize], levelName[kSavedNameSize];
    // gLevelName must still hold the name set by ReadSavedLevelName. Both copies went through
    // MakeSafeFileName, so equal saved names compare equal here.
    if (!local || !ReadNameField(stream, baseName, sizeof baseName) ||
        !ReadNameField(stream, levelName, sizeof levelName) || strcmp(levelName, gLevelName) != 0)
        return RefuseSavedGame(kIncompatible, "rows 5 and 6: the names");

    int32_t values[kSavedLevelValueCount] = {};
    int32_t techLevels[3][kTechLevelSlots] = {};
    PowerUpSetting powerUps[kPowerUpKinds] = {};
    // Everything is read into locals and the values counted, so a short or damaged block is
    // refused before any setting changes.
    size_t got = stream.ReadInts(values, kSavedLevelValueCount);
    for (auto& side : techLevels)
        got += stream.ReadInts(side, kTechLevelSlots);
    for (PowerUpSetting& p : powerUps)
        stream.ReadInt(&p.weight).ReadInt(&p.value);
    if (stream.Failed() || got != size_t(kSavedLevelValueCount + 3 * kTechLevelSlots))
        return RefuseSavedGame(kIncompatible, "rows 7-11: the level values, tech levels and power-ups");
    // A save of a scripted level needs the level's script still there to compile.
    const int scriptFlag = 4;
    // gScriptFileName must already be set for the level. A flag of 0 passes whether or not the
    // level has a script.
    if (values[scriptFlag] && !gScriptFileName[0])
        return RefuseSavedGame(kIncompatible, "row 7: a script flag for a level without a script");

    // Nothing below can fail, so the block is applied as a whole or not at all.
    CopyString(gLevelBaseName, baseName, sizeof gLevelBaseName);
    CopyString(gLevelFileName, gLevelName, sizeof gLevelFileName);
    for (int i = 0; i < kSavedLevelValueCount; ++i)
        *kSavedLevelValues[i] = values[i];
    Player* sides[3] = {gPlayers[kImperiumSlot], gPlayers[kRebelSlot], local};
    for (int s = 0; s < 3; ++s)
        memcpy(sides[s]->m_techLevels, techLevels[s], sizeof techLevels[s]);
    for (int k = 0; k < kPowerUpKinds; ++k)
        local->m_powerUps[k] = powerUps[k];
    return 1;
}

int LoadSavedPlayers(SaveStream& stream)
{
    // The same order as in SaveMissionPart: local player, Imperium, rebels, with null for a side
    // not in play.
    Player* order[3] = {LocalHuman(), gImperiumInPlay ? gPlayers[kImperiumSlot] : nullptr,
                        gRebelsInPlay ? gPlayers[kRebelSlot] : nullptr};
    if (!order[0])
        return RefuseSavedGame(kIncompatible, "no local human player");
    int32_t version = PeekBlockVersion(stream);
    // Only the first block's version is looked at ahead of loading, to name both versions in the
    // message; a negative one, including -1 for no int, gets the general text.
    if (version != kSaveGameVersion) {
        char text[sizeof gSaveRefusalText];
        snprintf(text, sizeof text, "Old save game version %d not compatible with %d", int(version),
                 int(kSaveGameVersion));
        return RefuseSavedGame(version < 0 ? kIncompatible : text, "row 13: the version");
    }
    for (Player* p : order) {
        if (!p)
            continue;
        gLoadingPlayer = p;
        int loaded = p->Load(stream);
        // Cleared before the result is checked, so a refusal does not leave it pointing at a
        // player.
        gLoadingPlayer = nullptr;
        if (!loaded || stream.Failed()) {
            DebugLog("Saved player %d could not be read\n", int(p->m_slot));
            return RefuseSavedGame(kIncompatible, "a player's block");
        }
    }
    // Relinking waits until all blocks are loaded, because a link may lead to an object of a
    // player read later.
    for (Player* p : order)
        if (p)
            p->RelinkObjects();
    for (int i = 0; i < gCitadelSiteCount; ++i)
        gCitadelSites[i]->RelinkUpgrades();

    uint16_t triangle = 0;
    float weights[3] = {};
    stream.ReadShort(&triangle);
    for (float& w : weights)
        stream.ReadFloat(&w);
    if (stream.Failed())
        return RefuseSavedGame(kIncompatible, "row 16: the power triangle");
    // The value was saved as unsigned 16 bits; the cast brings back the sign, so 65535 becomes -1
    // again.
    gPowerTriangleValue = int16_t(triangle);
    memcpy(gPowerTriangleWeights, weights, sizeof weights);
    return 1;
}

int LoadMissionPart(FILE* file)
{
    int32_t savedTick = 0;
    if (!PeekSavedTick(file, &savedTick))
        return RefuseSavedGame(kIncompatible, "row 23: the game tick does not end the file");
    // Set this early for the loaders below; RestoreSavedClock reads the same value again when its
    // turn comes.
    gGameTick = savedTick;
    SaveStream stream(file);
    for (int i = 0; i < gCitadelSiteCount; ++i) {
        int32_t claim = 0;
        stream.ReadInt(&claim);
        if (stream.Failed())
            return RefuseSavedGame(kIncompatible, "row 12: a citadel's claim value");
        gCitadelSites[i]->m_claimValue = claim;
    }
    if (!LoadSavedPlayers(stream))
        return 0;
    // The calls follow the order of SaveMissionPart and stop at the first failure, as the position
    // in the file means nothing after one. The tick is left unread for RestoreSavedClock.
    if (!gAreaPathfinder.Load(stream) || !gLocalPathfinder.Load(stream) || !LoadGateLines(stream) ||
        !LoadCheckpointLines(stream) || !LoadScriptBlock(stream) || !LoadOverheadMapState(stream) ||
        stream.Failed())
        return RefuseSavedGame(kIncompatible, "rows 17-22: the pathfinders, lines, script block or overhead map");
    return 1;
}

int RestoreSavedClock(FILE* file)
{
    SaveStream stream(file);
    int32_t tick = -1, peeked = -1;
    stream.ReadInt(&tick);
    // The tick read ahead was this one: the mission part ends the file.
    if (stream.Failed() || !PeekSavedTick(file, &peeked) || tick != peeked)
        return RefuseSavedGame(kIncompatible, "row 23: the game tick");
    gGameTick = tick;
    // Sets the base as if tick + 1 steps of 32 ms had passed: at host time 10000 and tick 99 it is
    // 10000 - 3200 = 6800. With a host time below 3200 the unsigned result wraps, and the
    // difference to the clock is still 3200.
    gGameClockBase = HostTimeMs() - 32u * uint32_t(tick + 1);
    return 1;
}

void CloseSaveFile()
{
    if (gSaveFile)
        fclose(gSaveFile);
    // Cleared so that a second call does not close the same file twice.
    gSaveFile = nullptr;
}
