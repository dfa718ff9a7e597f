// Generates the demo content folder: mkdemo <folder>. Everything is made from code, the
// same way on every run.
#include "content/kitfile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mkdemo <folder>\n");
        return 2;
    }
    std::string root = argv[1];
    if (!kit::MakeFolders(root)) {
        fprintf(stderr, "mkdemo: cannot make %s\n", root.c_str());
        return 1;
    }
    return 0;
}
