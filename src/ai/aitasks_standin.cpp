// STAND-IN until the Imperium's development, repair, tower replacement, recycling and
// missile strike steps are built (tasks 1, 7, 9, 10, 11 and 13): each finishes its task.
#include "ai/imperiumai.h"

void ImperiumAi::DevelopCitadels(int task) { FinishTask(task); }
void ImperiumAi::RepairWeakPads(int task) { FinishTask(task); }
void ImperiumAi::RetakeCitadel(int task) { FinishTask(task); }
void ImperiumAi::FindTowerlessSite(int task) { FinishTask(task); }
void ImperiumAi::SendTowerBuilder(int task) { FinishTask(task); }
void ImperiumAi::RaiseTower(int task) { FinishTask(task); }
void ImperiumAi::RecycleSpentEnergy(int task) { FinishTask(task); }
void ImperiumAi::ChooseMissileTarget(int task) { FinishTask(task); }
void ImperiumAi::LaunchMissile(int task) { FinishTask(task); }
