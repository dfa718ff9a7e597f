// The mission description file's reader and the tech credits of a ranking.
#include "mission/missiondesc.h"

#include "host/hostfile.h"
#include "mission/level.h"
#include "net/netgame.h"
#include "platform/textutil.h"

#include <cstring>

// Fills the ranking and the objectives text from a line-based text file and derives the
// single-player tech credits from the ranking. A read starts with a reset, so whatever the file
// does not give keeps its default. The stream is read in one pass: past a marker line, a number
// and a second marker line, then character by character through the objectives.
char gMissionDescription[kMissionDescriptionSize] = "No description available ....";
int32_t gMissionRanking = 1;

const char* const kNoMissionDescription = "No description available ....";

namespace {

constexpr int kDescriptionLineSize = 8192;
const char kObjectiveEnd[] = "OBJECTIVE_END";
constexpr size_t kObjectiveEndLength = sizeof kObjectiveEnd - 1;

// The next whole line, without its line break, its first size - 1 characters kept; 0 at the
// end of the file.
int ReadWholeLine(FILE* file, char* buffer, size_t size)
{
    size_t n = 0;
    int c = fgetc(file);
    if (c == EOF)
        return 0;
    while (c != EOF && c != '\n') {
        // Characters beyond the buffer are still consumed, so the next call starts on a new line.
        if (n + 1 < size)
            buffer[n++] = char(c);
        c = fgetc(file);
    }
    buffer[n] = '\0';
    return 1;
}

// Reads lines until one contains the marker: 1, or 0 at the end of the file.
int SkipPastMarker(FILE* file, const char* marker)
{
    static char line[kDescriptionLineSize];
    while (ReadWholeLine(file, line, sizeof line))
        if (strstr(line, marker))
            return 1;
    return 0;
}

bool EndsWithObjectiveEnd(const char* text, size_t n)
{
    return n >= kObjectiveEndLength && memcmp(text + n - kObjectiveEndLength, kObjectiveEnd, kObjectiveEndLength) == 0;
}

void ReadObjectives(FILE* file)
{
    char* text = gMissionDescription;
    size_t n = 0;
    int c;
    while ((c = fgetc(file)) != EOF) {
        // Tested before the new character is stored, so the character after the marker is dropped;
        // stopping at 2047 leaves room for the terminator.
        if (EndsWithObjectiveEnd(text, n) || n >= size_t(kMissionDescriptionSize) - 1)
            break;
        if (c == '\n' || c == '\r')
            continue;
        // The backslash is already stored and is overwritten in place: after "a\" n is 2, and the
        // 'n' turns text[1] into a line break with n still 2.
        if (c == 'n' && n > 0 && text[n - 1] == '\\') {
            text[n - 1] = '\n';
            continue;
        }
        text[n++] = char(c);
    }
    text[n] = '\0';
    // Cuts the marker off, also when the file ends right after it and the loop never tested for
    // it.
    if (char* end = strstr(text, kObjectiveEnd))
        *end = '\0';
}

}  // namespace

int32_t TechCreditsForRanking(int32_t ranking)
{
    static const int32_t kCredits[7] = {0, 20, 120, 320, 570, 680, 992};
    return ranking >= 0 && ranking < 7 ? kCredits[ranking] : 320;
}

void ResetMissionDescription()
{
    gMissionRanking = 1;
    CopyString(gMissionDescription, kNoMissionDescription, sizeof gMissionDescription);
    if (!gIsMultiplayer)
        gTechCredits = gTechCreditsLeft = 0;
}

void ReadMissionDescriptionFrom(FILE* file)
{
    ResetMissionDescription();
    if (file) {
        // Returning here leaves the credits at the 0 of the reset.
        if (!SkipPastMarker(file, "CAMPAIGN_RANKING"))
            return;
        int32_t ranking;
        if (fscanf(file, "%d", &ranking) == 1)
            gMissionRanking = ranking;
        // The blanks after the number, its line break included.
        int c;
        while ((c = fgetc(file)) == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') {
        }
        if (c != EOF)
            ungetc(c, file);
        if (!SkipPastMarker(file, "OBJECTIVE_BEGIN"))
            return;
        ReadObjectives(file);
    }
    // A null file gets here too: ranking 1 gives 20 credits.
    if (!gIsMultiplayer)
        gTechCredits = gTechCreditsLeft = TechCreditsForRanking(gMissionRanking);
}

void ReadMissionDescription()
{
    FILE* file = nullptr;
    if (gMapTextName[0]) {
        char name[kLevelNameSize];
        MakeSafeFileName(gMapTextName, name, sizeof name);
        char path[sizeof gLevelFolder + kLevelNameSize + 2];
        snprintf(path, sizeof path, "%s\\%s", gLevelFolder, name);
        file = HostFopen(path, "r");
    }
    ReadMissionDescriptionFrom(file);
    if (file)
        fclose(file);
}
