// What each window of the duel screen holds, set against what the engine holds, at a question to the player: the
// rule the player reads the board by is that the screen shows the game as it stands when the game asks. Every
// card of a hand is in that hand's window, and nothing else is; every card in play stands in its side's territory
// (a card that rides on another, with that card's side); each card window that a player can see shows the card the
// engine has at its place, tapped as the engine has it; each hand's title counts its cards; the life and mana
// windows painted the engine's life, poison and pools; the library window painted the library's count, the
// graveyard window the graveyard's top card and its list the graveyard; the spell chain shows the stack's shown
// entries in order with their targets. The engine's side is read from its own tables, never from the screen's
// copy of them. A difference names the window, the card and the question.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/card_db.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_stack.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_graveyard_window.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_spell_chain.h"
#include "duelscreen/duel_territory_window.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace heldkit {

// The windows' own records of what they painted last, where each keeps it.
constexpr int kLifePaintedLife = 0, kLifePaintedPoison = 4;
constexpr int kLibraryPaintedCount = 0;
constexpr int kGraveyardPaintedTop = 0;
constexpr int kManaPaintedPools = 0;  // pointer to the seven amounts

using Pair = std::pair<int, int>;

inline const char* side_name(int player)
{
    return player == 0 ? "the player's" : "the computer's";
}

inline int engine_card_id(int player, int card)
{
    const int row = global_card_instances[player][card].internal_card_id;
    return row >= 0 && row < CARD_TABLE_ROWS ? global_cards_data[row].card_id : -1;
}

// "1/4 Grove Dryad (card 142)": the place and what the engine holds there.
inline std::string card_name(int player, int card)
{
    char text[160];
    if (player < 0 || player > 1 || card < 0 || card >= DUEL_INSTANCE_SLOTS) {
        std::snprintf(text, sizeof text, "%d/%d", player, card);
        return text;
    }
    const int row = global_card_instances[player][card].internal_card_id;
    if (row < 0 || row >= CARD_TABLE_ROWS)
        std::snprintf(text, sizeof text, "%d/%d (an empty slot)", player, card);
    else
        std::snprintf(text, sizeof text, "%d/%d %s (card %d)", player, card, global_cards_data[row].short_name,
                      global_cards_data[row].card_id);
    return text;
}

// ---- the engine's side --------------------------------------------------------------------------------------------

// A record the screen never shows as a card of a hand or a territory: the stack's stand-in for an ability (the
// spell chain shows it), an invisible effect while the option to show them is off, a damage card with no damage.
inline bool never_a_zone_card(const CardInstance& i)
{
    if (i.internal_card_id == g_stack_proxy_internal_card_id) return true;
    if ((i.flags & FLAG_HIDDEN_EFFECT) && g_duel_interface_options.show_invisible_effect_cards == 0) return true;
    return i.internal_card_id == g_damage_card_internal_card_id && i.amount == 0;
}

// A card stands on the card it is attached to when it is a pseudo-card or an enchantment of the kind that goes on a
// host; it is shown on the side of the bottom host.
inline bool rides_on_host(int player, int card)
{
    const CardInstance& i = global_card_instances[player][card];
    if (i.attached_to_player == 255 || i.attached_to_card == -1) return false;
    const int id = engine_card_id(player, card);
    if (id >= g_damage_display_internal_card_id) return true;
    if (id < 0 || id >= CARD_DB_MAX_RECORDS) return false;
    return global_raw_cards_storage[id].kind_code == 2 && global_raw_cards_storage[id].subtype_code != 211;
}

inline int shown_side(int player, int card)
{
    for (int steps = 0; steps < 2 * DUEL_INSTANCE_SLOTS && rides_on_host(player, card); ++steps) {
        const CardInstance& i = global_card_instances[player][card];
        const int host_player = static_cast<int8_t>(i.attached_to_player), host_card = i.attached_to_card;
        if (host_player < 0 || host_player > 1 || host_card < 0 || host_card >= DUEL_INSTANCE_SLOTS) break;
        player = host_player;
        card = host_card;
    }
    return player;
}

struct EngineZones {
    std::set<Pair> hand[2], territory[2];
};

inline EngineZones engine_zones()
{
    EngineZones z;
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
            const CardInstance& i = global_card_instances[p][c];
            if (i.internal_card_id == -1 || never_a_zone_card(i)) continue;
            // A card about to be drawn is a card back in the hand, never in play.
            const bool in_play = (i.state & STATE_IN_PLAY) && engine_card_id(p, c) != g_card_back_display_internal_card_id;
            if (in_play)
                z.territory[shown_side(p, c)].insert({p, c});
            else if (!(i.state & STATE_ON_STACK))
                z.hand[p].insert({p, c});
        }
    return z;
}

// ---- the screen's side ------------------------------------------------------------------------------------------

inline Pair pair_of(HWND card_window)
{
    int pair[2] = {-1, -1};
    card_window_pair(card_window, pair);
    return {pair[0], pair[1]};
}

