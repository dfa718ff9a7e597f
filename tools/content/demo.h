// The demo content as it is being made: the folder and the two archives every part of it
// adds to, and the registry of the parts. Each part lives in a file demo_<area>.cpp of its
// own, built into mkdemo, and registers itself with TESSAROK_DEMO_PART.
#pragma once
#include "content/archivewriter.h"

#include <string>

namespace kit {

struct DemoContent {
    std::string root;     // the demo folder, with '/'
    ArchiveWriter game;   // written as "tessarok.cln" once every part has run
    ArchiveWriter shell;  // written as "shell.cln"
};

// A part makes its files (under root) and archive entries; false stops mkdemo, and the
// part names what went wrong on standard error first.
using DemoPartFn = bool (*)(DemoContent&);

// Parts run by rank (lower first: a level's files after the map it names, say), then by name.
bool RegisterDemoPart(int rank, const char* name, DemoPartFn make);

}  // namespace kit

#define TESSAROK_DEMO_PART_CAT2(a, b) a##b
#define TESSAROK_DEMO_PART_CAT(a, b) TESSAROK_DEMO_PART_CAT2(a, b)
#define TESSAROK_DEMO_PART(rank, name, fn) \
    static const bool TESSAROK_DEMO_PART_CAT(gDemoPart_, __LINE__) = kit::RegisterDemoPart(rank, name, fn)
