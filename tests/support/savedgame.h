// A saved game in a temporary file: write a record, read it back, look at its bytes, or
// replace them with a damaged copy.
#pragma once
#include "platform/savestream.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

class SavedGame {
public:
    SavedGame() : m_file(tmpfile()) {}
    ~SavedGame() { fclose(m_file); }
    SavedGame(const SavedGame&) = delete;
    SavedGame& operator=(const SavedGame&) = delete;

    SaveStream Writer()
    {
        rewind(m_file);
        return SaveStream(m_file);
    }
    SaveStream Reader()
    {
        fflush(m_file);
        rewind(m_file);
        return SaveStream(m_file);
    }
    std::vector<uint8_t> Bytes()
    {
        fflush(m_file);
        long size = ftell(m_file);
        std::vector<uint8_t> out(size_t(size > 0 ? size : 0));
        rewind(m_file);
        if (!out.empty()) {
            EXPECT_EQ(fread(out.data(), 1, out.size(), m_file), out.size());
        }
        return out;
    }
    // The file now holds these bytes instead.
    void Replace(const std::vector<uint8_t>& bytes)
    {
        fclose(m_file);
        m_file = tmpfile();
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), m_file);
    }
    // A new file holding the first n bytes; the caller closes it.
    static FILE* Prefix(const std::vector<uint8_t>& bytes, size_t n)
    {
        FILE* f = tmpfile();
        if (n)
            fwrite(bytes.data(), 1, n, f);
        rewind(f);
        return f;
    }

    FILE* m_file;
};
