// The citadel mine masks. STAND-IN until the mine-mask code is built.
#pragma once

class CitadelMineMasks {
public:
    void Free() {}
};

extern CitadelMineMasks gCitadelMineMasks;
