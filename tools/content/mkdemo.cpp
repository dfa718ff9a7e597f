// Generates the demo content folder: mkdemo <folder>. Everything is made from code, the
// same way on every run: each demo_<area>.cpp registers the part it makes, the parts run
// in rank order, and the two archives they filled are written last.
#include "content/demo.h"
#include "content/kitfile.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct DemoPart {
    int rank;
    std::string name;
    kit::DemoPartFn make;
};

std::vector<DemoPart>& Parts()
{
    static std::vector<DemoPart> parts;
    return parts;
}

}  // namespace

bool kit::RegisterDemoPart(int rank, const char* name, DemoPartFn make)
{
    Parts().push_back({rank, name, make});
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mkdemo <folder>\n");
        return 2;
    }
    kit::DemoContent demo;
    demo.root = argv[1];
    if (!kit::MakeFolders(demo.root)) {
        fprintf(stderr, "mkdemo: cannot make %s\n", demo.root.c_str());
        return 1;
    }
    std::vector<DemoPart> parts = Parts();
    std::stable_sort(parts.begin(), parts.end(), [](const DemoPart& a, const DemoPart& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.name < b.name;
    });
    for (const DemoPart& part : parts) {
        if (!part.make(demo)) {
            fprintf(stderr, "mkdemo: cannot make the %s in %s\n", part.name.c_str(), demo.root.c_str());
            return 1;
        }
    }
    if (!demo.game.Write(demo.root + "/tessarok.cln") || !demo.shell.Write(demo.root + "/shell.cln")) {
        fprintf(stderr, "mkdemo: cannot write the archives in %s\n", demo.root.c_str());
        return 1;
    }
    return 0;
}
