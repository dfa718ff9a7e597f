// The player profile and its file.
#include "shell/profile.h"

#include "host/hostfile.h"
#include "platform/errorreport.h"
#include "platform/newnew.h"
#include "platform/startupflags.h"
#include "platform/textutil.h"
#include "player/headsup.h"
#include "render/graphicsoptions.h"
#include "shell/callbacks.h"
#include "shell/shell.h"
#include "sound/soundman.h"
#include "ui/widget.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Keeps the player's settings in gProfile and moves them between memory, the profile file and the
// running game. LoadProfile creates the object, reads the file over a set of defaults, applies the
// values and copies the name to gPlayerName. SaveProfile takes the name back, writes the file and
// deletes the object, so gProfile is null afterwards. The file has no field names or version:
// ReadFromBuffer and Serialise must name the same fields in the same order. The three strings
// belong to the profile and come from the pool.
PlayerProfile* gProfile = nullptr;
int32_t gHorizonDistanceLimit = 250;

namespace {

constexpr const char* kProfileTempFile = "fonts\\settings.tmp";
// The largest file: 27 values and three strings of the longest length.
constexpr size_t kProfileLargest = 27 * 4 + 3 * (4 + kProfileLongestString);
// The options in the file's first part, in file order; surround comes after option 6.
constexpr int kFirstOptions[] = {0, 2, 3, 4, 5, 6};
// Options 14 and 15 are stored after the strings, and option 1 is not stored at all.
constexpr int kSecondOptions[] = {7, 8, 9, 10, 11, 12, 13};

// Reloads sound group 0 so that a new surround choice takes effect.
void ReloadSoundGroupZero()
{
    if (!gSoundMan)
        return;
    if (gSoundMan->IsGroupLoaded(0))
        gSoundMan->UnloadGroup(0);
    // Loads the group even if it was not loaded before.
    gSoundMan->LoadGroup(0);
}

// Reads little-endian fields from the file's bytes; after the first field past the end,
// every read fails.
struct FieldReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool ended = false;

    // On failure the target is left untouched, which lets callers keep a default or set a
    // fallback.
    bool Int(int32_t* value)
    {
        // The position never passes the size, so the subtraction cannot wrap around.
        if (ended || !data || size - at < 4) {
            ended = true;
            return false;
        }
        const uint8_t* p = data + at;
        *value = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        at += 4;
        return true;
    }
    bool Float(float* value)
    {
        int32_t bits;
        if (!Int(&bits))
            return false;
        memcpy(value, &bits, sizeof *value);
        return true;
    }
    // A length above the longest string, or past the end, is the end of the file.
    bool String(char** text)
    {
        int32_t length;
        if (!Int(&length))
            return false;
        // As an unsigned number a negative length is huge (-1 becomes 4294967295), so this test
        // rejects it too.
        if (uint32_t(length) > kProfileLongestString || size - at < uint32_t(length)) {
            ended = true;
            return false;
        }
        char* copy = static_cast<char*>(PoolAlloc(size_t(length) + 1));
        // If the allocation fails the text becomes null, but the position still moves on, so the
        // following fields are read from the right place.
        if (copy) {
            if (length)
                memcpy(copy, data + at, size_t(length));
            copy[length] = '\0';
        }
        PoolFree(*text);
        *text = copy;
        at += size_t(length);
        return true;
    }
};

// The counterpart of FieldReader: four bytes per number, and strings as a length followed by the
// characters without a terminator.
struct FieldWriter {
    uint8_t* out;
    size_t capacity;
    size_t at = 0;

