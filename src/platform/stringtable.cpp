// The string table and its banks: lazy loading, the bank file format, and empty answers
// for ids that have no text.
#include "platform/stringtable.h"

#include "host/hostfile.h"
#include "platform/debuglog.h"

#include <cstdlib>
#include <cstring>

// Answers 32-bit ids with text, reading each bank file when one of its strings is first wanted.
// GetString splits the id into bank and index and has StringBank::Load fill the bank, where
// ReadHeader must run before ReadStrings because it allocates the array. The texts are pool copies
// owned by the bank, so a returned pointer lasts only until that bank is reloaded or destroyed.
// GetString never returns null.
StringTable* gStringTable = nullptr;

const char* const kStringBankFiles[kStringBankCount] = {
    "fonts\\strcamp.txt",  "fonts\\strerror.txt", "fonts\\strgame.txt",  "fonts\\strhud.txt",
    "fonts\\strshell.txt", "fonts\\strtech.txt",  "fonts\\strtaunt.txt", "fonts\\strohm.txt",
};
// Runs parallel to kStringBankFiles: entry 5 gives 398 strings for strtech.txt. A size of 0 leaves
// the bank without an array.
const int kStringBankSizes[kStringBankCount] = {82, 3, 18, 0, 32, 398, 21, 65};

namespace {

const char kNoText[] = "";

}  // namespace

OwnedString::~OwnedString() { PoolFree(m_text); }

// The old text is freed before the new one is copied, so text must not point into this object's
// own string.
OwnedString& OwnedString::operator=(const char* text)
{
    PoolFree(m_text);
    m_text = text ? PoolCopyString(text) : nullptr;
    return *this;
}

StringBank::~StringBank()
{
    FreeStrings();
    if (m_file)
        fclose(m_file);
}

void StringBank::FreeStrings()
{
    delete[] m_strings;
    m_strings = nullptr;
    m_count = 0;
}

int StringBank::Load(const int& bank)
{
    if (bank < 0 || bank >= kStringBankCount)
        return 0;
    FreeStrings();
    // Set before the file is opened, so GetString tries a missing file only once.
    m_loaded = 1;
    m_file = HostFopen(kStringBankFiles[bank], "r");
    if (!m_file) {
        DebugLog("String bank %s is missing\n", kStringBankFiles[bank]);
        return 0;
    }
    ReadHeader(bank);
    ReadStrings();
    fclose(m_file);
    m_file = nullptr;
    return 1;
}

int StringBank::ReadHeader(const int& bank)
{
    m_header[0] = m_header[1] = 0;
    if (fgets(m_line, sizeof m_line, m_file)) {
        size_t n = strlen(m_line);
        if (n && m_line[n - 1] == '\n')
            m_line[--n] = '\0';
        if (n && m_line[n - 1] == '\r')
            m_line[--n] = '\0';
        // A header without a TAB gives 0 and 0.
        if (char* tab = strchr(m_line, '\t')) {
            *tab = '\0';
            m_header[0] = int(strtol(m_line, nullptr, 10));
            m_header[1] = int(strtol(tab + 1, nullptr, 10));
        }
    }
    // The array size comes from the table, not from the two header numbers, which are only stored.
    int size = kStringBankSizes[bank];
    m_strings = size > 0 ? new OwnedString[size_t(size)] : nullptr;
    m_count = m_strings ? size : 0;
    return 1;
}

void StringBank::ReadStrings()
{
    if (fseek(m_file, 0, SEEK_END) != 0)
        return;
    long size = ftell(m_file);
    if (size < 0)
        return;
    rewind(m_file);
    auto* text = static_cast<char*>(PoolAlloc(size_t(size) + 1));
    if (!text)
        return;
    size_t got = fread(text, 1, size_t(size), m_file);
    text[got] = '\0';

    int index = 0;
    // The file was rewound, so the header line is skipped again here. Without any newline, line
    // lands on the terminator and the loop does not run.
    char* line = strchr(text, '\n');
    line = line ? line + 1 : text + got;
    for (char* end; (end = strchr(line, '\n')) != nullptr; line = end + 1) {
        *end = '\0';
        if (end > line && end[-1] == '\r')
            end[-1] = '\0';
        // Comment lines use up no index, but blank lines do and so hold their place.
        if (line[0] == '#')
            continue;
        if (index >= m_count)
            break;
        for (char* p = line; p[0]; ++p)
            if (p[0] == '\\' && p[1] == 'n') {
                // Two characters replace two, so the text is edited in place without moving the
                // rest.
                p[0] = ' ';
                p[1] = '\n';
            }
        m_strings[index++] = line;
    }
    PoolFree(text);
}

StringTable::StringTable()
{
    for (StringBank*& b : m_banks)
        b = nullptr;
}

StringTable::~StringTable()
{
    for (StringBank*& b : m_banks) {
        delete b;
        b = nullptr;
    }
}

void StringTable::CreateBanks()
{
    for (StringBank*& b : m_banks)
        if (!b)
            b = new StringBank;
}

const char* StringTable::GetString(const uint32_t& id)
{
    if (!m_banks[0])
        CreateBanks();
    // Id 0x00050003 gives bank 5, index 3.
    uint32_t bank = id >> 16, index = id & 0xFFFF;
    if (bank >= uint32_t(kStringBankCount) || !m_banks[bank]) {
        if (!m_reported)
            DebugLog("String id %#x names no bank\n", unsigned(id));
        m_reported = 1;
        return kNoText;
    }
    StringBank* b = m_banks[bank];
    if (!b->m_loaded)
        b->Load(int(bank));
    if (index < uint32_t(b->m_count) && b->m_strings[index].m_text)
        return b->m_strings[index].m_text;
    if (!b->m_reported)
        DebugLog("String id %#x has no text in %s\n", unsigned(id), kStringBankFiles[bank]);
    b->m_reported = 1;
    return kNoText;
}

// Reloads even a bank already loaded, which invalidates pointers GetString gave out from it.
void StringTable::LoadBank(const int& bank)
{
    if (!m_banks[0])
        CreateBanks();
    if (bank >= 0 && bank < kStringBankCount && m_banks[bank])
        m_banks[bank]->Load(bank);
}
