// The citadel mine masks. STAND-IN until the mine-mask Parts are built.
#pragma once

class CitadelMineMasks {
public:
    void Free() {}
};

extern CitadelMineMasks gCitadelMineMasks;
