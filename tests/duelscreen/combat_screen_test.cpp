// A scripted combat on the composited duel screen at 1024x768 over a generated data folder: the human attacks
// with a band of three and a lone creature wearing an aura, the computer blocks with three creatures, and
// then a trick of the computer and the human's answer go on the stack. Two screenshots are checked by
// regions: the attack window with its frame, strip, flagstones and cards above the human's territory and the
// attack phase display in the phase bar's place; then the spell chain over it with both players' entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/palette.h"
#include "data/card_db.h"
#include "data/global_state.h"
#include "data/shared_startup.h"
#include "duel/duel_stack.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_ui_support.h"
#include "duel/duel_turn.h"
#include "duelscreen_kit.h"
#include "generated_screen_kit.h"
#include "duelscreen/duel_attack_layout.h"
#include "duelscreen/duel_attack_window.h"
#include "duelscreen/duel_card_row_window.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_spell_chain.h"
#include "video_kit.h"
#include "win32/text_record.h"
#include "win32/winbase_compat.h"

DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

const char kFamilies[] = "host,text,cards,card_palette,card_art,card_frames,card_overlays,duel_fonts,duel_combat_pictures";

bool near(SDL_Color c, COLORREF expected, int tolerance = 10)
{
    return std::abs(c.r - GetRValue(expected)) <= tolerance && std::abs(c.g - GetGValue(expected)) <= tolerance &&
           std::abs(c.b - GetBValue(expected)) <= tolerance;
}

std::string describe(SDL_Color c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

COLORREF palette_colour(int index)
{
    const RGBQUAD q = g_cardArtPalette[index];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

class CombatScreenTest : public duelkit::GeneratedScreenTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(start(kFamilies));
        main = create_main(1);
        ValdrenneShowWindow(main, SW_SHOW);
        layout_duel_child_windows(main, 1);
    }
    void TearDown() override
    {
        g_saved_player_name[0] = '\0';
        duelkit::GeneratedScreenTest::TearDown();
    }
    // The n-th row of the card table with all of `with` and none of `without` in its type.
    static int row(int with, int without, int n)
    {
        for (int r = 0; r < CARD_FIRST_EFFECT_ROW; ++r) {
            const CardData& data = global_cards_data[r];
            if ((data.type & with) == with && !(data.type & without) && data.card_id >= 0 && n-- == 0) return r;
        }
        return -1;
    }
    // An enchantment the board stacks on its host, as the territories and the notify tell one.
    static int aura_row()
    {
        for (int r = 0; r < CARD_FIRST_EFFECT_ROW; ++r) {
            const int id = global_cards_data[r].card_id;
            if (!(global_cards_data[r].type & CARD_TYPE_ENCHANTMENT) || id < 0 || id >= global_available_slots) continue;
            const RawCardRecord& record = global_raw_cards_storage[id];
            if (record.kind_code == 2 && record.subtype_code != 211) return r;
        }
        return -1;
    }
    duelshot::Picture shot(const char* name)
    {
        for (HWND window : {g_duel_windows.attack, g_duel_windows.spell_chain, g_duel_windows.attack_phase_display})
            UpdateWindow(window);
        duelshot::Picture picture = duelshot::take_picture(duelkit::VideoEnvironment::renderer());
        if (picture.width == 1024)
            vtest::save_rgba_png(vtest::artifact_dir() + "/" + name, reinterpret_cast<const uint32_t*>(picture.rgba.data()),
                                 1024, 768, 1024 * 4);
        return picture;
    }
    // Whether the composited screen shows what a card window painted near its top-left corner, the part of a
    // card that a band's next member (a third of a card to the right) or a host (a step lower) leaves in view.
    static bool card_shown(const duelshot::Picture& picture, HWND card)
    {
        RECT rect{};
        ValdrenneGetWindowRect(card, &rect);
        const int x = rect.left + 10, y = rect.top + 5;
        const COLORREF own = GetPixel(valdrenne_window_backing_dc(card), x - rect.left, y - rect.top);
        return near(picture.at(x, y), own, 2);
    }

    HWND main = nullptr;
};