    void Int(int32_t value)
    {
        if (capacity - at < 4) {
            at = capacity + 1;
            return;
        }
        const uint32_t v = uint32_t(value);
        // Lowest byte first, whatever the machine's own order: 300 is written as 44, 1, 0, 0.
        for (int i = 0; i < 4; ++i)
            out[at++] = uint8_t(v >> (8 * i));
    }
    void Float(float value)
    {
        int32_t bits;
        memcpy(&bits, &value, sizeof bits);
        Int(bits);
    }
    void String(const char* text)
    {
        // Cut at the longest length the reader accepts, since a longer string would end the
        // reading there. Null is written as length 0 and is read back as an empty string.
        const size_t n = text ? strnlen(text, kProfileLongestString) : 0;
        Int(int32_t(n));
        if (at > capacity || capacity - at < n) {
            at = capacity + 1;
            return;
        }
        if (n)
            memcpy(out + at, text, n);
        at += n;
    }
};

}  // namespace

PlayerProfile::~PlayerProfile() { FreeStrings(); }

void PlayerProfile::FreeStrings()
{
    PoolFree(name);
    PoolFree(lastLevel);
    PoolFree(extraText);
    // Cleared so that no freed pointer stays behind in the object.
    name = lastLevel = extraText = nullptr;
}

void PlayerProfile::SetLastLevel(const char* text)
{
    // Copied before the old text is freed, so the argument may be lastLevel itself.
    char* copy = CopyUiText(text);
    PoolFree(lastLevel);
    lastLevel = copy;
}

// Resets the renderer's options as well and reads the values back from there, so the defaults are
// kept in one place. lastLevel and extraText are not touched.
void PlayerProfile::SetDefaults()
{
    PoolFree(name);
    name = CopyUiText("PLAYER");
    SetDefaultGraphicsOptions();
    for (int option = 0; option < kGraphicsOptionCount; ++option)
        graphicsOptions[option] = GetGraphicsOption(option);
    detailPercent = GetGraphicsOption(kGraphicsOptionViewSize);
    hudView = 1;
    reserved1 = 0;
    reserved2 = 14000;
    flipMouse = 0;
    mouseAcceleration = 0.25f;
    mouseSensitivity = 0.5f;
    inputLayout = 1;
    cdVolume = -1;
    fxVolume = -1;
    difficulty = 1;
    surround = 0;
}

void PlayerProfile::Apply()
{
    SetGraphicsOption(0, graphicsOptions[0]);
    SetGraphicsOption(15, graphicsOptions[15]);
    for (int option = 2; option <= 14; ++option)
        SetGraphicsOption(option, graphicsOptions[option]);
    // Only the value handed to the HUD is limited to 1; hudView keeps what the file said.
    gHudMode = hudView > 1 ? 1 : hudView;   // the HUD option
    // The view size comes from detailPercent; graphicsOptions[1] is not passed on.
    SetGraphicsOption(kGraphicsOptionViewSize, detailPercent);
    gDifficulty = difficulty;
}

int PlayerProfile::ReadFromBuffer(const uint8_t* data, size_t size)
{
    // Whatever the file does not reach keeps the value of a missing file.
    SetDefaults();
    // Null means there is no file. An empty file is different: its data is not null, so it runs
    // through the fallbacks below and ends in Apply.
    if (!data) {
        ReloadSoundGroupZero();
        return 1;
    }
    FieldReader in{data, size};
    for (int option : kFirstOptions)
        in.Int(&graphicsOptions[option]);
    in.Int(&surround);
    // Must come after surround has been read, as the reload is what makes the choice take effect.
    ReloadSoundGroupZero();
    for (int option : kSecondOptions)
        in.Int(&graphicsOptions[option]);
    // Only the upper end is limited: a stored 5 becomes 1.
    if (graphicsOptions[8] > 1)
        graphicsOptions[8] = 1;
    // A string that cannot be read keeps its old value, and everything after it takes its
    // fallback.
    in.String(&name);
    in.String(&lastLevel);
    in.String(&extraText);
    // The second part: each item a short file does not reach takes its default.
    struct IntItem {
        int32_t* member;
        int32_t fallback;
    };
    const IntItem before[] = {{&graphicsOptions[14], 1}, {&detailPercent, 100}, {&hudView, 1},
                              {&reserved1, 0},           {&reserved2, 14000},   {&flipMouse, 0}};
    for (const IntItem& item : before)
        if (!in.Int(item.member))
            *item.member = item.fallback;
    if (!in.Float(&mouseAcceleration))
        mouseAcceleration = 0.25f;
    if (!in.Float(&mouseSensitivity))
        mouseSensitivity = 0.5f;
    const IntItem after[] = {{&inputLayout, 1}, {&cdVolume, -1}, {&fxVolume, -1}, {&difficulty, 1},
                             {&graphicsOptions[15], 2}};
    for (const IntItem& item : after)
        if (!in.Int(item.member))
            *item.member = item.fallback;
    Apply();
    return 1;
}

