// Flash declarations: the flash table, the FLASH block's keywords and variables.
#include "weapons/flashdecl.h"

#include "weapons/effectshape.h"

#include <cstring>

namespace {

DeclarationTable<FlashReader> sFlashes;

// n values of the line.
void ReadValues(float* out, int n)
{
    char token[kSettingsTokenSize];
    for (int i = 0; i < n; ++i) {
        // Each value is a token of its own, so the call moves the reader on by exactly n tokens.
        // No symbol table is passed to GetSettingsValue.
        GetSettingsToken(token);
        out[i] = GetSettingsValue(token, nullptr, 0);
    }
}

Vec3 ReadVector()
{
    float v[3];
    ReadValues(v, 3);
    return {v[0], v[1], v[2]};
}

// Only reports; the caller drops the setting and the block goes on being read.
void WarnNotFor(const char* text)
{
    ReportSettingsMessage("%s\nin setting file %s, line %d", text, SettingsFileLabel(), SettingsLineNumber());
}

}  // namespace

void FlashReader::Append(FlashBehaviourList* list, FlashBehaviour behaviour)
{
    // A full list loses the behaviour but not the block. Repeats are not filtered: PULSE_SIZE
    // given twice takes two entries, and both work from the one pair of fields, which holds the
    // later values.
    if (list->count >= kMaxFlashBehaviours) {
        ReportSettingsMessage("Error: more than %d behaviours in one list of a FLASH block in settings file %s, line %d",
                              int(kMaxFlashBehaviours), SettingsFileLabel(), SettingsLineNumber());
        return;
    }
    list->entries[list->count++] = behaviour;
}

void FlashReader::ReadBlock()
{
    // Only these fields are reset here. The others keep their defaults until a keyword or a SET
    // line changes them.
    m_update.count = m_start.count = 0;
    m_alpha = 1.0f;
    m_moveVelocity = m_gravity = {0.0f, 0.0f, 0.0f};
    char token[kSettingsTokenSize], arg[kSettingsTokenSize];
    while (NextBlockToken(token)) {
        float v[2];
        if (strcmp(token, "STATIC_SHAPE") == 0 || strcmp(token, "ROTATING_SHAPE") == 0 ||
            strcmp(token, "SHOCKWAVE_SHAPE") == 0) {
            GetSettingsToken(arg);
            m_shape = FindShapeIndex(arg);
            // One letter tells the three names apart: only STATIC_SHAPE has T as its second
            // letter, and of the other two only ROTATING_SHAPE starts with R. RANDOMIZE_SPIN,
            // GROUND_ALIGNED and ROTATIONSPEED test this kind, so the shape's line must come
            // before them.
            m_shapeKind = token[1] == 'T' ? kFlashStaticShape : token[0] == 'R' ? kFlashRotatingShape : kFlashShockwaveShape;
        } else if (strcmp(token, "PULSE_SIZE") == 0) {
            ReadValues(v, 2);
            m_pulseSizeAmplitude = v[0];
            // The value is made an integer both before and after the scaling by 65.536: 10 becomes
            // 655.36 and is then cut to an integer step.
            m_pulseSizeStep = SettingsInt(float(SettingsInt(v[1])) * 2048.0f * 0.032f);
            Append(&m_update, kBehaviourPulseSize);
        } else if (strcmp(token, "PULSE_ALPHA") == 0) {
            ReadValues(v, 2);
            m_pulseAlphaAmplitude = v[0];
            // The same factor as for the size pulse, but the step stays a float: 10 gives 655.36.
            m_pulseAlphaStep = v[1] * 65.536f;
            Append(&m_update, kBehaviourPulseAlpha);
        } else if (strcmp(token, "POSITION") == 0) {
            m_positionOffset = ReadVector();
            Append(&m_start, kBehaviourOffset);
        } else if (strcmp(token, "MOVE") == 0) {
            m_moveVelocity = ReadVector();
            // One keyword feeds both lists: a part that runs at the start and a part that runs on
            // every update.
            Append(&m_update, kBehaviourMove);
            Append(&m_start, kBehaviourMoveStart);
        } else if (strcmp(token, "GRAVITY") == 0) {
            // Sets the vector only; GRAVITY adds no behaviour to either list.
            m_gravity = ReadVector();
        } else if (strcmp(token, "RANDOMIZE_SPIN") == 0) {
            // The value is read before the kind is tested, so a refused line is still used up and
            // the loop goes on at the next keyword.
            ReadValues(v, 1);
            if (m_shapeKind == kFlashRotatingShape)
                m_spinRandomisation = v[0] * 65.536f;
            else
                WarnNotFor("Warning: Rotation speed specified for for nonrotating object");
        } else if (strcmp(token, "RANDOMIZE_SIZE") == 0) {
            ReadValues(v, 1);
            m_sizeRandomisation = v[0];
            Append(&m_start, kBehaviourRandomizeSize);
        } else if (strcmp(token, "RANDOMIZE_MOVE") == 0) {
            m_moveRandomisation = ReadVector();
            Append(&m_start, kBehaviourRandomizeMove);
        } else if (strcmp(token, "GROUND_ALIGNED") == 0) {
            if (m_shapeKind == kFlashShockwaveShape)
                Append(&m_start, kBehaviourGroundAlign);
            else
                WarnNotFor("Warning: GROUND_ALIGNED specified for non-SHOCKWAVE_SHAPE");
        } else if (strcmp(token, "SET") == 0) {
            char variable[kSettingsTokenSize];
            GetSettingsToken(variable);
            GetSettingsToken(arg);
            Command(variable, arg);
        } else {
            // Only the unknown word is skipped; values that follow it come round as tokens
            // themselves and are reported in turn.
            ReportSettingsMessage("Unknown token %s in settings file %s line %d\n", token, SettingsFileLabel(),
                                  SettingsLineNumber());
        }
    }
    // A block the end of the file cut short keeps its rates as they were.
    if (!*token)
        return;
    // Worked out after the loop because ALPHA, ATTACK and DECAY may come in any order. A peak of 1
    // with an attack of 4 ticks rises 0.25 per tick; an attack of 0 avoids the division and gives
    // the whole peak as the rate. The decay is the same with the sign turned.
    m_attackRate = m_attack != 0 ? m_alpha / float(m_attack) : m_alpha;
    m_decayRate = m_decay != 0 ? -(m_alpha / float(m_decay)) : -m_alpha;
}

