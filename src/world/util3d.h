// World maths and shared tables. STAND-IN: the reciprocal table start-up builds, until the
// world maths Parts are built.
#pragma once

extern float gReciprocalTable[1024];
void BuildReciprocalTable();
