// The effect settings language of "flash.stg" and "smoke.stg" (the "text" folder of the game
// archive): blank-separated tokens, upper-cased as they are read, '#' comments to the end of
// the line, BEGIN <kind> <name> ... END blocks of the kinds SMOKE, SHAPE, FLASH and MULTI,
// and SET lines whose values are symbols of the block's table or decimal numbers. A file is
// read in two passes: the first counts the SHAPE and FLASH blocks the declaration tables are
// sized by, the second hands each block to its kind. A fault never stops the game: it is
// reported with the file's label and the line (counted from 1) and reading goes on.
//
// The text is ASCII with LF or CR LF line ends; space, tab, CR, LF, form feed, vertical tab
// and NUL are blanks. A token holding a byte above 127 is no symbol and no number.
#pragma once
#include "platform/newnew.h"

#include <cstddef>
#include <cstdint>

// Token buffers: the top level, SMOKE and FLASH blocks and the first token of every block
// line take 79 characters; the further tokens of SHAPE lines and of MULTI ADD lines 19. A
// longer token is cut, the rest of it passed over, and reported.
constexpr int32_t kSettingsTokenSize = 80;
constexpr int32_t kSettingsShortTokenSize = 20;

// A name a SET value may use instead of a number; also the declared names of the shape and
// flash tables (the index as the value).
struct SettingsSymbol {
    const char* name;
    float value;
};

// A name of a keyword table and what it stands for.
struct SettingsName {
    const char* name;
    int32_t index;
};

// The base of every block reader: SET lines until END, the variables its class knows.
class SettingsReader : public PoolObject {
public:
    SettingsReader() = default;
    SettingsReader(const SettingsSymbol* symbols, int32_t count) : m_symbolCount(count), m_pSymbols(symbols) {}
    virtual ~SettingsReader() = default;

    // Tokens until END: SET with its variable and value goes to Command, others are passed
    // over; the end of the file inside the block is reported.
    virtual void ReadBlock();
    // A SET line: the value is a symbol of the reader's table or a number, then SetVariable.
    virtual void Command(const char* variable, const char* value);
    // The base knows no variable.
    virtual void SetVariable(const char* variable, float value);

    int32_t m_symbolCount = 0;
    const SettingsSymbol* m_pSymbols = nullptr;
};

// Reads "text\<fileName>" of the game archive and interprets it under the label
// "<fileName>(CLN)"; a file the archive does not hold is skipped silently.
void ReadSettingsFile(const char* fileName);
// Both passes over a text in memory (the text need not end in NUL).
void ReadSettingsText(const char* label, const char* text, size_t size);

// The next token into the buffer (size bytes with its NUL), or "" at the end of the file.
void GetSettingsToken(char* buffer, int32_t size = kSettingsTokenSize);
// A symbol's value, else the token as a decimal number; neither: reported, 0.
float GetSettingsValue(const char* token, const SettingsSymbol* symbols, int32_t count);
// The token read as a decimal number, as a SET value without a symbol reads; 0 (nothing
// reported) when it is none.
int ReadSettingsNumber(const char* token, float* out);
// A symbol's value only; an unknown token is reported and gives 0.
float GetSettingsSymbol(const char* token, const SettingsSymbol* symbols, int32_t count);
// Whether the token is a name of the table; its index goes to index.
int LookupSettingsName(const char* token, const SettingsName* table, int32_t count, int32_t* index);
// The next token of a block into the buffer; false at the block's END, and at the end of the
// file, which is reported (the buffer then holds "").
bool NextBlockToken(char* buffer, int32_t size = kSettingsTokenSize);
// Tokens up to and including the next END; the end of the file is reported. For blocks that
// are read and dropped.
void SkipSettingsBlock();
// "Unexpect end of file in the middle of a block ..." at the current line.
void ReportSettingsEndOfFile();

// The value of an integer variable: truncated toward zero, saturated to the 32-bit range.
int32_t SettingsInt(float value);

// The label of the file being read ("flash.stg(CLN)") and the line of the last token read,
// counted from 1.
const char* SettingsFileLabel();
int32_t SettingsLineNumber();

// The SHAPE and FLASH blocks the first pass counted, for the tables of the next declaration;
// the declaration takes them and sets them back to 0.
extern int32_t gShapeDeclarationCount;
extern int32_t gFlashDeclarationCount;

// Every message of the language goes here: one line (a missing final newline is added) to
// standard error, or to the sink while one is set; gSettingsMessageCount counts them.
void ReportSettingsMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
using SettingsMessageSink = void (*)(const char* text, void* data);
void SetSettingsMessageSink(SettingsMessageSink sink, void* data);
extern int32_t gSettingsMessageCount;

// A table of declared names (the shapes', the flashes'): each copied, with its index as the
// symbol value, so that GetSettingsSymbol finds it.
struct DeclaredNames {
    SettingsSymbol* entries = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    // Frees the old names; room for capacity names (none when memory runs out).
    void Make(int32_t newCapacity);
    void Free();
    // The index of the name, or -1.
    int32_t Find(const char* name) const;
    // Enters a copy of the name with the next index; -1 when the table is full.
    int32_t Add(const char* name);
};

// The records of one kind of declaration (shapes, flashes) with their names. The first
// declaration of a mission, or the first of a file whose first pass counted blocks of the
// kind, makes the table anew at the counted size (and sets the counter back to 0); a
// declaration is then entered with the next index, unless its name is already declared or
// the table is full: that is reported and the block's body read and dropped. Freed only by
// Free (the tables are globals that outlive the memory pool).
template <typename Reader>
class DeclarationTable {
public:
    // The record that reads the block of the name, or null.
    Reader* Enter(const char* name, int32_t* counter, const char* duplicateWord, const char* kindWord);
    void Free()
    {
        delete[] m_pRecords;
        m_pRecords = nullptr;
        m_size = 0;
        m_made = false;
        m_names.Free();
    }
    // A declared record; null for an index that is not declared.
    Reader* Get(int32_t index) const { return index >= 0 && index < m_names.count ? &m_pRecords[index] : nullptr; }
    int32_t Count() const { return m_names.count; }
    int32_t Size() const { return m_size; }
    const DeclaredNames& Names() const { return m_names; }

private:
    Reader* m_pRecords = nullptr;
    int32_t m_size = 0;
    bool m_made = false;
    DeclaredNames m_names;
};

template <typename Reader>
Reader* DeclarationTable<Reader>::Enter(const char* name, int32_t* counter, const char* duplicateWord,
                                        const char* kindWord)
{
    if (!m_made || *counter != 0) {
        Free();
        if (*counter > 0) {
            m_pRecords = new Reader[size_t(*counter)];
            m_names.Make(m_pRecords ? *counter : 0);
            if (m_pRecords && m_names.capacity == 0) {
                delete[] m_pRecords;
                m_pRecords = nullptr;
            }
        }
        m_size = m_pRecords ? *counter : 0;
        m_made = true;
        *counter = 0;
    }
    int32_t index = -1;
    if (m_names.Find(name) >= 0)
        ReportSettingsMessage("Duplicate %s declaration (%s) in setting file %s, line %d", duplicateWord, name,
                              SettingsFileLabel(), SettingsLineNumber());
    else if (m_names.count >= m_size)
        ReportSettingsMessage("Error: %s block (%s) beyond the %d the file declares in settings file %s, line %d",
                              kindWord, name, int(m_size), SettingsFileLabel(), SettingsLineNumber());
    else
        index = m_names.Add(name);
    if (index < 0) {
        SkipSettingsBlock();
        return nullptr;
    }
    return &m_pRecords[index];
}
