/*
 * Runs the developer's DEBUG menus, each built as text and answered by an option index that is
 * mapped back to a lair event, a creature or a world magic. Encounters start through the pointers
 * in g_debug_encounter_targets: the shared state is filled in just before the call and reset just
 * after it. The world magic menu instead edits the ownership bitmap directly and stays open until
 * cancelled.
 */
#include "adventure/adventure_debug_menu.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "adventure/lair_events.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/world_interface.h"
#include "adventure/world_lair_monster_encounter.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "duel/duel_card_state.h"

int32_t g_debug_lair_event_type = -1;
DebugEncounterTargets g_debug_encounter_targets = {RunLairExplorationEvent, RunWorldLairMonsterEncounter};

namespace {

// The first line of the text is the title and each following line, begun with a space, is an
// option. Callers take the result as a zero-based option index and a negative one as cancelled.
int menu(const std::string& text)
{
    return RunTextMenuAtWithCancel(text.c_str(), ScaleUiCoordinate(80), ScaleUiCoordinate(64));
}

// The player's colour when it is one, else black.
int player_colour_or_black()
{
    return g_selected_wizard_color >= 1 && g_selected_wizard_color <= 5 ? g_selected_wizard_color : 1;
}

}  // namespace

void RunDebugRightClickMenu()
{
    char text[256];
    std::snprintf(text, sizeof text, "DEBUG\n Encounter Lair\n Encounter Creature\n Toggle World Magic\n Reveal All World Info [%s]\n",
                  g_reveal_all_world_info ? "ON" : "OFF");
    switch (menu(text)) {
    case 0: RunDebugEncounterLairMenu(); break;
    case 1: RunDebugEncounterCreatureMenu(); break;
    case 2: RunDebugToggleWorldMagicMenu(); break;
    case 3: g_reveal_all_world_info = !g_reveal_all_world_info; break;
    default: break;
    }
}

void RunDebugEncounterLairMenu()
{
    std::string text = "Encounter Lair\n";
    // The names are listed in table order, so the chosen index is itself the event number.
    for (const char* name : g_adv_lair_names) text += std::string(" ") + (name != nullptr ? name : "") + "\n";
    const int e = menu(text);
    if (e < 0 || e > 18) return;
    // Events 0 to 4 go with colours 1 to 5, so event 2 gives colour 3; later events use the
    // player's colour.
    const int colour = e <= 4 ? e + 1 : player_colour_or_black();
    g_debug_lair_event_type = e;
    if (g_debug_encounter_targets.lair_event != nullptr) g_debug_encounter_targets.lair_event(colour);
    // Back to none, so that the next ordinary exploration is not forced to this event.
    g_debug_lair_event_type = -1;
}

int FindDebugCreatureSlot()
{
    for (int slot = 0; slot <= 5; ++slot)
        if (g_lair_or_monster_slots[slot].creature_type == -1) return slot;
    if (g_lair_or_monster_slots[6].creature_type == -1) return 6;
    if (g_lair_or_monster_slots[7].creature_type == -1) return 7;
    return -1;
}

void RunDebugEncounterCreatureMenu()
{
    // The set drops duplicate tiers and sorts them. With tiers 1, 2 and 4, option 2 means tier 4,
    // hence the lookup through tier_of_option.
    std::set<int> tiers;
    for (int r = 1; r <= 56; ++r) tiers.insert(g_valdrenne_monster_definitions[r].tier);
    std::string text = "DEBUG - Creature Tier\n";
    std::vector<int> tier_of_option(tiers.begin(), tiers.end());
    for (int tier : tier_of_option) text += " Tier " + std::to_string(tier) + "\n";
    const int t = menu(text);
    if (t < 0 || t >= static_cast<int>(tier_of_option.size())) return;
    text = "DEBUG - Creature\n";
    std::vector<int> rows;
    for (int r = 1; r <= 56; ++r) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[r];
        if (d.tier != tier_of_option[static_cast<size_t>(t)]) continue;
        // Grows in step with the menu text, so rows[choice] is the definition index of the chosen
        // line.
        rows.push_back(r);
        text += std::string(" ") + BuildCreatureNameWithArticle(r) + "\n";
    }
    const int choice = menu(text);
    if (choice < 0 || choice >= static_cast<int>(rows.size())) return;
    const int slot = FindDebugCreatureSlot();
    if (slot < 0) return;
    const int type = rows[static_cast<size_t>(choice)];
    const int definition_colour = single_color_test_bit_to_color_t(static_cast<uint8_t>(g_valdrenne_monster_definitions[type].colours));
    // A conversion result of 0 means no single colour was found, and the player's colour stands
    // in.
    const int colour = definition_colour != 0 ? definition_colour : player_colour_or_black();
    LairMonsterSlot& m = g_lair_or_monster_slots[slot];
    // Setting the type claims the slot; it must be filled before the encounter, which is given
    // only the slot number and colour.
    m.creature_type = type;
    m.x = g_world_player_x;
    m.y = g_world_player_y;
    m.colour = colour;
    if (g_debug_encounter_targets.creature_encounter != nullptr) g_debug_encounter_targets.creature_encounter(slot, colour);
    // Frees the slot whatever the encounter answered; otherwise FindDebugCreatureSlot would count
    // it as busy and run out after a few duels.
    g_lair_or_monster_slots[slot].creature_type = -1;
    RefreshAdventureInterfaceLayout();
}

void RunDebugToggleWorldMagicMenu()
{
    for (;;) {
        // Rebuilt on every pass so that the ON and OFF marks show the last toggle.
        std::string text = "Toggle World Magic\n";
        for (int k = 0; k < WORLD_MAGIC_COUNT; ++k) {
            const char* name = g_adv_worldmagic_names[k] != nullptr ? g_adv_worldmagic_names[k] : "";
            text += std::string(" ") + name + " [" + ((g_world_magic_bitmap & (1 << k)) != 0 ? "ON" : "OFF") + "]\n";
        }
        const int k = menu(text);
        if (k < 0 || k >= WORLD_MAGIC_COUNT) return;
        // Bit k stands for world magic k, so k = 3 tests mask 8.
        if ((g_world_magic_bitmap & (1 << k)) != 0) {
            g_world_magic_bitmap &= ~(1 << k);
        } else {
            g_world_magic_bitmap |= 1 << k;
            // Done only when switching on; switching off leaves the town field as it is.
            Scards[k].town = 0;
        }
    }
}
