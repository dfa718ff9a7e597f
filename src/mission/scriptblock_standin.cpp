// STAND-IN until the script run-time's saved block is built: the state's 110 values written as
// zeros and read past, and every table, the named references among them, saved empty (count
// 0); a block holding any entry is refused.
#include "mission/script.h"

#include "platform/savestream.h"

namespace {

constexpr size_t kScriptStateBytes = 110 * 4;
constexpr int kScriptBlockTables = 5;

}  // namespace

void SaveScriptBlock(SaveStream& stream)
{
    const uint8_t state[kScriptStateBytes] = {};
    if (!stream.m_file || fwrite(state, 1, sizeof state, stream.m_file) != sizeof state)
        stream.m_failed = 1;
    for (int i = 0; i < kScriptBlockTables; ++i)
        stream.WriteInt(0);
}

int LoadScriptBlock(SaveStream& stream)
{
    uint8_t state[kScriptStateBytes];
    if (!stream.m_file || fread(state, 1, sizeof state, stream.m_file) != sizeof state)
        return 0;
    for (int i = 0; i < kScriptBlockTables; ++i) {
        int32_t count = -1;
        stream.ReadInt(&count);
        if (stream.Failed() || count != 0)
            return 0;
    }
    return 1;
}
