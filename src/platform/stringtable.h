// The string banks: the texts shown to players live in eight text files, one bank each,
// read on first use and kept until the table is deleted. A string id is bank << 16 | index.
//
// A bank file: a header line (two numbers and a TAB, not used), then one string per line
// ended by a line feed (a carriage return before it is dropped); lines beginning with '#'
// are comments and take no index; a backslash followed by n becomes a blank and a line
// feed. A last line without a line feed is not read; lines beyond the bank's size are
// ignored.
//
// GetString answers an empty text for an id outside its bank, an empty slot or a bank
// whose file is missing, and notes it once per bank in the debug log.
#pragma once
#include "platform/newnew.h"

#include <cstdint>
#include <cstdio>

constexpr int kStringBankCount = 8;
extern const char* const kStringBankFiles[kStringBankCount];   // "fonts\strcamp.txt" ...
extern const int kStringBankSizes[kStringBankCount];           // strings each bank keeps

// One text a bank owns; null while empty.
class OwnedString : public PoolObject {
public:
    OwnedString() = default;
    ~OwnedString();
    OwnedString(const OwnedString&) = delete;
    OwnedString& operator=(const OwnedString&) = delete;
    // Owns a copy of text (null empties it).
    OwnedString& operator=(const char* text);

    char* m_text = nullptr;
};

class StringBank : public PoolObject {
public:
    StringBank() = default;
    ~StringBank();

    // Reads the bank's file again from the start (the old strings go first). A missing
    // file leaves the bank loaded and empty. Returns 1 when the file was read.
    int Load(const int& bank);
    // Line 1; makes the bank's array of empty strings.
    int ReadHeader(const int& bank);
    void ReadStrings();
    void FreeStrings();

    FILE* m_file = nullptr;         // open only while loading
    char m_line[4096] = {};         // the header line
    int m_header[2] = {0, 0};       // the header's numbers (not used)
    OwnedString* m_strings = nullptr;
    int m_loaded = 0;
    int m_count = 0;
    int m_reported = 0;             // a failed lookup was logged
};

class StringTable : public PoolObject {
public:
    StringTable();
    ~StringTable();

    void CreateBanks();
    // The text of an id, loading its bank on first use; never null.
    const char* GetString(const uint32_t& id);
    // Loads a bank now, even when it was loaded before.
    void LoadBank(const int& bank);

    StringBank* m_banks[kStringBankCount];
    int m_reported = 0;             // an id of no bank was logged
};

// Made by the game-wide initialisation, deleted at its teardown.
extern StringTable* gStringTable;
