// The demo's front end: the main menu's pictures and sprite sequences, the logo stills, the
// title picture, the closing slides and their palettes in the front-end archive, and the
// shell's texts in "fonts\strshell.txt" (in place of the base part's placeholders).
#include "content/bankwriter.h"
#include "content/demo.h"
#include "content/shellpictures.h"

#include <map>
#include <string>

namespace {

bool AddShell(kit::DemoContent& demo)
{
    if (!kit::AddShellSequences(demo.shell) || !kit::AddShellPictures(demo.shell))
        return false;
    // The texts the menus name by index; the others stay placeholders.
    const std::map<int, std::string> texts = {
        {1, "SURROUND ON"},   {2, "SURROUND OFF"},   {3, "SURROUND ON"},  {4, "SURROUND OFF"},
        {5, "START"},         {6, "CUSTOMIZE"},      {7, "CUSTOM LEVELS"}, {8, "STANDARD LEVELS"},
        {9, "GRAPHICS"},      {10, "CONTROLS"},      {11, "AUDIO"},       {12, "DIFFICULTY"},
        {24, "EASY"},         {25, "NORMAL"},        {26, "HARD"},        {27, "TRAINING"},
        {28, "DEMO"},         {29, "MISSIONS"},      {30, "CAMPAIGN"},    {31, "LOAD GAME"},
    };
    kit::StringBankWriter bank;
    bank.Comment(" The front end's texts.");
    for (int i = 0; i < 32; ++i) {
        auto it = texts.find(i);
        if (!bank.Add(it != texts.end() ? it->second : "Front-end label " + std::to_string(i)))
            return false;
    }
    return bank.Write(demo.root + "/fonts/strshell.txt");
}

}  // namespace

TESSAROK_DEMO_PART(1, "front end", AddShell);