// A window the player can see: it and every parent shown, with some area.
inline bool seen(HWND window)
{
    if (window == nullptr || !IsWindowVisible(window)) return false;
    RECT r{};
    ValdrenneGetWindowRect(window, &r);
    return r.right > r.left && r.bottom > r.top;
}

struct Report {
    std::string question;
    std::vector<std::string> differences;
    void add(const std::string& window, const std::string& what)
    {
        differences.push_back(question + ": " + window + ": " + what);
    }
};

// A card window shows the engine's card at its place: its card id, and once painted where it can be seen, the record
// it painted holds that card, tapped as the engine has it.
inline void check_card_window(Report& r, const std::string& where, HWND window)
{
    const Pair at = pair_of(window);
    if (at.first < 0 || at.first > 1 || at.second < 0 || at.second >= DUEL_INSTANCE_SLOTS) return;
    const int shown_id = static_cast<int>(SendMessageA(window, CARD_MSG_CARD_ID, 0, 0));
    const int held_id = engine_card_id(at.first, at.second);
    if (shown_id != held_id) {
        r.add(where, card_name(at.first, at.second) + " is shown as card " + std::to_string(shown_id));
        return;
    }
    if (!seen(window)) return;
    const auto* painted = reinterpret_cast<const CardInstance*>(ValdrenneGetWindowLongPtrA(window, CARD_WINDOW_SNAPSHOT));
    if (painted == nullptr) return;
    const CardInstance& held = global_card_instances[at.first][at.second];
    if (painted->internal_card_id != held.internal_card_id) {
        r.add(where, card_name(at.first, at.second) + " was last painted as row " +
                         std::to_string(painted->internal_card_id));
        return;
    }
    if ((painted->state & STATE_TAPPED) != (held.state & STATE_TAPPED))
        r.add(where, card_name(at.first, at.second) + ((held.state & STATE_TAPPED) ? " is tapped but painted untapped"
                                                                                    : " is untapped but painted tapped"));
}

inline void check_zone(Report& r, const std::string& name, const std::vector<HWND>& windows, const std::set<Pair>& held)
{
    std::map<Pair, int> shown;
    for (HWND w : windows) {
        const Pair at = pair_of(w);
        if (++shown[at] == 2) r.add(name, card_name(at.first, at.second) + " is shown twice");
        if (!held.count(at)) r.add(name, card_name(at.first, at.second) + " is shown but not held there");
        check_card_window(r, name, w);
    }
    for (const Pair& at : held)
        if (!shown.count(at)) r.add(name, card_name(at.first, at.second) + " is held there but not shown");
}

inline void check_hands(Report& r, const EngineZones& z)
{
    for (int p = 0; p < 2; ++p) {
        HWND hand = g_duel_windows.hand[p];
        const std::string name = std::string(side_name(p)) + " hand window";
        if (hand == nullptr) continue;
        HWND windows[HAND_MAX_CARDS];
        const int n = hand_card_windows(hand, windows, HAND_MAX_CARDS);
        check_zone(r, name, std::vector<HWND>(windows, windows + n), z.hand[p]);
        char title[128] = "";
        GetWindowTextA(hand, title, sizeof title);
        const char* open = std::strrchr(title, '(');
        const int counted = open != nullptr ? std::atoi(open + 1) : -1;
        if (counted != static_cast<int>(z.hand[p].size()))
            r.add(name, std::string("its title reads \"") + title + "\" for " + std::to_string(z.hand[p].size()) +
                            " cards held");
    }
}

inline void check_territories(Report& r, const EngineZones& z)
{
    for (int p = 0; p < 2; ++p) {
        HWND territory = g_duel_windows.territory[p];
        if (territory == nullptr) continue;
        HWND windows[TERRITORY_MAX_CARDS];
        const int n = territory_card_windows(territory, windows, TERRITORY_MAX_CARDS);
        check_zone(r, std::string(side_name(p)) + " territory", std::vector<HWND>(windows, windows + n), z.territory[p]);
    }
}

// The combat window's cards are copies of territory cards: each one seen shows its card as the engine holds it.
inline BOOL collect_card_windows(HWND window, LPARAM value)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "TOLVAGAME_CardClass") == 0) reinterpret_cast<std::vector<HWND>*>(value)->push_back(window);
    return TRUE;
}

inline void check_attack_window(Report& r)
{
    if (!seen(g_duel_windows.attack)) return;
    std::vector<HWND> windows;
    EnumChildWindows(g_duel_windows.attack, collect_card_windows, reinterpret_cast<LPARAM>(&windows));
    for (HWND w : windows) check_card_window(r, "the combat window", w);
}

inline int engine_list_count(const ZoneList& list)
{
    int n = 0;
    while (n < DUEL_ZONE_ENTRIES && list[n] != -1) ++n;
    return n;
}

