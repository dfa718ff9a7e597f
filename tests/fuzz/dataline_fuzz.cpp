// Fuzz target: the data-line reader of the map, level and script files (ReadDataLine),
// reading the input to its end through buffers of several sizes. A line it gives is
// terminated inside the buffer and holds something besides spacing that is not a comment;
// the counter counts every attempt.
#include "fuzz/fuzz.h"

#include "content/mapwriter.h"
#include "content/terrainwriter.h"
#include "mission/dataline.h"

#include <cstring>

namespace {

bool IsSpacing(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int bufferSize : {2, 3, 16, 512}) {
        FuzzFile file(data, size);
        char buffer[512 + 1];
        buffer[bufferSize] = '\x7f';   // a guard byte past the buffer given
        int lines = 0, attempts = 0;
        while (ReadDataLine(buffer, bufferSize, file, &attempts)) {
            ++lines;
            size_t n = strnlen(buffer, size_t(bufferSize));
            FuzzCheck(n < size_t(bufferSize));
            const char* p = buffer;
            while (*p && IsSpacing(*p))
                ++p;
            FuzzCheck(*p != '\0' && *p != '#');
            // Each line came from at least one byte of the input.
            FuzzCheck(size_t(lines) <= size);
        }
        FuzzCheck(buffer[bufferSize] == '\x7f');
        FuzzCheck(attempts >= lines + 1);
    }
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    // The text lines of a map file, a comment, an empty and a blank line among them.
    kit::MapFile map;
    map.starts = {{10, 10, 0}, {20, 30, 90}};
    map.comments = {"a comment", ""};
    map.objects.push_back(kit::MapObjectDef{});
    map.paths.push_back(kit::MapPathDef{"patrol", 1, true, {{1, 2, 0}, {3, 4, 0}}});
    FuzzBytes text = kit::BuildMapFile(map).Data();
    seeds.Add("map_lines.txt", text);
    seeds.Add("crlf_and_blanks.txt", FuzzBytes{'a', '\r', '\n', ' ', '\t', '\n', '#', 'x', '\n', '\n', 'b'});
}
