// The sound table "fonts\audioinfo.txt": one entry a line, "name, wave, voices, range,
// group, kind"; "//" starts a comment line. Entries take ids in order, except that a run
// of group-5 entries with one name is a set of alternatives sharing one id, of which one,
// drawn when the table is read, plays for the whole run of the program.
//
// Lines end at a line feed, a carriage return before it is dropped, and a last line
// without one is read too. Everything is bounded: lines are cut to 255 bytes, names and
// paths to 49 characters, runs to 10 alternatives (more are ignored) and the table to 672
// ids; an entry with fewer than six items keeps its id with the rest zero, and one of
// group 48 and above or kind above 2 keeps its id but never loads.
#include "sound/soundman.h"

#include "host/hostfile.h"
#include "host/hostsys.h"
#include "platform/debuglog.h"
#include "platform/textutil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kLineSize = 256;
constexpr size_t kMaxTableBytes = 4u << 20;
constexpr const char* kDelimiters = ", \t\n";
constexpr uint8_t kAlternativesGroup = 5;

class LineReader {
public:
    LineReader(const uint8_t* text, size_t size) : m_text(text), m_size(size) {}
    size_t Position() const { return m_pos; }
    void Rewind(size_t pos) { m_pos = pos; }
    // The next line into line, terminated; false at the end of the text.
    bool Next(char* line)
    {
        if (m_pos >= m_size)
            return false;
        size_t n = 0;
        bool cut = false;
        for (; m_pos < m_size && m_text[m_pos] != '\n'; ++m_pos) {
            if (n < kLineSize - 1)
                line[n++] = char(m_text[m_pos]);
            else
                cut = true;
        }
        if (m_pos < m_size)
            ++m_pos;
        if (n > 0 && line[n - 1] == '\r' && !cut)
            --n;
        line[n] = '\0';
        if (cut)
            DebugLog("audioinfo: a line longer than %zu bytes is cut: %.40s\n", kLineSize - 1, line);
        return true;
    }

private:
    const uint8_t* m_text;
    size_t m_size;
    size_t m_pos = 0;
};

// Empty and one-character lines and comments hold no entry.
bool IsEntry(const char* line) { return line[0] != '\0' && line[1] != '\0' && !(line[0] == '/' && line[1] == '/'); }

// The next item of s from *at, terminated in place; null when none is left.
char* NextItem(char* s, size_t* at)
{
    size_t i = *at;
    while (s[i] && strchr(kDelimiters, s[i]))
        ++i;
    if (!s[i]) {
        *at = i;
        return nullptr;
    }
    char* item = s + i;
    while (s[i] && !strchr(kDelimiters, s[i]))
        ++i;
    if (s[i])
        s[i++] = '\0';
    *at = i;
    return item;
}

// One of n alternatives, drawn with the C runtime's 15-bit generator.
int DrawAlternative(int n) { return int(int64_t(HostRand()) * n / (HOST_RAND_MAX + 1)); }

}  // namespace

void ParseAudioInfoLine(SoundInfo* record, const char* line)
{
    char copy[kLineSize];
    CopyString(copy, line, sizeof copy);
    char* items[6] = {};
    size_t at = 0;
    for (char*& item : items)
        if (!(item = NextItem(copy, &at)))
            break;
    if (items[0])
        CopyString(record->m_szName, items[0], sizeof record->m_szName);
    if (items[2]) {
        long voices = strtol(items[2], nullptr, 10);
        record->m_nVoices = uint8_t(voices);
    }
    if (items[3]) {
        float range = strtof(items[3], nullptr);
        record->m_fRange = std::isfinite(range) ? range : 0.0f;
    }
    if (items[4])
        record->m_nGroup = uint8_t(strtol(items[4], nullptr, 10));
    if (items[5])
        record->m_nKind = uint8_t(strtol(items[5], nullptr, 10));
    if (items[1]) {
        int n = snprintf(record->m_szWavePath, sizeof record->m_szWavePath, "sound\\group%02d\\%s.wav",
                         record->m_nGroup, items[1]);
        if (n >= int(sizeof record->m_szWavePath))
            DebugLog("audioinfo: the wave path of %s is cut to %zu characters\n", record->m_szName,
                     sizeof record->m_szWavePath - 1);
    }
    if (!items[5])
        DebugLog("audioinfo: %s has fewer than six items\n", record->m_szName);
    if (record->m_nVoices == 0) {
        if (items[2])
            DebugLog("audioinfo: %s has 0 voices; it gets 1\n", record->m_szName);
        record->m_nVoices = 1;
    }
    if (record->m_nGroup >= kSoundGroupCount || record->m_nKind > kSoundSurround)
        DebugLog("audioinfo: %s has group %d and kind %d; it is never loaded\n", record->m_szName, record->m_nGroup,
                 record->m_nKind);
    record->m_nPlayCount = 0;
}

int ParseAudioInfo(const uint8_t* text, size_t size, SoundInfo* table)
{
    LineReader reader(text, size);
    char line[kLineSize];
    int ids = 0;
    while (reader.Next(line)) {
        if (!IsEntry(line))
            continue;
        if (ids == kSoundCount) {
            DebugLog("audioinfo: more than %d sounds; the rest are left out\n", kSoundCount);
            break;
        }
        SoundInfo entry = {};
        ParseAudioInfoLine(&entry, line);
        if (entry.m_nGroup != kAlternativesGroup) {
            table[ids++] = entry;
            continue;
        }
        // A run of alternatives: the entries that follow with the same name, across comments.
        SoundInfo run[kSoundAlternatives];
        int count = 0;
        run[count++] = entry;
        for (;;) {
            size_t mark = reader.Position();
            if (!reader.Next(line))
                break;
            if (!IsEntry(line))
                continue;
            SoundInfo next = {};
            ParseAudioInfoLine(&next, line);
            if (strcmp(next.m_szName, entry.m_szName) != 0) {
                reader.Rewind(mark);
                break;
            }
            if (count < kSoundAlternatives)
                run[count++] = next;
            else
                DebugLog("audioinfo: %s has more than %d alternatives; the rest are ignored\n", entry.m_szName,
                         kSoundAlternatives);
        }
        table[ids++] = run[DrawAlternative(count)];
    }
    return ids;
}

void SoundMan::ReadAudioInfo()
{
    if (!gSoundInfo)
        gSoundInfo = static_cast<SoundInfo*>(PoolAlloc(sizeof(SoundInfo) * kSoundCount));
    if (!gSoundInfo)
        return;
    memset(gSoundInfo, 0, sizeof(SoundInfo) * kSoundCount);
    FILE* file = HostFopen("fonts\\audioinfo.txt", "rb");
    if (!file) {
        DebugLog("No sound table fonts\\audioinfo.txt\n");
        return;
    }
    long length = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    rewind(file);
    size_t wanted = length < 0 ? 0 : size_t(length);
    if (wanted > kMaxTableBytes) {
        DebugLog("audioinfo: only the first %zu bytes are read\n", kMaxTableBytes);
        wanted = kMaxTableBytes;
    }
    auto* text = static_cast<uint8_t*>(PoolAlloc(wanted ? wanted : 1));
    size_t size = text ? fread(text, 1, wanted, file) : 0;
    fclose(file);
    if (text)
        ParseAudioInfo(text, size, gSoundInfo);
    PoolFree(text);
}