// A pile window a player can see painted what the engine holds. One that is hidden shows nothing (a question that
// lets a player be chosen shows that player's face in place of the life, mana, library and graveyard windows): what
// it painted last is read again only once it is seen, and repainted then if the engine changed meanwhile.
inline void check_piles(Report& r)
{
    for (int p = 0; p < 2; ++p) {
        const std::string side = side_name(p);
        if (HWND life = g_duel_windows.life[p]; seen(life)) {
            const int painted = GetWindowLongA(life, kLifePaintedLife);
            if (painted != g_life[p])
                r.add(side + " life window",
                      "painted " + std::to_string(painted) + " for a life of " + std::to_string(g_life[p]));
            const int poison = GetWindowLongA(life, kLifePaintedPoison);
            if (poison != g_poison_counters[p])
                r.add(side + " life window", "painted " + std::to_string(poison) + " poison for " +
                                                 std::to_string(g_poison_counters[p]));
        }
        if (HWND mana = g_duel_windows.mana[p]; seen(mana)) {
            const auto* painted = reinterpret_cast<const int*>(ValdrenneGetWindowLongPtrA(mana, kManaPaintedPools));
            for (int k = 0; painted != nullptr && k < 7; ++k)
                if (painted[k] != g_raw_mana_available[p][k])
                    r.add(side + " mana window", "painted " + std::to_string(painted[k]) + " of mana kind " +
                                                     std::to_string(k) + " for the " +
                                                     std::to_string(g_raw_mana_available[p][k]) + " in the pool");
        }
        if (HWND library = g_duel_windows.library[p]; seen(library)) {
            const int painted = GetWindowLongA(library, kLibraryPaintedCount);
            const int held = engine_list_count(global_library[p]);
            if (painted != held)
                r.add(side + " library window",
                      "painted " + std::to_string(painted) + " cards for " + std::to_string(held));
        }
        if (HWND graveyard = g_duel_windows.graveyard[p]) {
            const int n = engine_list_count(global_graveyard_slots[p]);
            const int top = n > 0 ? CardIDFromType(global_graveyard_slots[p][n - 1]) : -1;
            const int painted = GetWindowLongA(graveyard, kGraveyardPaintedTop);
            if (seen(graveyard) && painted != top)
                r.add(side + " graveyard window", "painted card " + std::to_string(painted) + " on top for card " +
                                                      std::to_string(top));
            // The list the window opens is the screen's copy, which every question brings up to date.
            int32_t listed[DUEL_ZONE_ENTRIES];
            const int count = copy_cached_graveyard_cards_and_get_count(listed, p);
            bool same = count == n;
            for (int k = 0; same && k < n; ++k) same = listed[k] == CardIDFromType(global_graveyard_slots[p][k]);
            if (!same)
                r.add(side + " graveyard window", "lists " + std::to_string(count) + " cards for the " + std::to_string(n) +
                                                      " of the graveyard, or in another order");
        }
    }
}

inline void check_spell_chain(Report& r)
{
    std::vector<const CardTargetPair*> held;
    for (int k = 0; k < DUEL_STACK_ENTRIES && global_stack_cards[k].player != -1; ++k)
        if (g_stack_prompt_flags[k] != 0) held.push_back(&global_stack_cards[k]);
    HWND chain = g_duel_windows.spell_chain;
    const int n = chain != nullptr ? spell_chain_entry_count(chain) : 0;
    if (n != static_cast<int>(held.size())) {
        std::string what = "shows " + std::to_string(n) + " entries for the stack's " + std::to_string(held.size()) + ":";
        for (const CardTargetPair* e : held) what += " " + card_name(e->player, e->card) + ";";
        r.add("the spell chain", what);
        return;
    }
    for (int k = 0; k < n; ++k) {
        const SpellChainEntry* entry = spell_chain_entry(chain, k);
        const Pair source{held[k]->player, held[k]->card};
        if (entry == nullptr || pair_of(entry->item) != source) {
            r.add("the spell chain", "entry " + std::to_string(k) + " is not " + card_name(source.first, source.second));
            continue;
        }
        check_card_window(r, "the spell chain", entry->item);
        const CardInstance& s = global_card_instances[source.first][source.second];
        int targets = static_cast<int8_t>(s.target_count);
        if (targets < 0) targets = 0;
        if (targets > SPELL_CHAIN_TARGETS) targets = SPELL_CHAIN_TARGETS;
        if (entry->target_count != targets) {
            r.add("the spell chain", card_name(source.first, source.second) + " shows " +
                                         std::to_string(entry->target_count) + " targets for " + std::to_string(targets));
            continue;
        }
        for (int t = 0; t < targets; ++t)
            if (pair_of(entry->targets[t]) != Pair{s.targets[t].player, s.targets[t].card})
                r.add("the spell chain", card_name(source.first, source.second) + " shows target " +
                                             std::to_string(t) + " as " + card_name(pair_of(entry->targets[t]).first,
                                                                                    pair_of(entry->targets[t]).second));
    }
}

// Every difference between the screen and the engine, each line naming the question, the window and the card.
inline std::vector<std::string> differences(const std::string& question)
{
    Report r{question, {}};
    const EngineZones z = engine_zones();
    check_hands(r, z);
    check_territories(r, z);
    check_attack_window(r);
    check_piles(r);
    check_spell_chain(r);
    return r.differences;
}

}  // namespace heldkit
