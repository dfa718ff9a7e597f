// STAND-IN until the force-feedback code is built: no stick with force feedback.
#include "player/forceeffect.h"

int32_t gForceFeedbackPresent = 0;
