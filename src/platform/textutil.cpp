/*
 * Helpers on caller-owned C strings that never allocate; MakeSafeFileName leans on CopyString for
 * its fallback name.
 */
#include "platform/textutil.h"

#include <cctype>
#include <cstring>
#include <strings.h>

char* CopyString(char* dst, const char* src, size_t size)
{
    if (size == 0)
        return dst;
    size_t i = 0;
    if (src)
        for (; i + 1 < size && src[i]; ++i)
            dst[i] = src[i];
    dst[i] = '\0';
    return dst;
}

void MakeSafeFileName(const char* name, char* out, size_t outSize)
{
    if (outSize == 0)
        return;
    const char* last = name ? name : "";
    // Restarting after each separator keeps the last component: "a/b:c.txt" gives "c.txt", while
    // "a/" leaves nothing and ends as "unnamed".
    for (const char* p = last; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            last = p + 1;
    size_t n = 0;
    for (const char* p = last; *p && n + 1 < outSize; ++p) {
        unsigned char c = (unsigned char)*p;
        if (isalnum(c) || c == '_' || c == '.' || c == '-')
            out[n++] = char(c);
    }
    out[n] = '\0';
    // A name made only of dots would still walk out of its folder.
    bool onlyDots = n > 0 && strspn(out, ".") == n;
    // CopyString cuts the fallback too: an outSize of 4 gives "unn".
    if (n == 0 || onlyDots)
        CopyString(out, "unnamed", outSize);
}

bool EqualsNoCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }
