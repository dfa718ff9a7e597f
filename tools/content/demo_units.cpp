// The demo's placeholder art for every object type its own models do not cover, so that the
// demo mission makes the prototypes of all the players' units and buildings.
#include "content/demo.h"
#include "content/typeart.h"

namespace {

bool MakeUnitArt(kit::DemoContent& demo)
{
    BuildObjectTypeTable();
    return kit::AddPlaceholderArt(demo.game, kit::TypeTableModels());
}

}  // namespace

// After the base entries, whose models stay as they are.
TESSAROK_DEMO_PART(5, "placeholder unit art", MakeUnitArt);
