// STAND-IN until the key and mouse command code is built: the handlers note their records.
#include "player/keycommands.h"

std::vector<RoutedInput> gRoutedInput;
MouseControl gMouseControl;

namespace {

void Note(InputRoute route, const HostInputRecord& r) { gRoutedInput.push_back({route, r.offset, r.data, r.sequence}); }

}  // namespace

void WraithKeyHandler(const HostInputRecord& r) { Note(InputRoute::WraithKey, r); }
void CitadelGunKeyHandler(const HostInputRecord& r) { Note(InputRoute::CitadelGunKey, r); }
void OverheadMapKeyHandler(const HostInputRecord& r) { Note(InputRoute::OverheadMapKey, r); }
void WraithMouseHandler(const HostInputRecord& r) { Note(InputRoute::WraithMouse, r); }
void CitadelGunMouseHandler(const HostInputRecord& r) { Note(InputRoute::CitadelGunMouse, r); }
void OverheadMapMouseHandler(const HostInputRecord& r) { Note(InputRoute::OverheadMapMouse, r); }
void ReviveKeyHandler(const HostInputRecord& r) { Note(InputRoute::ReviveKey, r); }
void RunGlobalKeyAction(uint32_t action) { gRoutedInput.push_back({InputRoute::GlobalAction, action, 0, 0}); }
