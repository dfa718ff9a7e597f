// Saved games written from their format: tagged values, the mission part row by row, the
// campaign block and the ".sav" around them.
#include "content/savewriter.h"

namespace kit {

namespace {

// Serialises a mission's saved state into tagged values and joins it to a campaign block.
// BuildMissionPart drives one TaggedWriter through 23 rows in a fixed order, hands the pathfinder
// and script rows to the helpers below, and notes the byte offset at which each row starts.
// BuildSavFile puts the untagged campaign block in front and patches its first word. Raw rows,
// such as the overhead map, must be built beforehand, as the mission part only copies them in.
constexpr size_t kScriptNameSize = 32;

void WriteIdleArea(TaggedWriter& w, const SavedAreaPathfinder& p)
{
    w.Int(p.searchCounter);
    w.Int(0);   // no search running: nothing more follows
    w.Float(p.costBound);
    w.Int(p.penaltyBound);
    w.Float(p.candidateWindow);
}

void WriteIdleLocal(TaggedWriter& w, const SavedLocalPathfinder& p)
{
    w.Int(p.searchCounter);
    // The same idle marker as in the area block, but here the spare value, the window and the cost
    // bound still follow.
    w.Int(0);
    w.Int(p.spare);
    for (int32_t v : p.window)
        w.Int(v);
    w.Float(p.costBound);
}

void WriteScriptBlock(TaggedWriter& w, const MissionPart& part)
{
    // The state goes out as 110 bare words, 440 bytes with no tag. The five tables after it are
    // tagged, each an int count and then its entries.
    Bytes state;
    for (int32_t v : part.scriptState)
        state.I32(v);
    w.Raw(state.Data());
    w.Int(int32_t(part.intVariables.size()));
    for (const SavedIntVariable& v : part.intVariables) {
        w.Field(v.name, kScriptNameSize);
        w.Int(v.value);
    }
    w.Int(int32_t(part.locVariables.size()));
    for (const SavedLocVariable& v : part.locVariables) {
        w.Field(v.name, kScriptNameSize);
        // One tag covers all three coordinates: 16 bytes, where three Float calls would take 24.
        const float xyz[3] = {v.x, v.y, v.z};
        w.Floats(xyz, 3);
    }
    w.Int(int32_t(part.intLists.size()));
    for (const SavedIntList& l : part.intLists) {
        w.Field(l.name, kScriptNameSize);
        // Each list has its own count, so an empty one is just its name and 0. The ints are tagged
        // one by one, not as an Ints array.
        w.Int(int32_t(l.values.size()));
        for (int32_t v : l.values)
            w.Int(v);
    }
    w.Int(int32_t(part.locLists.size()));
    for (const SavedLocList& l : part.locLists) {
        w.Field(l.name, kScriptNameSize);
        w.Int(int32_t(l.points.size()));
        for (const auto& p : l.points)
            w.Floats(p.data(), 3);
    }
    w.Int(int32_t(part.namedRefs.size()));
    for (const SavedNamedRef& r : part.namedRefs) {
        w.Field(r.name, kScriptNameSize);
        w.Unsigned(r.guid);
        w.Byte(r.flags);
    }
}

}  // namespace

void TaggedWriter::Ints(const int32_t* v, size_t n)
{
    Tag(0xfedcba9a);
    for (size_t i = 0; i < n; ++i)
        m_bytes.I32(v[i]);
}

void TaggedWriter::Floats(const float* v, size_t n)
{
    Tag(0xfedcba9b);
    for (size_t i = 0; i < n; ++i)
        m_bytes.F32(v[i]);
}

void TaggedWriter::Chars(const void* v, size_t n)
{
    Tag(0xfedcbaa0);
    m_bytes.Raw(v, n);
}

void TaggedWriter::Text(const std::string& s)
{
    Int(int32_t(s.size() + 1));
    Chars(s.c_str(), s.size() + 1);
}

void TaggedWriter::Field(const std::string& s, size_t n)
{
    std::vector<char> field(n, '\0');
    // Stopping at i + 1 < n keeps the last byte zero: with n = 32 at most 31 characters are
    // copied, and a longer name is cut silently.
    for (size_t i = 0; i < s.size() && i + 1 < n; ++i)
        field[i] = s[i];
    Chars(field.data(), n);
}

MissionPartBytes BuildMissionPart(const MissionPart& part)
{
    TaggedWriter w;
    MissionPartBytes out;
    // Must be called before the row's first write, as it records the current size.
    auto row = [&](int r) { out.rowStarts[size_t(r - 1)] = w.Size(); };
    row(1);
    // Rows 1 and 2 together are what Text would write, split so that each gets its own start:
    // "grids" gives the int 6, then six characters.
    w.Int(int32_t(part.folder.size() + 1));
    row(2);
    w.Chars(part.folder.c_str(), part.folder.size() + 1);
    row(3);
    w.Int(int32_t(part.levelName.size() + 1));
    row(4);
    w.Chars(part.levelName.c_str(), part.levelName.size() + 1);
    row(5);
    w.Field(part.baseName, 64);
    row(6);
    w.Field(part.levelName, 64);
    row(7);
    w.Ints(part.levelValues.data(), part.levelValues.size());
    for (int side = 0; side < 3; ++side) {
        row(8 + side);
        w.Ints(part.techLevels[size_t(side)].data(), 54);
    }
    row(11);
    for (const auto& p : part.powerUps) {
        // Each number has its own tag, so the ten pairs take 160 bytes.
        w.Int(p[0]);
        w.Int(p[1]);
    }
    row(12);
    for (int32_t claim : part.claims)
        w.Int(claim);
    for (int r = 13; r <= 15; ++r) {
        row(r);
        // A block the caller left out gives an empty row that starts where the next one does;
        // blocks past the third are ignored.
        if (size_t(r - 13) < part.playerBlocks.size())
            w.Raw(part.playerBlocks[size_t(r - 13)]);
    }
    row(16);
    w.Short(part.triangleValue);
    for (float weight : part.triangleWeights)
        w.Float(weight);
    row(17);
    WriteIdleArea(w, part.area);
    row(18);
    WriteIdleLocal(w, part.local);
    row(19);
    w.Raw(part.gateLines);
    row(20);
    w.Raw(part.checkpointLines);
    row(21);
    WriteScriptBlock(w, part);
    row(22);
    w.Raw(part.overheadMap);
    row(23);
    w.Int(part.gameTick);
    // With the end in the last slot, row r is rowStarts[r] - rowStarts[r - 1] bytes long, row 23
    // included.
    out.rowStarts[23] = w.Size();
    out.data = w.Data();
    return out;
}

std::vector<uint8_t> BuildCampaignBlock(const CampaignBlock& block)
{
    Bytes b;
    // BuildSavFile overwrites these four bytes, so this word has to stay first.
    b.U32(0);
    b.I32(int32_t(block.name.size()));
    b.Text(block.name);
    // The count comes before the money and the flags after it, so the two cannot be written
    // together as a list.
    b.I32(int32_t(block.completed.size()));
    b.I32(block.money);
    for (int32_t flag : block.completed)
        b.I32(flag);
    b.I32(block.currentMission);
    for (int32_t v : block.variables)
        b.I32(v);
    for (int32_t v : block.techLimits)
        b.I32(v);
    for (const auto& record : block.records)
        for (int32_t v : record)
            b.I32(v);
    b.I32(block.startMission);
    b.I32(block.currentCampaign);
    return b.Data();
}

std::vector<uint8_t> BuildSavFile(const CampaignBlock& block, const std::vector<uint8_t>& missionPart)
{
    std::vector<uint8_t> out = BuildCampaignBlock(block);
    // Taken before the insert below, while the size is still that of the campaign block alone.
    const uint32_t offset = uint32_t(out.size());
    // Lowest byte first: an offset of 0x1234 is stored as 34 12 00 00.
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = uint8_t(offset >> (8 * i));
    out.insert(out.end(), missionPart.begin(), missionPart.end());
    return out;
}

}  // namespace kit

std::vector<uint8_t> kit::BuildOverheadMapBlock(int32_t width, int32_t height, const std::vector<uint8_t>& pixels,
                                                const std::vector<SavedCitadelMapRecord>& records)
{
    TaggedWriter w;
    w.Int(width);
    w.Int(height);
    // No byte count is written, so the caller must pass exactly width x height pixels for the
    // records to start where the format puts them.
    w.Raw(pixels);
    for (const SavedCitadelMapRecord& r : records) {
        w.Long(r.centreX);
        w.Long(r.centreY);
        w.Int(r.seen);
    }
    return w.Data();
}
