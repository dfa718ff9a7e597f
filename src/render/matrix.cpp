// The matrix stacks, the renderer's start-up, axis rotation and polygon outlines.
#include "render/matrix.h"

#include "render/polygon.h"
#include "ui/draw2d.h"
#include "world/maths/util3d.h"

#include <cmath>
#include <cstring>

namespace {

// Holds two matrix stacks, one of them selected by a shared index, and offers vector rotation and
// outline drawing beside them. A tree walk pushes a copy of the top, multiplies a placement into
// it, reads the result and pops on the way back. InitRenderer puts both stacks at their bottom
// slot and must run again to discard unbalanced pushes. An invalid selection turns the stack calls
// into no-ops, so GetMatrix then leaves its output unwritten.
struct MatrixStack {
    Matrix34 slots[kMatrixStackSlots];
    int32_t top;
};

constexpr Matrix34 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

MatrixStack sStacks[2] = {{{kIdentity}, 0}, {{kIdentity}, 0}};
int32_t sSelected = 0;

MatrixStack* Selected() { return sSelected == 0 || sSelected == 1 ? &sStacks[sSelected] : nullptr; }

}  // namespace

void SelectMatrixStack(int32_t stack) { sSelected = stack; }

void PushMatrix()
{
    MatrixStack* s = Selected();
    // A refused push is silent, and a PopMatrix paired with it would still drop a level;
    // MatrixPushesLeft tells beforehand.
    if (!s || sStacks[0].top >= kMatrixStackSlots - 1 || sStacks[1].top >= kMatrixStackSlots - 1)
        return;
    s->slots[s->top + 1] = s->slots[s->top];
    ++s->top;
}

void PopMatrix()
{
    MatrixStack* s = Selected();
    if (s && s->top > 0)
        --s->top;
}

int32_t MatrixPushesLeft()
{
    if (!Selected())
        return 0;
    // The deeper stack decides, as PushMatrix tests both: tops of 3 and 7 leave 2 pushes.
    int32_t top = sStacks[0].top > sStacks[1].top ? sStacks[0].top : sStacks[1].top;
    return kMatrixStackSlots - 1 - top;
}

void GetMatrix(float* out)
{
    if (MatrixStack* s = Selected())
        memcpy(out, &s->slots[s->top], sizeof(Matrix34));
}

void MultMatrix(const float* m)
{
    MatrixStack* s = Selected();
    if (!s)
        return;
    Matrix34 b;
    memcpy(&b, m, sizeof b);
    MultiplyMatrix34(&s->slots[s->top], s->slots[s->top], b);
}

void LoadIdentityMatrix()
{
    if (MatrixStack* s = Selected())
        s->slots[s->top] = kIdentity;
}

int InitRenderer()
{
    for (MatrixStack& s : sStacks) {
        // Higher slots need no reset, since a push overwrites a slot before it becomes the top.
        s.slots[0] = kIdentity;
        s.top = 0;
    }
    sSelected = 0;
    return 1;
}

void RotateAboutAxis(float* dest, const float* source, int16_t angle, int32_t axis)
{
    // 512 angle units are a quarter turn, so the sine of angle + 512 is the cosine. An angle of
    // 512 about axis 2 takes (1, 0, 0) to (0, 1, 0).
    float c = gSineTable[(angle + 512) & kAngleMask];
    float s = gSineTable[angle & kAngleMask];
    // Read out first, so dest may be the same array as source.
    float x = source[0], y = source[1], z = source[2];
    switch (axis) {
    case 0:
        dest[0] = x;
        dest[1] = c * y - s * z;
        dest[2] = s * y + c * z;
        break;
    case 1:
        dest[0] = c * x - s * z;
        dest[1] = y;
        dest[2] = s * x + c * z;
        break;
    case 2:
        dest[0] = c * x - s * y;
        dest[1] = s * x + c * y;
        dest[2] = z;
        break;
    default:
        break;
    }
}

void DrawPolylines(Polygon* list, int32_t colour)
{
    for (Polygon* p = list; p; p = p->next) {
        // Point-sprite records hold packed points, not vertex pointers.
        if (p->flags & (kPolyPointSprite | kPolyPointSprite2) || p->count <= 0)
            continue;
        int32_t c = colour;
        // The textured test comes first, so a polygon that is also shaded takes its first texel,
        // or 0 without pixels.
        if (c == -1) {
            if (p->flags & kPolyTextured)
                c = p->texture && p->texture->pixels ? p->texture->pixels[0] : 0;
            else if (p->flags & kPolyShaded)
                c = TruncateScreenCoord(p->attrib[0]);
            else
                c = p->colour;
        }
        for (int32_t i = 0; i < p->count; ++i) {
            const PolyVertex* a = p->vertices[i];
            // The last vertex joins back to the first: three vertices give edges 0-1, 1-2 and 2-0.
            const PolyVertex* b = p->vertices[i + 1 < p->count ? i + 1 : 0];
            DrawLine(TruncateScreenCoord(a->x), TruncateScreenCoord(a->y), TruncateScreenCoord(b->x),
                     TruncateScreenCoord(b->y), uint8_t(c));
        }
    }
}
