// The statistics screen (the player's ledger: portrait, name, difficulty, gold, food, friendly cities, deck size,
// amulets, the wizards beaten, the world magics owned, counters taken from the journal and a paged grid of every
// creature type fought, with the duels won and lost against it), the journal screen (the journal's lines one at a
// time with a blinking marker on the world map), a world magic's description, the feed of the stats window, and the
// deck analysis the adventure runs after every town visit.
//
// Pictures: "statbut1.pic" (the wizards' emblems, the tabs' ground, the scroll thumb), "statbak.pic" (the ledger),
// "creatures640.pic" / "creatures800.pic" / "creatures1024.pic" (the creature sheet of the screen's width),
// "worlbak1.pic" (a world magic's page). Texts: the "statText" table (three tabs) and the "STATS" and "LOGSTRINGS"
// lines of the adventure strings.
#pragma once

#include <cstdint>
#include <string>

#include "adventure/adventure_menu_controls.h"
#include "adventure/statwin.h"
#include "adventure/world_records.h"

#define STATS_CREATURE_TYPES 56
#define STATS_GRID_PAGES 18

// The counters the screen rebuilds from the journal each time it is drawn.
struct StatsJournalCounts {
    int32_t wins[STATS_CREATURE_TYPES];
    int32_t losses[STATS_CREATURE_TYPES];
    int32_t total_wins, total_losses;
    int32_t towns_freed, armies_beaten, quests_completed, quests_failed, treasures_found;
};
extern StatsJournalCounts g_stats_journal_counts;
// The record the stats window shows (per wizard display index).
extern StatwinData g_statwin_data;
// Set by the deck analysis: 2 an artifact-and-instant deck, 1 an enchantment deck, 0 a creature deck.
extern int32_t g_analyzed_deck_special_rules;
extern MenuControl g_stats_menu_controls[22];
extern MenuControl g_journal_menu_controls[3];
// The grid page shown (0-17) and the journal line shown (-1 none).
extern int32_t g_stats_grid_page;
extern int32_t g_stats_journal_line;

// The statistics screen; returns when its third tab is chosen. Answers 0.
int RunAdventureStatsMenu();
// Computes the stats window's record and, by the mode, shows it: 0 the standings, 1 a wizard's castle won (value:
// its colour; bit 0x100 of the mode keeps the wizard as it is), 2 a creature duel won (value: creature type | colour
// << 16; recorded, not shown), 3 a town taken (value: the town).
void ShowStatsWindow(int mode, int value);
// Recounts the active deck by card class and sets g_analyzed_deck_special_rules.
void AnalyzeDeckAndMaybeShowReport(int show);

// The pieces, also for the tests.
void RebuildStatsJournalCounts();
// The number of journal lines: the entries before the first of kind 0, within the count written.
int StatsJournalLineCount();
// Grid page p (0-17) drawn into page 2's scratch rows and shown.
void RenderStatsCreatureGridPage(int page);
// The colour of a creature record of W wins and L losses. The records stand on the parchment beside the creatures'
// pictures, so the verdicts are dark inks: greens for wins, reds for losses, brown for an even record.
enum {
    STATS_RECORD_STRONG_WIN = 39,
    STATS_RECORD_WIN = 42,
    STATS_RECORD_EVEN = 24,
    STATS_RECORD_LOSS = 78,
    STATS_RECORD_STRONG_LOSS = 75,
};
int StatsRecordColour(int wins, int losses);
// The text of journal entry n ("" for a kind without text).
std::string BuildJournalEntryText(int n);
void ShowWorldMagicStatsDetail(int k);
// The page of world magic k as the statistics show it, without the wait.
void DrawWorldMagicStatsPage(int k);
// The panel inside the gold frame of a world magic's page ("worlbak1.pic", drawn over the whole page), where the
// page's texts stand: x, y, width and height in the page's pixels.
void WorldMagicPagePanel(int panel[4]);
int RunStatsWorldMapJournalMenu();
// Shows journal line n (clamped to the lines): the first line from n on that has a text, its label at its marker.
void SelectStatsJournalEntry(int n);

int RenderStatsTabButtonControl(MenuControl* control, int state);
int RenderStatsWorldMagicControl(MenuControl* control, int state);
int RenderStatsColorHotspot(MenuControl* control, int state);
int RenderStatsScrollbarHotspot(MenuControl* control, int state);
int DragStatsCreatureScrollbar(MenuControl* control);
int ActivateStatsMenuControl(MenuControl* control);
int RenderJournalExitButtonControl(MenuControl* control, int state);
int ActivateJournalExitButtonControl(MenuControl* control);
int RenderJournalStepButtonControl(MenuControl* control, int state);
int ActivateJournalStepButtonControl(MenuControl* control);
