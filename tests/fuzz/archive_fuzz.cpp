// Fuzz target: resource archives. The input is the game archive ("tessarok.cln"); its
// directory is read into the folder tree and every entry it keeps is read whole, looked up
// by its path and, when stored, opened as a stream.
#include "fuzz/fuzz.h"

#include "content/archivewriter.h"
#include "platform/archive.h"
#include "platform/newnew.h"

#include <string>

namespace {

void ReadEvery(ArchiveFolder* folder, const std::string& prefix)
{
    for (; folder; folder = folder->next) {
        std::string path = prefix + folder->name;
        for (ArchiveEntry* e = folder->entries; e; e = e->next) {
            auto* data = static_cast<uint8_t*>(ReadArchiveEntry(e, nullptr));
            if (data) {
                uint32_t sum = 0;
                for (uint32_t i = 0; i < e->unpackedSize; ++i)
                    sum += data[i];
                FuzzCheck(sum < 0xFFFFFFFFu);
                PoolFree(data);
            }
            std::string file = path + e->name;
            // A path the directory filed is found again (a later entry may hide it).
            FuzzCheck(FindArchiveEntry(file.c_str()) != nullptr);
            uint32_t size = 0;
            if (FILE* stream = OpenArchiveStream(file.c_str(), &size)) {
                uint8_t first[16];
                size_t got = fread(first, 1, size < sizeof first ? size : sizeof first, stream);
                FuzzCheck(got <= sizeof first);
                EndArchiveStream();
            }
        }
        ReadEvery(folder->child, path);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("tessarok.cln", data, size);
    LoadArchiveDirectories();
    ReadEvery(gArchiveRoot, "");
    FreeArchiveDirectories();
    CloseArchiveFiles();
    return 0;
}

void WriteFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddDemoFile("tessarok.cln");
    seeds.AddDemoFile("shell.cln");
    kit::ArchiveWriter small;
    small.AddStored("text\\stored.txt", "stored text");
    small.AddPacked("data\\packed.bin", FuzzBytes(300, 7));
    small.AddPackedPairs("data\\short.bin", {3, 1, 2, 9}, 10);
    small.AddStored("a\\b\\c\\deep.txt", "deep");
    small.AddStored("text\\stored.txt", "a later entry of the same path");
    seeds.Add("small.cln", small.Build().Data());
}
