/*
 * Appends raw values to a byte buffer and writes whole buffers or text to disk, making the folders
 * on the way. WriteTextFile goes through WriteFile, which calls MakeFolders before it opens the
 * file.
 */
#include "content/kitfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace kit {

void Bytes::F32(float v)
{
    uint32_t bits;
    memcpy(&bits, &v, 4);
    U32(bits);
}

// The data must not lie inside this same buffer, since the insert may move it.
void Bytes::Raw(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    m_data.insert(m_data.end(), p, p + size);
}

bool MakeFolders(const std::string& path)
{
    // Starting at 1 skips a leading slash. For "a/b" it makes "a", then "a/b"; one that exists
    // already is no failure.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash)))
        return false;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = data.empty() || fwrite(data.data(), 1, data.size(), f) == data.size();
    // The close comes first in the test so that it runs even after a short write; buffered data
    // may fail only here.
    return fclose(f) == 0 && ok;
}

bool WriteTextFile(const std::string& path, const std::string& text)
{
    return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace kit