TEST_F(CombatScreenTest, ABandBlockedAndATrickOnTheStack)
{
    const int bear = row(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 0), wolf = row(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 1);
    const int aura = aura_row(), trick = row(CARD_TYPE_INSTANT, 0, 0);
    ASSERT_GE(bear, 0);
    ASSERT_GE(wolf, 0);
    ASSERT_GE(aura, 0);
    ASSERT_GE(trick, 0);
    for (int slot : {1, 2, 3}) put(0, slot, bear, 0x2 | 0x4, 1);  // a band led by slot 1
    put(0, 4, wolf, 0x2 | 0x4);
    put(0, 5, aura, 0x2, 255, 0, 4);
    put(1, 7, wolf, 0x2, 1);
    put(1, 8, bear, 0x2, 1);
    put(1, 9, bear, 0x2, 4);
    for (int k = 0; k < DUEL_STACK_ENTRIES; ++k) global_stack_cards[k].player = -1;
    g_attacking_creature_count = 1;
    update_duel_selection_display(0, 24);
    notify_duel_action(nullptr, 0);

    HWND attack = g_duel_windows.attack;
    ASSERT_TRUE(IsWindowVisible(attack));
    ASSERT_EQ(attack_group_count(attack), 2);
    const duelshot::Picture combat = shot("combat_attack_window.png");
    ASSERT_EQ(combat.width, 1024);

    RECT frame{}, strip{}, client{};
    ValdrenneGetWindowRect(attack, &frame);
    ValdrenneGetWindowRect(attack_sword_shield_strip(attack), &strip);
    POINT origin{0, 0};
    ValdrenneClientToScreen(attack, &origin);
    ValdrenneGetClientRect(attack, &client);
    // The caption band right of its title, which starts at the left, and left of the close box.
    EXPECT_TRUE(near(combat.at(frame.right - 60, frame.top + 14), palette_colour(118), 12))
        << "the caption in the human's colour: " << describe(combat.at(frame.right - 60, frame.top + 14));
    EXPECT_TRUE(near(combat.at(frame.right - 3, frame.top + 200), palette_colour(80), 12))
        << "the right border band: " << describe(combat.at(frame.right - 3, frame.top + 200));
    // The flagstones between the groups: brownish, darker than the cards.
    const SDL_Color ground = combat.at(origin.x + client.right - 6, origin.y + 100);
    EXPECT_GT(ground.r, ground.b) << "flagstones, not black: " << describe(ground);
    EXPECT_GT(ground.r, 40);
    // The strip: the shield (blue) at the top in the human's turn, the sword (steel) at the bottom.
    const SDL_Color shield = combat.at(strip.left + 6 + 5 + 8, strip.top + 25 + 10 + 40);
    EXPECT_GT(shield.b, shield.r + 40) << "shield " << describe(shield);
    const SDL_Color sword = combat.at(strip.left + 6 + 5 + 15, strip.bottom - 6 - 10 - 60);
    EXPECT_GT(sword.r, 150) << "sword " << describe(sword);
    EXPECT_LT(std::abs(sword.r - sword.b), 40) << "a grey blade " << describe(sword);
    // Every card of the combat is composited where its window stands.
    int cards = 0;
    for (int g = 0; g < attack_group_count(attack); ++g) {
        const AttackGroup* group = attack_group(attack, g);
        for (int i = 0; i < group->attacker_count; ++i, ++cards)
            EXPECT_TRUE(card_shown(combat, group->attackers[i])) << "attacker " << i << " of group " << g;
        for (int i = 0; i < group->blocker_count; ++i, ++cards)
            EXPECT_TRUE(card_shown(combat, group->blockers[i])) << "blocker " << i << " of group " << g;
    }
    EXPECT_EQ(cards, 4 + 1 + 3) << "the aura travels with its host";
    // The attack phase display stands in the phase bar's place: the blockers' fast-effects row lit.
    const SDL_Color lit = combat.at(261, 768 * 125 / 760 + 8);
    EXPECT_GT(lit.r, 180) << "the lit row " << describe(lit);
    EXPECT_GT(lit.g, 140);
    const SDL_Color other = combat.at(261, 768 * 84 / 760 + 8);
    EXPECT_GT(other.b, other.r) << "an unlit row of the human's steps " << describe(other);

    // The computer answers with a trick on the human's lone attacker; the human answers on its blocker.
    put(1, 10, trick, 0x20);
    global_card_instances[1][10].target_count = 1;
    global_card_instances[1][10].targets[0] = CardTargetPair{0, 4};
    put(0, 11, trick, 0x20);
    global_card_instances[0][11].target_count = 1;
    global_card_instances[0][11].targets[0] = CardTargetPair{1, 9};
    global_stack_cards[0] = CardTargetPair{1, 10};
    global_stack_cards[1] = CardTargetPair{0, 11};
    g_stack_prompt_flags[0] = g_stack_prompt_flags[1] = 1;
    notify_duel_action(nullptr, 0);
    HWND chain = g_duel_windows.spell_chain;
    ASSERT_TRUE(IsWindowVisible(chain));
    ASSERT_EQ(spell_chain_entry_count(chain), 2);
    const duelshot::Picture stack = shot("combat_spell_chain.png");
    ASSERT_EQ(stack.width, 1024);
    RECT chain_frame{};
    ValdrenneGetWindowRect(chain, &chain_frame);
    EXPECT_TRUE(near(stack.at(chain_frame.left + 60, chain_frame.top + 14), palette_colour(55), 12))
        << "the chain's caption " << describe(stack.at(chain_frame.left + 60, chain_frame.top + 14));
    POINT chain_origin{0, 0};
    ValdrenneClientToScreen(chain, &chain_origin);
    const SDL_Color night = stack.at(chain_origin.x + 2, chain_origin.y + 150);
    EXPECT_GT(night.b, night.r) << "the starry background " << describe(night);
    const SpellChainEntry* computers = spell_chain_entry(chain, 0);
    const SpellChainEntry* humans = spell_chain_entry(chain, 1);
    for (HWND card : {computers->item, computers->targets[0], humans->item, humans->targets[0]})
        EXPECT_TRUE(card_shown(stack, card));
    RECT item{}, target{};
    ValdrenneGetWindowRect(computers->item, &item);
    ValdrenneGetWindowRect(computers->targets[0], &target);
    EXPECT_LT(item.top, target.top) << "the computer's trick above its target";
    ValdrenneGetWindowRect(humans->item, &item);
    ValdrenneGetWindowRect(humans->targets[0], &target);
    EXPECT_GT(item.top, target.top) << "the human's answer below its target";
}

