// The data-line reader shared by the mission side's text files.
#include "mission/dataline.h"

#include <cstring>

namespace {

bool IsSpacing(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int ReadDataLine(char* buffer, int size, FILE* file, int* counter)
{
    if (!buffer || size < 2 || !file)
        return 0;
    for (;;) {
        if (counter)
            ++*counter;
        if (!fgets(buffer, size, file))
            return 0;
        // Files written on other systems end their lines with a carriage return too.
        size_t n = strlen(buffer);
        if (n >= 2 && buffer[n - 1] == '\n' && buffer[n - 2] == '\r') {
            buffer[n - 2] = '\n';
            buffer[n - 1] = '\0';
        } else if (n >= 1 && buffer[n - 1] == '\r') {
            buffer[n - 1] = '\0';
        }
        const char* p = buffer;
        while (*p && IsSpacing(*p))
            ++p;
        if (*p && *p != '#')
            return 1;
    }
}
