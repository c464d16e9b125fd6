// The load and save menu: the ten player slots (4-13) as buttons with one description each, chosen to load a game
// or to save into; when saving, the player then types the slot's description, and a save into a slot that holds a
// game asks before replacing it. The descriptions live in the text file "saveDescs" of the user-data folder, ten
// lines in slot order (a blank line for a slot without a game), read each time the menu opens and rewritten whole
// with the files of the save whose description was typed: the game and its name are put in place together or not
// at all, so a slot that holds a game always has the name the player gave it.
//
// Pictures: "menopt.pic" (the backdrop), "optbox.pic" (the frame pieces and the button caps), "BuyButtons.spr"
// (entries 3 and 4: the cancel button's looks). Texts: the "LOADSAVE" lines of the adventure strings (0 the save
// caption, 1 the load caption, 2 the text of an empty slot).
#pragma once

#include <cstdint>

#include "adventure/adventure_menu_controls.h"
#include "art/lib.h"
#include "art/sprite.h"
#include "data/savegame.h"

#define LOADSAVE_SLOTS 10
#define LOADSAVE_FIRST_SLOT 4
#define LOADSAVE_DESCRIPTION_BYTES 64
#define LOADSAVE_CANCEL_VALUE 14

extern char g_loadsave_slot_descriptions[LOADSAVE_SLOTS][LOADSAVE_DESCRIPTION_BYTES];
// Whether each slot holds a saved game, any of its files being there (every slot counts while saving).
extern int32_t g_loadsave_slot_has_data[LOADSAVE_SLOTS];
// Rows 0-9 the slots (values 4-13), row 10 the cancel button (value 14, Escape).
extern MenuControl g_loadsave_menu_controls[LOADSAVE_SLOTS + 1];
// -1 while the menu waits, else the value pressed.
extern int32_t g_loadsave_menu_selection;
extern int32_t g_loadsave_edit_active;
extern int32_t g_loadsave_cursor_index;
// 1 while the description the edit opened with is still offered whole (adventure/offered_text.h).
extern int32_t g_loadsave_text_offered;
// 1: typed characters are inserted; Insert toggles it for the whole run.
extern int32_t g_loadsave_insert_mode;

// The chosen slot 4-13, or -1 when cancelled. save 0 loads (only slots holding a game can be chosen; the cancel
// button only while g_loadsave_skip_esc is set), 1 saves and edits the description, then asks before replacing a
// game the slot holds (kept, the slot keeps its description and the list comes back).
int RunLoadSaveMenu(int save);
// The menu as it stands while it waits (save 1 the save menu), with every button in its plain look.
void DrawLoadSaveMenu(int save);
// The text of an empty slot ("LOADSAVE" line 2).
const char* LoadSaveEmptySlotText();

// One key of the description editor applied to text (at most 63 characters) and the caret: 1 commit (Enter), -1
// give up (Escape), 0 go on.
int ApplyLoadSaveDescriptionKey(char* text, int key);
// The description a commit stores: the text, or "Save Slot n" (n = slot - 3) when it is empty.
void CommitLoadSaveDescription(int slot, const char* text);
// The description typed in the save menu waits for the save into its slot: saved, it stays (the save wrote it);
// otherwise (or for another slot) the old description comes back.
void SettleLoadSaveDescription(int slot, int saved);
// Reads "saveDescs" into the descriptions (missing lines empty). 1 when the file was there.
int ReadLoadSaveDescriptions();
// When a description typed in the menu waits for the save into this slot: "saveDescs" as that save writes it, among
// its files, and 1; else 0 (the save leaves the file alone).
int LoadSaveDescriptionsForSave(int slot, SaveFileBytes* file);

// Drawing (bounds' page, design units scaled): a slot button of the width x height at the page's origin with the
// text cut from its end until it fits; the decorated frame.
void DrawLoadSaveButton(const PageBounds* bounds, EncodedSprite* const* looks, int width, int height, char* text,
                        int font_slot, int look);
void DrawLoadSaveFrame(const PageBounds* bounds, int x, int y, int w, int h);

int HandleLoadSaveSlotControlEvent(MenuControl* control, int look);
int ActivateLoadSaveSlotControl(MenuControl* control);
int RenderLoadSaveCancelButton(MenuControl* control, int look);
int ActivateLoadSaveEscControl(MenuControl* control);
