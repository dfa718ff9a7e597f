// The small world the saved-record and command targets work in, made once per process in
// the scratch folder: a game archive with a model for every recipe (the bank fixture's),
// the object bank with the prototypes of every recipe but kFuzzNeverMade (two free clones
// each), the ten players, the pools and shared tables, a flat 256 x 256 map with
// kFuzzCitadels citadels, its obstacle map, area grid and mine masks, the mission running
// and the game tick at kFuzzGameTick. A target leaves the world as it found it; the counts
// below let it check that.
#pragma once
#include <cstdint>
#include <vector>

class HumanPlayer;
class WraithUnit;

// Types whose prototype the world never makes: records may name them all the same.
constexpr uint8_t kFuzzNeverMade[] = {24, 31, 61};
constexpr int kFuzzCitadels = 3;
constexpr int32_t kFuzzGameTick = 100000;

void EnterFuzzWorld();

// The free clones of every prototype of the bank, in slot order.
std::vector<int> FuzzFreeClones();
// Whether every free list holds at least the clones counted before (a load may have made
// more of a type than were free); the counts become the ones to compare the next time.
bool FuzzClonesBack(std::vector<int>* clones);
// Tick messages, weapon and object records out of their pools.
int FuzzNodesInUse();

// A Wraith for the human player taken from the bank, at a point of the map, with the
// player's next shared GUID; ReturnFuzzWraith puts it back.
WraithUnit* GiveFuzzWraith(HumanPlayer* player);
void ReturnFuzzWraith(HumanPlayer* player);
// Every object of the player's four lists goes back to its free list.
void ReturnFuzzObjects(int slot);
// Every citadel of the map unclaimed again, what its pads held back in the bank.
void UnclaimFuzzCitadels();
