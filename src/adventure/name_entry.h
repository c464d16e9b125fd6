// The new game's portrait and name: after the colour menu the player composes a portrait in the portrait editor,
// then types the character's name on a panel over a pedestal of the player's colour.
#pragma once

#include <cstdint>

#include "art/lib.h"

#define NAME_ENTRY_BUFFER_BYTES 64
#define NAME_ENTRY_MAX_LENGTH 25
#define PLAYER_NAME_BYTES 50

// The name being edited; it starts with a default name and keeps the last name typed.
extern char g_name_entry_buffer[NAME_ENTRY_BUFFER_BYTES];
extern int32_t g_name_entry_cursor;       // the caret, in characters
extern int32_t g_name_entry_insert_mode;  // 0 overwrite (the start), 1 insert; Insert toggles it
// 1 while the name the entry opened with is still offered whole (adventure/offered_text.h): typing replaces it.
extern int32_t g_name_entry_text_offered;
// The accepted name.
extern char g_player_name[PLAYER_NAME_BYTES];
// The name screen's copy of the portrait, made and freed by the host's portrait step.
struct EncodedSprite;
extern EncodedSprite* g_name_entry_portrait_sprite;

// The portrait editor, then the name on the pedestal: 1 when both were accepted (g_player_is_male 1, the name in
// g_player_name); -1 when the editor or the name entry was left with Escape (back to the colour menu).
int RunVisagerieFlow();
// The name panel: 0 accepted (Enter or the Done button), -1 Escape.
int RunNameEntryDialog(char* name);
// One key of the adventure's key codes applied to the name (at most max characters): 1 for Enter, else 0. While the
// name is offered, the offer's rule comes first.
int ApplyNameEntryKey(char* name, int key, int max);
// The characters a typed name or save description takes: the blank, the digits and the letters of the game's code
// page (A-Z, a-z and the accented letters of Windows-1252, which its fonts draw).
int IsNameCharacter(int c);
// 1 for a typed character the name does not take: a punctuation mark or other sign, or a character the game's code
// page has no form for (ADVENTURE_KEY_UNUSABLE_CHARACTER). The name entry says so in its field.
int NameEntryRefusesCharacter(int key);
// What the name's field says in the name's place while a refused character is the last key typed.
extern const char* const kNameEntryRefusedText;
// The caret under the name: two short lines, blinking with the user-interface ticks.
void DrawBlinkingNameCaret(int colour, int x, int y, int cursor);
// The same on the bounds' page (the save menu draws its description's caret off screen).
void DrawBlinkingNameCaretOn(const PageBounds* bounds, int colour, int x, int y, int cursor);
// The Done button's rectangle on the screen: x, y, width, height.
void GetNameEntryDoneButtonRect(int* rect);
// The screen rectangle (x, y, w, h) of the name entry's caret at character `cursor` of `name`.
void GetNameEntryCaretRect(const char* name, int cursor, int* rect);