TEST_F(CombatScreenTest, TheComputersAttackInItsColours)
{
    const int bear = row(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 0);
    ASSERT_GE(bear, 0);
    put(1, 2, bear, 0x2 | 0x4);
    put(1, 3, bear, 0x2 | 0x4);
    put(0, 6, bear, 0x2, 3);
    for (int k = 0; k < DUEL_STACK_ENTRIES; ++k) global_stack_cards[k].player = -1;
    std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", "Morvath-the-Pale");
    g_attacking_creature_count = 1;
    update_duel_selection_display(1, 23);
    notify_duel_action(nullptr, 0);
    HWND attack = g_duel_windows.attack;
    ASSERT_TRUE(IsWindowVisible(attack));
    const duelshot::Picture combat = shot("combat_computers_attack.png");
    ASSERT_EQ(combat.width, 1024);

    char title[100] = "";
    GetWindowTextA(attack, title, sizeof(title));
    EXPECT_NE(std::string(title).find("Morvath"), std::string::npos) << "the title names the opponent: " << title;
    EXPECT_EQ(std::string(title).find("-the-Pale"), std::string::npos) << "by his name alone: " << title;
    RECT frame{}, strip{};
    ValdrenneGetWindowRect(attack, &frame);
    ValdrenneGetWindowRect(attack_sword_shield_strip(attack), &strip);
    EXPECT_TRUE(near(combat.at(frame.right - 40, frame.top + 14), palette_colour(58), 12))
        << "the caption in the computer's colour: " << describe(combat.at(frame.right - 40, frame.top + 14));
    EXPECT_TRUE(near(combat.at(frame.right - 3, frame.top + 100), palette_colour(215), 12))
        << "the right border band: " << describe(combat.at(frame.right - 3, frame.top + 100));
    // The band along the top and under the caption: a tone of the frame's red, no pink.
    for (const POINT at : {POINT{frame.left + 30, frame.top + 2}, POINT{frame.left + 30, frame.top + 24}}) {
        const SDL_Color band = combat.at(at.x, at.y);
        EXPECT_TRUE(band.r > band.g + 40 && band.r > band.b + 40) << "the band at " << at.y - frame.top << ": "
                                                                   << describe(band);
    }
    // The computer's attackers take the top row, so the sword stands upright at the top of the strip.
    const SDL_Color sword = combat.at(strip.left + 6 + 5 + 15, strip.top + 25 + 10 + 60);
    EXPECT_GT(sword.r, 150) << "sword " << describe(sword);
    EXPECT_LT(std::abs(sword.r - sword.b), 40) << "a grey blade " << describe(sword);
    const SDL_Color shield = combat.at(strip.left + 6 + 5 + 8, strip.bottom - 6 - 10 - 128 + 40);
    EXPECT_GT(shield.b, shield.r + 40) << "shield " << describe(shield);
    const SDL_Color other = combat.at(261, 768 * 166 / 760 + 8);
    EXPECT_GT(other.r, other.b) << "an unlit row of the computer's steps " << describe(other);
    const AttackGroup* group = attack_group(attack, 0);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->blocker_count, 1);
    EXPECT_TRUE(card_shown(combat, group->blockers[0]));
}

