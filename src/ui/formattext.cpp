// The text renderer's own formatter: each conversion is handed to the C formatter on its
// own, bounded by the space left in the output.
#include "ui/text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

struct Output {
    char* out;
    size_t size;    // at least 1
    size_t length;

    size_t Room() const { return size - 1 - length; }
    void Put(const char* s, size_t n)
    {
        n = n < Room() ? n : Room();
        memcpy(out + length, s, n);
        length += n;
    }
    // Takes the result of a bounded snprintf at the end of the output.
    void Took(int written)
    {
        if (written > 0)
            length += size_t(written) < Room() ? size_t(written) : Room();
        out[length] = '\0';
    }
};

// Flags, width and precision the C formatter takes; a '*' only right before the letter,
// where the width argument is passed for it.
bool IsPlainConversion(const char* conv, size_t length)
{
    for (size_t i = 1; i + 1 < length; ++i) {
        char c = conv[i];
        if (c == '*' && i + 2 == length)
            continue;
        if (!strchr("-+ #0123456789.", c))
            return false;
    }
    return true;
}

}  // namespace

void FormatText(char* out, size_t outSize, const char* format, va_list args)
{
    if (!out || outSize == 0)
        return;
    Output o{out, outSize, 0};
    out[0] = '\0';
    va_list ap;
    va_copy(ap, args);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            o.Put(p, 1);
            ++p;
            continue;
        }
        const char* letter = p + 1;
        while (*letter && !isalpha(uint8_t(*letter)))
            ++letter;
        if (!*letter) {
            o.Put(p, strlen(p));
            break;
        }
        char conv[32];
        size_t convLength = size_t(letter - p) + 1;
        bool plain = convLength < sizeof conv;
        if (plain) {
            memcpy(conv, p, convLength);
            conv[convLength] = '\0';
            plain = IsPlainConversion(conv, convLength);
        }
        bool starWidth = letter[-1] == '*' && letter - 1 > p;
        int width = starWidth ? va_arg(ap, int) : 0;
        int written = -1;
        char* at = out + o.length;
        size_t room = o.Room() + 1;
        switch (*letter) {
        case 'e': case 'E': case 'f': case 'g': case 'G': {
            double v = va_arg(ap, double);
            if (plain)
                written = starWidth ? snprintf(at, room, conv, width, v) : snprintf(at, room, conv, v);
            break;
        }
        case 'd': case 'i': {
            int32_t v = va_arg(ap, int32_t);
            if (plain)
                written = starWidth ? snprintf(at, room, conv, width, v) : snprintf(at, room, conv, v);
            break;
        }
        case 'o': case 'u': case 'x': case 'X': {
            uint32_t v = va_arg(ap, uint32_t);
            if (plain)
                written = starWidth ? snprintf(at, room, conv, width, v) : snprintf(at, room, conv, v);
            break;
        }
        case 's': {
            const char* v = va_arg(ap, const char*);
            if (!v)
                v = "(null)";
            if (plain)
                written = starWidth ? snprintf(at, room, conv, width, v) : snprintf(at, room, conv, v);
            break;
        }
        case 'c': {
            int v = va_arg(ap, int);
            if (plain)
                written = starWidth ? snprintf(at, room, conv, width, v) : snprintf(at, room, conv, v);
            break;
        }
        default:
            // Any other letter takes one argument and is copied as it stands.
            (void)va_arg(ap, int);
            plain = false;
            break;
        }
        if (plain)
            o.Took(written);
        else
            o.Put(p, convLength);
        p = letter + 1;
    }
    va_end(ap);
    out[o.length] = '\0';
}
