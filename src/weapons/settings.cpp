// The effect settings language: the tokens, the two passes over a file, SET lines, symbols
// and numbers, and the one reporting function of its messages.
#include "weapons/settings.h"

#include "platform/archive.h"
#include "weapons/effectshape.h"
#include "weapons/flashdecl.h"
#include "weapons/multifx.h"
#include "weapons/smokepuff.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Reads effect settings text through one shared cursor, sFile. ReadSettingsText points it at the
// text, counts the declarations, rewinds and then dispatches each block by its kind. Block readers
// pull their tokens from the same cursor, so each has to consume its block through END before the
// next header is sought. Because there is a single cursor, a second text must not be started while
// one is being read. Faults are reported with the cursor's label and line, and a bad value becomes
// 0.
int32_t gShapeDeclarationCount = 0;
int32_t gFlashDeclarationCount = 0;
int32_t gSettingsMessageCount = 0;

namespace {

// The file being read: one at a time.
struct SettingsFile {
    const char* start = nullptr;
    const char* end = nullptr;
    // Null while no text is being read; GetSettingsToken then gives "".
    const char* at = nullptr;
    int32_t newlines = 0;    // passed so far in this pass
    int32_t tokenLine = 1;   // of the last token read
    bool firstPass = false;
    char label[96] = "";
};

SettingsFile sFile;
SettingsMessageSink sSink = nullptr;
void* sSinkData = nullptr;

// As NUL is a blank too, no token can contain one, and a token copied out is always a whole C
// string.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '\0';
}

bool HasHighByte(const char* token)
{
    // The cast matters where char is signed: a high byte would otherwise compare as negative.
    for (const char* p = token; *p; ++p)
        if ((unsigned char)*p > 127)
            return true;
    return false;
}

// The decimal number at the start of the token (sign, digits, point, exponent), as a float;
// false when there is none or it does not fit a float.
bool ReadDecimal(const char* token, float* out)
{
    const char* p = token;
    if (*p == '+' || *p == '-')
        ++p;
    // Digits on both sides of the point count together, so ".5" and "5." are numbers but "." is
    // not.
    int digits = 0;
    while (*p >= '0' && *p <= '9')
        ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9')
            ++p, ++digits;
    }
    if (digits == 0)
        return false;
    // Tokens arrive upper-cased, so only a capital E is looked for. An exponent without digits is
    // left off: "2E+" reads as 2.
    if (*p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9')
                ++q;
            p = q;
        }
    }
    char number[kSettingsTokenSize];
    size_t n = size_t(p - token);
    if (n >= sizeof number)
        return false;
    // Only the accepted prefix reaches strtof, which by itself would also take hexadecimal and
    // "INF": "0X10" reads as 0 here and "12ABC" as 12.
    memcpy(number, token, n);
    number[n] = '\0';
    float v = strtof(number, nullptr);
    // Catches overflow: "1E99" becomes infinite as a float and is refused.
    if (!std::isfinite(v))
        return false;
    *out = v;
    return true;
}

const SettingsSymbol* FindSymbol(const char* token, const SettingsSymbol* symbols, int32_t count)
{
    if (!symbols)
        return nullptr;
    // The comparison is exact and tokens are upper-cased, so a table name with lower-case letters
    // never matches. With duplicate names the first entry wins.
    for (int32_t i = 0; i < count; ++i)
        if (symbols[i].name && strcmp(symbols[i].name, token) == 0)
            return &symbols[i];
    return nullptr;
}

float UnknownSymbol(const char* token)
{
    ReportSettingsMessage("Error: Unknown symbol '%s' in settings file %s, line %d", token, SettingsFileLabel(),
                          SettingsLineNumber());
    return 0.0f;
}

// The kind and name of the next block (both kSettingsTokenSize bytes); false at the end of
// the file and when the kind is missing (reported). A token other than BEGIN before it is
// passed over, and reported when reportStray says so.
bool NextBlockHeader(char* kind, char* name, bool reportStray)
{
    char token[kSettingsTokenSize];
    for (;;) {
        GetSettingsToken(token);
        if (!*token)
            return false;
        if (strcmp(token, "BEGIN") == 0)
            break;
        // The counting pass walks through block bodies token by token and must stay quiet here; in
        // the second pass the readers have consumed the bodies, so what turns up is stray.
        if (reportStray)
            ReportSettingsMessage("Error: Unknown command in settings file %s, line %d", SettingsFileLabel(),
                                  SettingsLineNumber());
    }
    GetSettingsToken(kind);
    if (!*kind) {
        ReportSettingsMessage("Error: Unknown block name in settings file %s, line %d", SettingsFileLabel(),
                              SettingsLineNumber());
        return false;
    }
    GetSettingsToken(name);
    return true;
}

// Pass 1: the SHAPE and FLASH blocks, counted for the declaration tables.
void CountDeclarations()
{
    // Adds to the counters without clearing them; a declaration table resets its own when it is
    // made.
    char kind[kSettingsTokenSize], name[kSettingsTokenSize];
    while (NextBlockHeader(kind, name, false)) {
        if (strcmp(kind, "SHAPE") == 0)
            ++gShapeDeclarationCount;
        else if (strcmp(kind, "FLASH") == 0)
            ++gFlashDeclarationCount;
    }
}

// Pass 2: every block to its kind.
void ReadBlocks()
{
    char kind[kSettingsTokenSize], name[kSettingsTokenSize];
    while (NextBlockHeader(kind, name, true)) {
        if (strcmp(kind, "SMOKE") == 0)
            ReadSmokeBlock(name);
        else if (strcmp(kind, "SHAPE") == 0)
            DeclareEffect(name);
        else if (strcmp(kind, "FLASH") == 0)
            DeclareFlash(name);
        else if (strcmp(kind, "MULTI") == 0)
            ReadMultiFxBlock(name);
        else
            ReportSettingsMessage("Unknown block type specifier (%s) in settings file %s, line %d", kind,
                                  SettingsFileLabel(), SettingsLineNumber());
    }
}

void Rewind(bool firstPass)
{
    sFile.at = sFile.start;
    // Line counting has to restart with the cursor, or the second pass would report lines beyond
    // the end of the text.
    sFile.newlines = 0;
    sFile.tokenLine = 1;
    sFile.firstPass = firstPass;
}

}  // namespace

void SettingsReader::ReadBlock()
{
    char token[kSettingsTokenSize];
    while (NextBlockToken(token)) {
        // "SET SIZE 2.5" ends up as SetVariable("SIZE", 2.5).
        if (strcmp(token, "SET") == 0) {
            char variable[kSettingsTokenSize], value[kSettingsTokenSize];
            GetSettingsToken(variable);
            GetSettingsToken(value);
            Command(variable, value);
        }
    }
}

void SettingsReader::Command(const char* variable, const char* value)
{
    // A token is empty only when the text has run out, so this means the file ended within the SET
    // line.
    if (!*variable || !*value) {
        ReportSettingsMessage("Error: missing argument in SET command in settings file %s, line %d",
                              SettingsFileLabel(), SettingsLineNumber());
        return;
    }
    // The value is resolved first: an unknown symbol is reported, and the variable is still set,
    // to 0.
    SetVariable(variable, GetSettingsValue(value, m_pSymbols, m_symbolCount));
}

void SettingsReader::SetVariable(const char*, float)
{
    ReportSettingsMessage("Error: unknown variable in SET command in settings file %s, line %d", SettingsFileLabel(),
                          SettingsLineNumber());
}

void ReadSettingsFile(const char* fileName)
{
    char path[96];
    snprintf(path, sizeof path, "text\\%s", fileName);
    uint32_t size = 0;
    void* data = LoadArchiveFile(path, &size, nullptr);
    if (!data)
        return;
    char label[96];
    snprintf(label, sizeof label, "%s(CLN)", fileName);
    ReadSettingsText(label, static_cast<const char*>(data), size);
    // The archive data belongs to this function; the cursor was reset before ReadSettingsText
    // returned and no longer points into it.
    PoolFree(data);
}

void ReadSettingsText(const char* label, const char* text, size_t size)
{
    sFile.start = text;
    // Null text leaves the cursor null, and both passes end at their first token.
    sFile.end = text ? text + size : nullptr;
    snprintf(sFile.label, sizeof sFile.label, "%s", label);
    Rewind(true);
    CountDeclarations();
    Rewind(false);
    ReadBlocks();
    sFile = SettingsFile();
}

void GetSettingsToken(char* buffer, int32_t size)
{
    // A reference, so every step below moves the shared cursor itself.
    const char*& p = sFile.at;
    buffer[0] = '\0';
    if (!p)
        return;
    for (;;) {
        while (p < sFile.end && IsBlank(*p)) {
            if (*p == '\n')
                ++sFile.newlines;
            ++p;
        }
        // '#' opens a comment only where a token could start; "A#B" is one token. The newline is
        // left for the blank loop to count.
        if (p < sFile.end && *p == '#') {
            while (p < sFile.end && *p != '\n')
                ++p;
            continue;
        }
        break;
    }
    if (p >= sFile.end)
        return;
    // Fixed at the token's first character, so messages name the line it stands on.
    sFile.tokenLine = sFile.newlines + 1;
    int32_t n = 0;
    bool cut = false;
    for (; p < sFile.end && !IsBlank(*p); ++p) {
        // Characters beyond the buffer are consumed but not stored: with size 20, a token of 25
        // keeps 19 and the next read starts after it.
        if (n < size - 1) {
            char c = *p;
            buffer[n++] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        } else {
            cut = true;
        }
    }
    buffer[n] = '\0';
    // The first pass reads the same tokens again after it; it says nothing of them.
    if (cut && !sFile.firstPass)
        ReportSettingsMessage("Error: token longer than %d characters cut to '%s' in settings file %s, line %d",
                              int(size - 1), buffer, SettingsFileLabel(), SettingsLineNumber());
}