int PlayerProfile::Read()
{
    FILE* f = HostFopen(kProfileFile, "rb");
    if (!f)
        return ReadFromBuffer(nullptr, 0);
    uint8_t data[kProfileLargest];
    // Anything beyond the largest possible profile is ignored, and a failed read counts as a short
    // file.
    const size_t size = fread(data, 1, sizeof data, f);
    fclose(f);
    return ReadFromBuffer(data, size);
}

size_t PlayerProfile::Serialise(uint8_t* out, size_t capacity) const
{
    FieldWriter w{out, capacity};
    for (int option : kFirstOptions)
        w.Int(graphicsOptions[option]);
    w.Int(surround);
    for (int option : kSecondOptions)
        w.Int(graphicsOptions[option]);
    w.String(name);
    w.String(lastLevel);
    w.String(extraText);
    for (int32_t v : {graphicsOptions[14], detailPercent, hudView, reserved1, reserved2, flipMouse})
        w.Int(v);
    w.Float(mouseAcceleration);
    w.Float(mouseSensitivity);
    for (int32_t v : {inputLayout, cdVolume, fxVolume, difficulty, graphicsOptions[15]})
        w.Int(v);
    // Zero reports that the profile did not fit; Write then opens no file.
    return w.at <= capacity ? w.at : 0;
}

// Writes a temporary file and renames it over the profile, so a failure halfway does not damage
// the old one. Returns 1 even on failure, which is reported through NoteContentOnce.
int PlayerProfile::Write()
{
    uint8_t data[kProfileLargest];
    const size_t size = Serialise(data, sizeof data);
    FILE* f = size ? HostFopen(kProfileTempFile, "wb") : nullptr;
    if (f) {
        const bool written = fwrite(data, 1, size, f) == size;
        // fclose stands first in the condition so that the file is closed in every case before it
        // is renamed or removed. Its result matters because buffered data may fail to reach the
        // disk only then.
        if (fclose(f) == 0 && written && HostRenameFile(kProfileTempFile, kProfileFile))
            return 1;
    }
    // Saved before the removal below can change errno.
    const int error = errno;
    if (f)
        HostRemoveFile(kProfileTempFile);
    // The old profile stays as it was; the player learns that this run's settings are lost.
    NoteContentOnce(kProfileFile, "The player profile %s cannot be written (%s); the settings of this run are not kept",
                    kProfileFile, size ? strerror(error) : "it does not fit its buffer");
    return 1;
}

int LoadProfile()
{
    // Set before the options list is built, which uses it as the horizon's maximum.
    gHorizonDistanceLimit = gMemoryClass == 2 ? 500 : 250;
    // An existing profile is reused and read again.
    if (!gProfile)
        gProfile = new PlayerProfile;
    if (!gProfile)
        return 1;
    gProfile->Read();
    CopyString(gPlayerName, gProfile->name ? gProfile->name : "", kPlayerNameSize);
    return 1;
}

int SaveProfile()
{
    if (!gProfile)
        return 0;
    char* name = CopyUiText(gPlayerName);
    PoolFree(gProfile->name);
    gProfile->name = name;
    // The result is not checked: the profile is deleted even if the file could not be written.
    gProfile->Write();
    delete gProfile;
    gProfile = nullptr;
    return 1;
}