void FlashReader::SetVariable(const char* variable, float value)
{
    struct Target {
        const char* name;
        float* first;
        float* second;
    };
    // The table holds addresses of this object's members, so it is built on each call. The SIZE
    // names and ACCELERATION set height and width to one value; a later STARTWIDTH or STARTHEIGHT
    // then changes just its own side.
    const Target floats[] = {
        {"STARTSIZE", &m_startHeight, &m_startWidth},
        {"DELTASIZE", &m_heightVelocity, &m_widthVelocity},
        {"ACCELERATION", &m_heightAcceleration, &m_widthAcceleration},
        {"STARTWIDTH", &m_startWidth, nullptr},
        {"DELTAWIDTH", &m_widthVelocity, nullptr},
        {"WIDTHACCELERATION", &m_widthAcceleration, nullptr},
        {"STARTHEIGHT", &m_startHeight, nullptr},
        {"DELTAHEIGHT", &m_heightVelocity, nullptr},
        {"HEIGHTACCELERATION", &m_heightAcceleration, nullptr},
        {"ALPHA", &m_alpha, nullptr},
    };
    for (const Target& t : floats) {
        if (strcmp(variable, t.name) != 0)
            continue;
        *t.first = value;
        if (t.second)
            *t.second = value;
        return;
    }
    struct IntTarget {
        const char* name;
        int32_t* value;
    };
    const IntTarget ints[] = {{"ATTACK", &m_attack}, {"SUSTAIN", &m_sustain}, {"DECAY", &m_decay}};
    for (const IntTarget& t : ints) {
        if (strcmp(variable, t.name) == 0) {
            *t.value = SettingsInt(value);
            return;
        }
    }
    if (strcmp(variable, "ROTATIONSPEED") == 0) {
        // Refused names return here too, so the base class is not asked about them. On a rotating
        // shape even a speed of 0 adds the behaviour.
        if (m_shapeKind != kFlashRotatingShape) {
            WarnNotFor("Warning: Rotation speed specified for nonrotating object");
            return;
        }
        Append(&m_update, kBehaviourRotate);
        m_rotationSpeed = SettingsInt(value);
        return;
    }
    SettingsReader::SetVariable(variable, value);
}

void DeclareFlash(const char* name)
{
    // The buffer must also hold the closing zero: 19 characters fit, 20 do not. The body of a
    // refused block is skipped so that its keywords are not taken for declarations.
    if (strlen(name) >= size_t(kFlashNameSize)) {
        ReportSettingsMessage("Error: FLASH name (%s) longer than %d characters in settings file %s, line %d", name,
                              int(kFlashNameSize - 1), SettingsFileLabel(), SettingsLineNumber());
        SkipSettingsBlock();
        return;
    }
    if (FlashReader* flash = sFlashes.Enter(name, &gFlashDeclarationCount, "FLASH", "FLASH"))
        flash->ReadBlock();
}

FlashReader* GetFlash(int32_t index) { return sFlashes.Get(index); }

int32_t FindFlashIndex(const char* name)
{
    return SettingsInt(GetSettingsSymbol(name, sFlashes.Names().entries, sFlashes.Count()));
}

int32_t FlashCount() { return sFlashes.Count(); }

void FreeFlashTable()
{
    // Pointers got from GetFlash must not be used after this. The counter lives outside the table,
    // so it is cleared separately.
    sFlashes.Free();
    gFlashDeclarationCount = 0;
}