float GetSettingsValue(const char* token, const SettingsSymbol* symbols, int32_t count)
{
    if (HasHighByte(token))
        return UnknownSymbol(token);
    // Symbols come before numbers, so a table entry spelled like a number would win.
    if (const SettingsSymbol* s = FindSymbol(token, symbols, count))
        return s->value;
    float v;
    if (ReadDecimal(token, &v))
        return v;
    return UnknownSymbol(token);
}

int ReadSettingsNumber(const char* token, float* out)
{
    return !HasHighByte(token) && ReadDecimal(token, out) ? 1 : 0;
}

float GetSettingsSymbol(const char* token, const SettingsSymbol* symbols, int32_t count)
{
    const SettingsSymbol* s = HasHighByte(token) ? nullptr : FindSymbol(token, symbols, count);
    return s ? s->value : UnknownSymbol(token);
}

int LookupSettingsName(const char* token, const SettingsName* table, int32_t count, int32_t* index)
{
    // On a miss the caller's index is left as it was.
    for (int32_t i = 0; i < count; ++i) {
        if (table[i].name && strcmp(table[i].name, token) == 0) {
            *index = table[i].index;
            return 1;
        }
    }
    return 0;
}

bool NextBlockToken(char* buffer, int32_t size)
{
    GetSettingsToken(buffer, size);
    if (!*buffer) {
        ReportSettingsEndOfFile();
        return false;
    }
    // After false the buffer tells the two cases apart: "END" for a finished block, "" for the end
    // of the file.
    return strcmp(buffer, "END") != 0;
}

void SkipSettingsBlock()
{
    char token[kSettingsTokenSize];
    while (NextBlockToken(token)) {
    }
}

void ReportSettingsEndOfFile()
{
    ReportSettingsMessage("Unexpect end of file in the middle of a block in settings file %s line %d\n",
                          SettingsFileLabel(), SettingsLineNumber());
}

void DeclaredNames::Make(int32_t newCapacity)
{
    Free();
    if (newCapacity > 0)
        entries = static_cast<SettingsSymbol*>(PoolAlloc(sizeof(SettingsSymbol) * size_t(newCapacity)));
    // Capacity stays 0 when the allocation failed, which makes Add refuse every name.
    capacity = entries ? newCapacity : 0;
}

void DeclaredNames::Free()
{
    // Only the first count entries were ever filled in; the names are pool copies owned by the
    // table and go before the array holding them.
    for (int32_t i = 0; i < count; ++i)
        PoolFree(const_cast<char*>(entries[i].name));
    PoolFree(entries);
    entries = nullptr;
    count = capacity = 0;
}

int32_t DeclaredNames::Find(const char* name) const
{
    for (int32_t i = 0; i < count; ++i)
        if (strcmp(entries[i].name, name) == 0)
            return i;
    return -1;
}

int32_t DeclaredNames::Add(const char* name)
{
    // Duplicates are not looked for here; DeclarationTable::Enter calls Find first.
    if (count >= capacity)
        return -1;
    char* copy = PoolCopyString(name);
    if (!copy)
        return -1;
    entries[count] = {copy, float(count)};
    return count++;
}

int32_t SettingsInt(float value)
{
    if (std::isnan(value))
        return 0;
    // INT32_MAX has no exact float, so the limits are powers of two. Converting a value outside
    // the range would be undefined; 3e9 gives INT32_MAX, and -2.9 truncates to -2.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

const char* SettingsFileLabel() { return sFile.label; }
int32_t SettingsLineNumber() { return sFile.tokenLine; }

void ReportSettingsMessage(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // One byte is held back for the added newline: at most 510 characters are written, then the
    // newline at 510 and the NUL at 511.
    vsnprintf(text, sizeof text - 1, format, args);
    va_end(args);
    size_t n = strlen(text);
    // What the file held is shown, never passed through as control codes.
    for (size_t i = 0; i < n; ++i)
        if (text[i] != '\n' && ((unsigned char)text[i] < 32 || (unsigned char)text[i] > 126))
            text[i] = '?';
    if (n == 0 || text[n - 1] != '\n') {
        text[n] = '\n';
        text[n + 1] = '\0';
    }
    // Counted whether the message goes to the sink or to standard error.
    ++gSettingsMessageCount;
    if (sSink)
        sSink(text, sSinkData);
    else
        fputs(text, stderr);
}

void SetSettingsMessageSink(SettingsMessageSink sink, void* data)
{
    // A null sink brings back standard error. The data pointer is handed back with each message,
    // so it must stay valid while the sink is set.
    sSink = sink;
    sSinkData = data;
}
