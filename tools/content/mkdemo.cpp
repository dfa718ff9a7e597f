// Generates the demo content folder: mkdemo <folder>. Everything is made from code, the
// same way on every run.
#include "content/archivewriter.h"
#include "content/bankwriter.h"
#include "content/kitfile.h"

#include <cstdio>
#include <string>

namespace {

std::vector<uint8_t> Of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The two resource archives. Nothing reads a particular entry yet; each archive holds a
// stored and a packed text so that both kinds of entry are there from the start.
bool MakeArchives(const std::string& root)
{
    kit::ArchiveWriter game;
    bool ok = game.AddStored("text\\about.txt", "Tessarok 2 demo content: the game data archive.\n") &&
              game.AddPacked("text\\packed.txt",
                             Of("A packed entry of the game data archive.\n" + std::string(40, '=') + "\n"));
    kit::ArchiveWriter shell;
    ok = ok && shell.AddStored("media\\about.txt", "Tessarok 2 demo content: the front-end archive.\n") &&
         shell.AddPacked("media\\dibs\\packed.txt",
                         Of("A packed entry of the front-end archive.\n" + std::string(40, '-') + "\n"));
    return ok && game.Write(root + "/tessarok.cln") && shell.Write(root + "/shell.cln");
}

// The eight string banks, filled to their sizes with placeholder texts that say what they
// are; no screen looks up a particular text yet.
bool MakeStringBanks(const std::string& root)
{
    struct Bank {
        const char* file;
        int size;
        const char* label;
    };
    const Bank banks[] = {
        {"strcamp.txt", 82, "Campaign text"},    {"strerror.txt", 3, "Error text"},
        {"strgame.txt", 18, "Game message"},     {"strhud.txt", 0, "Head-up display text"},
        {"strshell.txt", 32, "Front-end label"}, {"strtech.txt", 398, "Technology description"},
        {"strtaunt.txt", 21, "Taunt"},           {"strohm.txt", 65, "Further text"},
    };
    for (const Bank& b : banks) {
        kit::StringBankWriter w;
        w.Comment(std::string(" Demo placeholders: ") + b.label + "s, " + std::to_string(b.size) + " of them.");
        for (int i = 0; i < b.size; ++i)
            if (!w.Add(std::string(b.label) + " " + std::to_string(i)))
                return false;
        if (!w.Write(root + "/fonts/" + b.file))
            return false;
    }
    return true;
}

}  // namespace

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
    if (!MakeArchives(root)) {
        fprintf(stderr, "mkdemo: cannot write the archives in %s\n", root.c_str());
        return 1;
    }
    if (!MakeStringBanks(root)) {
        fprintf(stderr, "mkdemo: cannot write the string banks in %s\n", root.c_str());
        return 1;
    }
    return 0;
}
