// The LOAD GAME and SAVE GAME pages, pages 2 and 3 of the pause menus: the saved games of the
// "saves" folder listed, one picked to load or a name typed to save under, an existing file
// overwritten only after a question.
//
// On the campaign screens (gLoadSaveOnCampaignScreen set by its LOAD and SAVE buttons) they
// stand in the screen's content area, are drawn by the front end's repaint and hand the name
// to the campaign's load and save. Inside the pause panel of a single-player mission (the main
// page's LOAD and SAVE) they stand under a title, list the mission saves ("saves\*.sfl", or the
// campaign saves during a campaign mission), propose the mission's name, ask in the pause
// menu's confirm box, save the running mission unless the Wraith is dead (a save that fails
// leaves the page open under "SAVE FAILED"), and load by ending the mission with the chosen
// save pending and the mission asked to start again.
//
// A listed name is a plain name of [A-Za-z0-9_.-] that fits the save paths; others are left
// out. A typed name is cut at the entry's caret and to those characters before it is used.
#pragma once
#include <cstddef>
#include <cstdint>

class Button;
class ScrollList;
class TextButton;
class TextEntry;
class TextLabel;
class UiObject;

// 1 while a page stands on the campaign screen.
extern int32_t gLoadSaveOnCampaignScreen;

// The widgets, null while the page is not built.
extern ScrollList* gLoadList;
extern Button* gLoadButton;
extern Button* gLoadCancel;
extern const char* gLoadChosenName;   // the text of the item clicked last; null at the build
extern TextEntry* gSaveNameEntry;
extern ScrollList* gSaveList;
extern Button* gSaveButton;
extern Button* gSaveCancel;
extern TextLabel* gLoadSaveTitle;   // the page's title inside the pause panel

constexpr int kSaveNameLength = 10;
// The longest listed name: "saves\<name>.sav" fits the 128-byte save paths.
constexpr int kListedNameLength = 117;

int LoadGameMenu(int command);
int SaveGameMenu(int command);

// The load page: an item makes its text the chosen name; LOAD hands it on; CANCEL leaves.
int32_t OnLoadListItem(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnLoadPageButton(UiObject* sender, int32_t message, uint32_t parameter);
int32_t OnLoadCancel(UiObject* sender, int32_t message, uint32_t parameter);
// The save page: an item's text into the entry; typing clears the list's hover and selection;
// SAVE or Enter saves under the entry's name (0 for an empty name, nothing done); CANCEL leaves.
int32_t OnSaveListItem(UiObject* sender, int32_t message, uint32_t parameter);
int OnSaveNameEdit(TextEntry* entry, int message, uint32_t data);
int32_t OnSaveButton(UiObject* sender, int32_t message, uint32_t parameter);
int OnSaveNameEnter(TextEntry* entry, int message, uint32_t key);
int32_t OnSaveCancel(UiObject* sender, int32_t message, uint32_t parameter);
// The front end's Escape while a page is open: the active CANCEL clicked; 1 when one was.
int CancelLoadSavePage();

// The names the page lists for the pattern: ListFilesSorted's (lower case, no extension,
// ascending, at most 100), less those that are not plain names fitting the save paths.
int ListSaveNames(const char* pattern, const char* extension, char** names, char* buffer);
// A name the lists show and the pages make paths of: 1 to kListedNameLength characters of
// [A-Za-z0-9_.-].
bool IsListableSaveName(const char* name);
// The name the save page would use for the entry's raw text: cut at the first '_' (the caret),
// characters outside [A-Za-z0-9.-] dropped, at most kSaveNameLength; empty for none.
void TakeSaveName(const char* raw, char* name, size_t size);
