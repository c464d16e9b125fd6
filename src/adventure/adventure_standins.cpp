// The least each not-yet-built part of the adventure does for the shell (see adventure_standins.h).
#include "adventure/adventure_standins.h"

#include <cstdio>

#include "adventure/adventure_input.h"
#include "adventure/adventure_debug_menu.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/valdrenne.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/lib.h"
#include "art/palette.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_focus.h"

// ---- portrait ---------------------------------------------------------------------------------------------------

EncodedSprite* g_name_entry_portrait_sprite = nullptr;

// ---- the world screen -------------------------------------------------------------------------------------------

void VisitTownSlot(int n)
{
    if (n < 0 || n >= WORLD_TOWN_SLOTS) return;
    TownSlot& town = g_town_slots[n];
    town.flags |= 0x02;
    town.visits += 1;
    town.last_visit = g_quest_restock_timer;
    AddJournalEntry(1, n);
    char text[300];
    std::snprintf(text, sizeof text, "%s\n %s\n", BuildTownDisplayName(n), g_done_text_table_entry);
    RunTextMenuAt(text, ScaleUiCoordinate(200), ScaleUiCoordinate(120));
}

void EnterCastleDungeon(int) {}

void StartWizardTownSiege() {}

void ResolveWizardTownSiege() {}

void UpdateWorldLairAndMonsterSlots() {}

// ---- the stats window -----------------------------------------------------------------------------------------------

StatwinData g_statwin_standin_copy{};
int32_t g_statwin_standin_has_copy = 0;
int32_t g_statwin_standin_show_count = 0;
int32_t g_statwin_standin_last_type = -1;

int statwin_init(const StatwinData* data)
{
    if (data == nullptr) return 1;
    g_statwin_standin_copy = *data;
    g_statwin_standin_has_copy = 1;
    return 0;
}

void statwin_show(const StatwinData* data, int type)
{
    if (data != nullptr) statwin_init(data);
    ++g_statwin_standin_show_count;
    g_statwin_standin_last_type = type;
}

void statwin_shutdown()
{
    g_statwin_standin_has_copy = 0;
}

// ---- information screens and debug menus ------------------------------------------------------------------------

void ShowDungeonCluesScreen() {}

void RunLairExplorationEvent(int colour)
{
    const int event = g_debug_lair_event_type >= 0 && g_debug_lair_event_type < 19 ? g_debug_lair_event_type : 0;
    char text[300];
    std::snprintf(text, sizeof text, "%s (%d)\n %s\n", g_adv_lair_names[event] != nullptr ? g_adv_lair_names[event] : "",
                  colour, g_done_text_table_entry);
    RunTextMenuAt(text, ScaleUiCoordinate(200), ScaleUiCoordinate(120));
}

int RunWorldLairMonsterEncounter(int slot, int)
{
    const int type = slot >= 0 && slot < WORLD_CREATURE_SLOTS ? g_lair_or_monster_slots[slot].creature_type : -1;
    char text[300];
    std::snprintf(text, sizeof text, "%s\n %s\n", GetCreatureName(type), g_done_text_table_entry);
    RunTextMenuAt(text, ScaleUiCoordinate(200), ScaleUiCoordinate(120));
    return 0;
}