// The computer's attack with one attacker keeps the window narrow; its caption still writes the title whole, its
// last letter before the minimise button, with the longest name of the shipped creatures.
struct TitleInk {
    std::string title;
    RECT ink{};
    int draws = 0;
};

void observe_title(const GdiDrawnText* drawn, void* user)
{
    auto* seen = static_cast<TitleInk*>(user);
    if (std::string(drawn->text, static_cast<size_t>(drawn->length)) != seen->title || drawn->ink.right <= drawn->ink.left)
        return;
    seen->ink = seen->draws++ == 0 ? drawn->ink
                                   : RECT{std::min(seen->ink.left, drawn->ink.left), std::min(seen->ink.top, drawn->ink.top),
                                          std::max(seen->ink.right, drawn->ink.right),
                                          std::max(seen->ink.bottom, drawn->ink.bottom)};
}

TEST_F(CombatScreenTest, TheComputersAttackWindowShowsItsTitleWhole)
{
    std::string longest;
    for (int type = 1; type < 400; ++type) {
        char name[50] = "";
        duel_opponent_display_name(type, name, sizeof name);
        if (char* dash = std::strchr(name, '-')) *dash = '\0';  // the title names the opponent up to a dash
        if (std::strlen(name) > longest.size()) longest = name;
    }
    ASSERT_GE(longest.size(), 12u);
    const int bear = row(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 0);
    ASSERT_GE(bear, 0);
    put(1, 2, bear, 0x2 | 0x4);
    for (int k = 0; k < DUEL_STACK_ENTRIES; ++k) global_stack_cards[k].player = -1;
    std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", longest.c_str());
    g_attacking_creature_count = 1;
    update_duel_selection_display(1, 22);
    notify_duel_action(nullptr, 0);
    HWND attack = g_duel_windows.attack;
    ASSERT_TRUE(IsWindowVisible(attack));
    TitleInk seen;
    char title[160] = "";
    GetWindowTextA(attack, title, sizeof title);
    seen.title = title;
    ASSERT_NE(seen.title.find(longest), std::string::npos) << title;
    valdrenne_set_gdi_text_observer(observe_title, &seen);
    SendMessageA(attack, WM_NCPAINT, 1, 0);
    valdrenne_set_gdi_text_observer(nullptr, nullptr);
    ASSERT_GT(seen.draws, 0) << "the caption writes \"" << seen.title << "\"";
    RECT frame{}, client{};
    ValdrenneGetWindowRect(attack, &frame);
    card_row_client_in_window(attack, &client);
    // The minimise button stands at the caption's right end, as wide as the caption is high.
    const int button_left = client.right - duel_minimise_button_size();
    EXPECT_GE(seen.ink.left, 0);
    EXPECT_LE(seen.ink.right, button_left) << "\"" << seen.title << "\" runs under the minimise button of a window "
                                           << frame.right - frame.left << " pixels wide";
}

}  // namespace
