// The player profile writer.
#include "content/profilewriter.h"

namespace kit {

namespace {

// Lays out the player profile as a run of values without tags, so a field is known by its position
// alone and the write order in Build is the format.
void String(Bytes& b, const std::string& s)
{
    b.U32(uint32_t(s.size()));
    b.Text(s);
}

}  // namespace

Bytes ProfileFile::Build() const
{
    Bytes b;
    // Option 1 is skipped, as detailPercent follows later. These six, surround and options 7 to 13
    // are the 14 values kProfileNameLengthOffset counts.
    for (int option : {0, 2, 3, 4, 5, 6})
        b.I32(options[option]);
    b.I32(surround);
    for (int option = 7; option <= 13; ++option)
        b.I32(options[option]);
    String(b, name);
    String(b, lastLevel);
    String(b, extraText);
    b.I32(options[14]);
    b.I32(detailPercent);
    b.I32(hudView);
    b.I32(reserved1);
    b.I32(reserved2);
    b.I32(flipMouse);
    b.F32(mouseAcceleration);
    b.F32(mouseSensitivity);
    b.I32(inputLayout);
    b.I32(cdVolume);
    b.I32(fxVolume);
    b.I32(difficulty);
    b.I32(options[15]);
    return b;
}

bool ProfileFile::Write(const std::string& path) const { return WriteFile(path, Build().Data()); }

}  // namespace kit
