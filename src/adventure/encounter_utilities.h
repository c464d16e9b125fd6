// Small services of the encounters: the status text of the running quest and of the bonuses waiting for the next
// duel, the large view of one card (routed to the duel's preview window while a duel runs), the victory log, the
// random clearing of the dungeons' board mark, the sex of the player's figure, and two drawing conveniences.
#pragma once

#include <cstdint>

// Writes the status text into g_quest_status_message and draws the next duel's bonus icons on the screen; answers 0.
// The text is the encounter's status board's own: a box's words in the message buffer stay the box's while the board
// is drawn again under it.
int BuildQuestStatusMessage();
extern char g_quest_status_message[];
// The large card view over the screen (the frame of "dungbutt.spr", the card, the caption above it in the colour);
// nothing while the computer simulates. The caller waits for input.
void show_card_image_dialog(int internal_card_id, int colour, const char* caption);
// The same card outside a duel; during one, the duel's card preview window shows it (when it is visible).
void ShowCardImageOrUpdatePreview(int internal_card_id, int colour, const char* caption);
// The duel's preview window shows the card, with the pair of values a and b unless either is -1.
void UpdateVisibleDuelCardPreview(int internal_card_id, int a, int b);
// Stores kind + 16 x colour in the first free byte of the victory log; nothing when the log is full.
void AppendDuelVictoryLogEntry(int kind, int colour);
// The creature duels won: all of them, and those over creatures of one kind serving one colour.
int CountDuelVictories();
int CountDuelVictoriesOver(int colour, int kind);
// Each of the 15 castle and dungeon slots loses its board mark (rule bit 0x200) with chance one in three; answers 0.
int RandomlyClearDungeonRuleFlag();
// 1 when the player's figure is female.
int IsPlayerAvatarFemale();
// Text centred on (x, y) of the 320 x 240 design grid, without shadow, on the screen page.
void DrawScaledCenteredTextNoShadow(const char* text, int x, int y, int colour);
// Loads "advfac64.pic" for the state even when it was loaded for it already.
void ForceReloadAdvfac64(int state);
