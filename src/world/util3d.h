// World maths and shared tables. STAND-IN: the reciprocal table start-up builds, until the
// world maths parts are built.
#pragma once

extern float gReciprocalTable[1024];
void BuildReciprocalTable();
