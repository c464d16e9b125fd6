// The screens that show the texts telling the player what the game does, in the catalogue (support/screen_catalogue.h):
// an amulet that found nothing to act on, a wizard's castle bidding the player enter under the longest wizard's
// name, and a dungeon's opening panel with the foes' starting card and the next duel's bonus over the board. Each is
// reached in the program's own code on a generated world with the shipped texts, and read by the record of drawn
// text and by OCR.
#include "catalogue_kit.h"

#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_text_files.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/name_entry.h"
#include "adventure/valdrenne.h"
#include "adventure/visitLocation.h"
#include "adventure/visit_screen.h"
#include "adventure/world_records.h"
#include "data/checked_format.h"
#include "support/screen_catalogue.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace {

using namespace catkit;

// The red amulet used on the world screen with no creature roaming: its word stands over the world's frame.
void amulet_nothing(Visit& v)
{
    for (int s = 0; s < 6; ++s) g_lair_or_monster_slots[s].creature_type = -1;
    // The frame alone: the amulet row's and the quest panel's white amulet count, drawn at one place, is the
    // world screen's own fault and its row's.
    Kit::world_behind();
    script().wait(2);
    look_and_draw_fresh(v, world_now, {g_adv_worldmagic_nothing[0]});
    script().key(kEnter);
    UseWorldAmulet(4);
}

// A wizard's castle town, the one whose wizard has the longest name when the world has it.
void castle_invite(Visit& v)
{
    int castle = -1, wizard = 0;
    size_t longest = 0;
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        const TownSlot& t = g_town_slots[i];
        if (t.kind != 4) continue;
        const int mask = GetWorldTileMagicMask(GetWorldTileType(t.tile_x, t.tile_y));
        for (int c = 1; c <= 5; ++c)
            if (mask == 1 << c && std::strlen(g_adv_wizardnames[c]) > longest) {
                longest = std::strlen(g_adv_wizardnames[c]);
                castle = i;
                wizard = c;
            }
    }
    ASSERT_GE(castle, 0) << "the generated world has a wizard's castle";
    Kit::world_behind();
    Kit::settle();
    char bidding[256];
    checked_sprintf(bidding, sizeof bidding, AdvLine(g_adv_visit, IsWizardColorFeminine(wizard) ? 10 : 11), g_adv_wizardnames[wizard]);
    look_and_draw_fresh(v, [wizard] { visit_view_now(WizardBackdropPicture(wizard)); }, {bidding});
    script().key(kEscape);  // turn back
    VisitTownSlot(castle);
}

// A dungeon whose foes begin with a card in play, entered with a card waiting to start the next duel in play.
void dungeon_intro(Visit& v)
{
    constexpr int slot = 5;
    CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
    // The longest name among the starting cards the generated world gave its places.
    const int card = longest_opening_card();
    ASSERT_GE(card, 0) << "the generated world gives some place a starting card";
    s.opening_card = global_cards_data[card].card_id;
    // A card waiting to start the next duel in play, as a lair's spirit leaves one.
    g_next_duel_card_id = FindCardIndexByCsvid(436);
    g_next_duel_life_delta = 0;
    Kit::world_behind();
    script().wait(3);
    char foes[256];
    checked_sprintf(foes, sizeof foes, AdvTextLine(g_adv_dungeon, 14), global_cards_data[card].short_name);
    look_and_draw_fresh(v, [] { DrawCastleDungeonBoard(0, 1, slot); }, {foes});
    // The foes' card line stands on the cave left of the panel, clear of the panel's frame and of the bonus line.
    const DungeonIntroLineBox box = GetDungeonIntroLineBox();
    v.within.push_back({foes, RECT{box.left, box.top, box.right, box.bottom}, "the cave left of the panel"});
    script().key(kEnter);  // the intro waits for a key
    script().wait(3);
    script().key(kEscape);  // leave the board
    RunCastleDungeonBoard(slot);
    g_next_duel_card_id = -1;
}

const std::vector<catalogue::Screen>& told_text_screens()
{
    static const std::vector<catalogue::Screen> table = {
        {"amulet_nothing", amulet_nothing},
        {"castle_invite", castle_invite},
        {"dungeon_intro_longest_card", dungeon_intro, {}, {{"The gate-wardens of Ashmere", kItalicFlavour}}},
    };
    return table;
}

class ToldTextScreens : public CatalogueScreens {};

VALDRENNE_SCREEN_CATALOGUE(ToldTextCatalogue, ToldTextScreens, "adventure", told_text_screens());

}  // namespace
