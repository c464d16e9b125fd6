/*
 * Behaviour of four cards whose effect, victim or prey is picked at random. The duel engine calls
 * each card function with an event, and the function either answers a question or acts. What is
 * decided on casting, entering play or activation waits in the card instance (amount, targets,
 * target_count) or in an attached marker effect until a later event reads it. A refused cost, a
 * cancelled choice or an illegal target is reported through the shared g_spell_fizzled, which has
 * to be tested after each charge before going on. During the computer's simulation dialogs are
 * skipped and their default answer is used. The table at the end ties the card names to the
 * functions.
 */
#include "cards/promo_random.h"

#include <algorithm>
#include <cstdio>

#include "cards/artifacts_shared.h"
#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_control.h"
#include "cards/fx_shared_expansion.h"
#include "cards/instants_shared.h"
#include "cards/utility.h"
#include "cards/utility_card_rows.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"

namespace {

constexpr int CREATURE_KIND_CODE = 7;
// Upper bound for walking a library, used together with DUEL_ZONE_ENTRIES, so the count ends even
// where no -1 entry closes the list.
constexpr int LIBRARY_SCAN_LIMIT = 500;
constexpr uint32_t HUNTER_MARK_LASTS = 0x20;
constexpr uint32_t HUNTER_MARK_PLAYER1 = 0x1000;
constexpr uint32_t HUNTER_NOT_READY = STATE_TAPPED | STATE_SUMMONING_SICK2;
// Unlike the hunter, the tapper is also barred from using its ability while it attacks.
constexpr uint32_t TAPPER_NOT_READY = STATE_TAPPED | STATE_ATTACKING | STATE_SUMMONING_SICK2;
constexpr int SOUND_HUNT = 46;
constexpr int SOUND_WILD = 48;
constexpr int SOUND_TAPPER = 51;
constexpr int SOUND_WITHER = 56;
constexpr int SOUND_WITHER_END = 55;
constexpr int SOUND_SPELL = 57;
constexpr int SOUND_MILL = 24;
constexpr int WITHER_PAUSE_MS = 3500;
constexpr int FIZZLE_PAUSE_MS = 2000;
constexpr int COIN_TOKEN_CARD_ID = 890;
constexpr int RANDOM_TOKEN_CARD_ID = 885;
constexpr int NO_COMBAT_DAMAGE_PICTURE = 88;
// Stripped from a printed power or toughness before arithmetic, so the marker bit never counts as
// part of the number.
constexpr uint32_t VARIABLE_BIT = 0x4000;

bool about_self(int player, int card)
{
    return card_event_is_about(player, card);
}

// Yields -1 for a row without a record, which equals no kind code tested here, so such a row is
// simply not a creature.
int record_kind(int row)
{
    const RawCardRecord* record = card_record_of(row);
    return record != nullptr ? record->kind_code : -1;
}

// True only for a card that exists, is in play and has none of the abilities that protect it from
// the source card. The null test comes first because the abilities are read through the pointer.
bool open_to(int player, int card, int p, int c)
{
    const CardInstance* target = card_instance_at(p, c);
    return target != nullptr && is_in_play(p, c) && !(target->abilities & get_protections_from(player, card));
}

bool creature_open_to(int player, int card, int p, int c)
{
    return open_to(player, card, p, c) && (card_type_of(p, c) & CARD_TYPE_CREATURE);
}

// In simulation no dialog opens and default_option is returned as the answer, so callers must pass
// a default that makes sense as a real choice.
int show(int player, int card, int tp, int tc, const char* text, int default_option)
{
    if (duel_in_simulation()) return default_option;
    return duel_screen()->do_dialog(player, player, card, tp, tc, text, default_option);
}

// Loading the section overwrites the shared g_text_lines, so a caller that still needs earlier
// prompt lines has to load them again afterwards.
void show_line(int player, int card, int tp, int tc, const char* section, int line)
{
    if (duel_in_simulation()) return;
    load_card_prompt(CARD_PROMPTS_FILE, section);
    char text[TEXT_LINE_BYTES + 2];
    std::snprintf(text, sizeof(text), "\n%s", g_text_lines[line]);
    show(player, card, tp, tc, text, 0);
}

// Builds the token by placing its row in the player's hand and then running the normal entry into
// play. Returns the slot, or -1 when the card id has no row or no slot could be had; nothing has
// been created in either case.
int make_token(int player, int card_id)
{
    const int row = find_internal_card_id_by_csv_id(card_id);
    if (row == -1) return -1;
    const int slot = add_card_to_hand(player, row);
    if (slot == -1) return -1;
    // Set before the entry into play, so the token already carries the flag while the entry is
    // processed.
    global_card_instances[player][slot].flags |= FLAG_NO_GRAVEYARD;
    process_card_enters_play(player, slot);
    return slot;
}

}  // namespace

// ---- the hunter ------------------------------------------------------------------------------------------------

int card_451_paired_monster(int code)
{
    // The relation works both ways: 7 gives 8 and 8 gives 7. A code in no pair, such as 9, gives
    // -1, which callers must not mistake for a kind.
    static const int kPairs[][2] = {{7, 8}, {16, 17}, {73, 74}, {86, 87}, {89, 90}, {105, 106}};
    for (const auto& pair : kPairs) {
        if (code == pair[0]) return pair[1];
        if (code == pair[1]) return pair[0];
    }
    return -1;
}

namespace {

// A kind of -1 is rejected first. Without that, a row with no subtype would match every unpaired
// code, since the pair lookup answers -1 for those as well.
bool of_kind(int row, int code)
{
    const int kind = card_subtype_code_of(row);
    return kind != -1 && (kind == code || kind == card_451_paired_monster(code));
}

// Describes to the target selector the same prey that card_451_target_available looks for: a
// creature in play, not protected from the hunter, of the code or its pair. Change the two
// together, or the ability could be offered with nothing to choose.
TargetDescription prey(int player, int card, int code)
{
    TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    d.forbidden_abilities = get_protections_from(player, card);
    d.subtype = code;
    d.special_flags = TARGET_SPECIAL_SUBTYPE_PAIRS;
    return d;
}

// Follows the hunter's source link to its marker and reads the code from there. The row of the
// linked card is checked because the slot may hold something else; in that case, or with no
// marker, the answer is 0.
int hunted_kind(const CardInstance& self)
{
    const CardInstance* marker = card_source_instance(self);
    if (marker == nullptr || marker->internal_card_id != g_duel_generated_internal_card_id_0a) return 0;
    return marker->amount;
}

}  // namespace

int card_451_target_available(int player, int card, int code)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (creature_open_to(player, card, p, c) && of_kind(global_card_instances[p][c].internal_card_id, code))
                return 1;
    return 0;
}

// Looks for the first creature at or after start, wrapping round the end of the library. With 40
// cards and start 38 the order is 38, 39, 0, 1 and so on. It returns the creature's subtype code
// and leaves its row in g_event_result; since 0 is also returned when nothing is found, only a
// g_event_result of -1 tells the two apart.
int card_451_find_library_monster(int player, int start)
{
    g_event_result = -1;
    int count = 0;
    while (count < LIBRARY_SCAN_LIMIT && count < DUEL_ZONE_ENTRIES && global_library[player][count] != -1) ++count;
    if (count == 0) return 0;
    // Keeps the index inside the library; the early return for an empty one has to come first, as
    // the upper bound would otherwise be -1.
    start = std::clamp(start, 0, count - 1);
    for (int i = 0; i < count; ++i) {
        const int row = global_library[player][(start + i) % count];
        if (record_kind(row) == CREATURE_KIND_CODE) {
            g_event_result = row;
            // A creature without a subtype reports -1, which is raised to 0 so that the result is
            // never negative.
            return std::max(0, card_subtype_code_of(row));
        }
    }
    return 0;
}

// Only the starting point is random, so a creature that follows a long run of other cards is found
// more often than one right behind another creature. An empty library passes start 0 and gets 0
// back.
int card_451_random_library_monster(int player)
{
    int count = 0;
    while (count < LIBRARY_SCAN_LIMIT && count < DUEL_ZONE_ENTRIES && global_library[player][count] != -1) ++count;
    return card_451_find_library_monster(player, count > 0 ? internal_rand(count) : 0);
}

// Stores the hunted code in a marker effect attached to the hunter, and points the hunter's source
// fields at that marker. hunted_kind depends on this link. On failure it returns -1 and leaves the
// hunter unchanged.
int create_card_451_legacy(int player, int card, int code)
{
    const int slot = create_legacy_effect(player, card, g_duel_generated_internal_card_id_0a, player, card);
    if (slot == -1) return -1;
    CardInstance& marker = global_card_instances[player][slot];
    marker.flags |= HUNTER_MARK_LASTS;
    marker.amount = code;
    if (player == 1) marker.state |= HUNTER_MARK_PLAYER1;
    CardInstance& self = global_card_instances[player][card];
    self.source_player = static_cast<uint8_t>(player);
    self.source_card = slot;
    return slot;
}

int card_451(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_RESOLVE: {
        if (!about_self(player, card)) return 0;
        // The library search writes its row into g_event_result, which the engine shares between
        // events, so the earlier value is put back afterwards.
        const int saved = g_event_result;
        const int code = card_451_random_library_monster(1 - player);
        g_event_result = saved;
        create_card_451_legacy(player, card, code);
        return 0;
    }
    case EVENT_CAN_ACTIVATE:
        if (self.state & HUNTER_NOT_READY) return 0;
        return has_mana(player, COLOR_GREEN, 2) && card_451_target_available(player, card, hunted_kind(self)) ? 1 : 0;
    case EVENT_ACTIVATE: {
        const int code = hunted_kind(self);
        // Readiness and prey are tested again before any mana is charged, so a refusal here costs
        // nothing.
        if ((self.state & HUNTER_NOT_READY) || !card_451_target_available(player, card, code)) {
            g_spell_fizzled = 1;
            return 0;
        }
        charge_mana(player, COLOR_GREEN, 2);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_451");
        int out[2] = {-1, -1};
        TargetDescription d = prey(player, card, code);
        d.whose_computer = 1 - player;
        if (!select_target_by_description(d, duel_in_simulation() ? "" : g_text_lines[0], 1, out)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // The target is recorded and the hunter tapped only after a successful choice; a cancelled
        // selection returns above and leaves it untapped.
        self.targets[0].player = out[0];
        self.targets[0].card = out[1];
        self.target_count = 1;
        self.state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        // The target is read from the instance handling this event, but the hunted kind and the
        // protections come from the card named by g_card_on_stack.
        CardInstance* source = card_instance_at(g_card_on_stack_controller, g_card_on_stack);
        const int code = source != nullptr ? hunted_kind(*source) : 0;
        const int tp = self.targets[0].player;
        const int tc = self.targets[0].card;
        // The target is validated again because the board may have changed since activation. A
        // creature that has left play or gained protection makes the ability fizzle.
        if (self.target_count > 0 && validate_target(tp, tc, nullptr, prey(g_card_on_stack_controller, g_card_on_stack, code))) {
            card_play_sound(SOUND_HUNT);
            kill_card(tp, tc, KILL_DESTROY);
        } else {
            g_spell_fizzled = 1;
        }
        if (source != nullptr) source->target_count = 0;
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// ---- the tapper ------------------------------------------------------------------------------------------------

int card_449_has_target_available(int player, int card)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (creature_open_to(player, card, p, c)) return 1;
    return 0;
}

// Taps up to count different creatures chosen at random and returns how many were tapped. It stops
// early when the candidates run out: with count 5 and three candidates it taps three.
int card_449_apply_effect(int player, int card, int count)
{
    CardTargetPair candidates[2 * DUEL_USABLE_SLOTS];
    int n = choose_card_452_targets(player, card, candidates);
    int tapped = 0;
    while (tapped < count && n > 0) {
        const int pick = internal_rand(n);
        const CardTargetPair target = candidates[pick];
        // Removes the chosen entry by moving the last one into its place, so no creature is picked
        // twice. With n at 5 and pick 1, entry 4 moves to position 1 and n becomes 4.
        candidates[pick] = candidates[n - 1];
        --n;
        tap_card_and_dispatch_event(target.player, target.card);
        ++tapped;
        // Creatures of kinds 86 and 87, one of the hunter's pairs, also receive a lasting effect
        // besides being tapped.
        const int kind = card_subtype_code_of(global_card_instances[target.player][target.card].internal_card_id);
        if (kind == 86 || kind == 87)
            create_legacy_effect(player, card, g_duel_generated_internal_card_id_0b, target.player, target.card);
    }
    return tapped;
}

int card_449(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_ANY, 2) && !(self.state & TAPPER_NOT_READY) ? 1 : 0;
    case EVENT_ACTIVATE:
        if (!card_449_has_target_available(player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        charge_mana(player, COLOR_COLORLESS, 2);
        if (g_spell_fizzled == 1) return 0;
        // The fixed cost of two is charged first, then the variable red part, whose size is taken
        // from g_x_value. It is copied to amount at once because the global is shared and may be
        // rewritten before the ability resolves.
        charge_mana(player, COLOR_RED, -1);
        if (g_spell_fizzled == 1) return 0;
        self.amount = g_x_value;
        self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = card_instance_at(g_card_on_stack_controller, g_card_on_stack);
        const int x = self.amount;
        // An X of 0 is a legal payment that taps nothing and plays no sound.
        if (x >= 1) {
            card_play_sound(SOUND_TAPPER);
            card_449_apply_effect(g_card_on_stack_controller, g_card_on_stack, x);
        }
        if (source != nullptr) source->amount = 0;
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET:
        load_recorded_action_target(1);
        load_recorded_action_code(0);
        return 0;
    default: return 0;
    }
}

// ---- the creature of twenty effects ------------------------------------------------------------------------------

namespace {

int effect_on(int sp, int sc, int row, int tp, int tc)
{
    return create_legacy_effect(sp, sc, row, tp, tc);
}

// Passes the colour through the source card's colour-word changes first, then replaces the
// creature's whole colour with that single bit. A result outside black to white leaves the
// creature as it was.
void recolour(int tp, int tc, int sp, int sc, int colour)
{
    const int c = get_sleighted_color(sp, sc, colour);
    if (c >= COLOR_BLACK && c <= COLOR_WHITE)
        global_card_instances[tp][tc].color = static_cast<uint8_t>(1 << c);
}

}  // namespace

// Carries out one of the effects 0 to 19 on the recorded target. The source is the card on the
// stack, or the card itself when the stack has no controller; protection is judged against that
// source. The recorded target is dropped at the end so that it cannot carry over to the next use.
int card_448_apply_effect(int player, int card, int effect)
{
    CardInstance& self = global_card_instances[player][card];
    const int tp = self.targets[0].player;
    const int tc = self.targets[0].card;
    const int sp = g_card_on_stack_controller >= 0 ? g_card_on_stack_controller : player;
    const int sc = g_card_on_stack_controller >= 0 ? g_card_on_stack : card;
    if (self.target_count == 0 || !creature_open_to(sp, sc, tp, tc)) {
        g_spell_fizzled = 1;
        return 0;
    }
    if (effect != 1 && effect != 13) {
        show_line(player, card, tp, tc, "CARD_448_MESSAGES", std::clamp(effect + 1, 1, 20));
        card_play_sound(SOUND_WILD);
    }
    CardInstance& target = global_card_instances[tp][tc];
    // Current values are measured before anything is applied, since several effects below are
    // computed from them and one removes the creature.
    const int power = C_get_abilities(tp, tc, EVENT_POWER, -1);
    const int toughness = C_get_abilities(tp, tc, EVENT_TOUGHNESS, -1);
    switch (effect) {
    case 0: {
        const int slot = effect_on(sp, sc, g_duel_generated_internal_card_id_0f, tp, tc);
        if (slot != -1) {
            CardInstance& fx = global_card_instances[sp][slot];
            fx.flags |= GENERIC_POWER_AND_ABILITIES;
            fx.amount = ABILITY_TRAMPLE;
            // The bonus equals the current power and so doubles it: a creature of power 3 gets +3
            // and becomes 6.
            fx.power_bonus = static_cast<int16_t>(power);
        }
        break;
    }
    case 1:
        if (power > 2) {
            show_line(player, card, tp, tc, "CARD_448_CARD_541", 2);
            g_spell_fizzled = 1;
            break;
        }
        show_line(player, card, tp, tc, "CARD_448_CARD_541", 1);
        effect_on(sp, sc, g_duel_generated_internal_card_id_02, tp, tc);
        card_play_sound(SOUND_WILD);
        break;
    // The toughness loss is capped at one less than the current toughness, so this effect alone
    // never kills. Toughness 6 loses 4, toughness 3 loses 2 and toughness 1 loses nothing.
    case 2: make_power_up(sp, sc, tp, tc, 4, -std::clamp(4, 0, std::max(0, toughness - 1))); break;
    case 3: recolour(tp, tc, sp, sc, COLOR_GREEN); break;
    case 4: recolour(tp, tc, sp, sc, COLOR_WHITE); break;
    case 5: recolour(tp, tc, sp, sc, COLOR_RED); break;
    case 10: recolour(tp, tc, sp, sc, COLOR_BLACK); break;
    case 11: recolour(tp, tc, sp, sc, COLOR_BLUE); break;
    case 6: damage_creature(tp, tc, 3, sp, sc); break;
    case 7:
    case 9: {
        const int slot = effect_on(sp, sc, g_duel_generated_internal_card_id_03, tp, tc);
        if (slot != -1) global_card_instances[sp][slot].amount = effect == 7 ? ABILITY_FLYING : ABILITY_BANDING;
        target.abilities |= ABILITY_MARK_ABILITIES;
        break;
    }
    case 8: make_power_up(sp, sc, tp, tc, 3, 3); break;
    case 12: {
        const int slot = effect_on(sp, sc, g_duel_generated_internal_card_id_0f, tp, tc);
        if (slot != -1) global_card_instances[sp][slot].flags |= GENERIC_NO_REGENERATION;
        target.abilities |= ABILITY_MARK_ABILITIES;
        break;
    }
    case 13: {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_448_CARD_316");
        char text[3 * TEXT_LINE_BYTES + 8];
        std::snprintf(text, sizeof(text), "\n%s\n %s\n %s", g_text_lines[1], g_text_lines[2], g_text_lines[3]);
        // The default is whichever option changes the present state: untap for a tapped creature,
        // tap for an untapped one. In simulation that default is what happens.
        const bool was_tapped = (target.state & STATE_TAPPED) != 0;
        if (show(player, card, tp, tc, text, was_tapped ? 1 : 0) != 0)
            target.state &= ~STATE_TAPPED;
        else
            tap_card_and_dispatch_event(tp, tc);
        card_play_sound(SOUND_WILD);
        break;
    }
    case 14: make_power_up(sp, sc, tp, tc, -2, 0); break;
    case 15: card_212_bounce_artifact(tp, tc); break;
    case 16: damage_creature(tp, tc, 1, sp, sc); break;
    case 17: {
        // Switches off the source controller's earlier overrides on this creature before adding
        // the new one, so their bonuses do not add up. It must run first, as it would also clear
        // the flag of the new effect.
        for (int c = 0; c < g_active_cards_count[sp]; ++c) {
            CardInstance& other = global_card_instances[sp][c];
            if (other.internal_card_id == g_duel_generated_iid_1b && static_cast<int>(other.attached_to_player) == tp &&
                other.attached_to_card == tc)
                other.flags &= ~OVERRIDE_ACTIVE;
        }
        const int slot = effect_on(sp, sc, g_duel_generated_iid_1b, tp, tc);
        if (slot != -1) {
            const CardData& row = global_cards_data[target.internal_card_id];
            CardInstance& fx = global_card_instances[sp][slot];
            fx.flags |= OVERRIDE_ACTIVE;
            // The bonuses cancel the printed values and leave 0/2. For a printed 5/4 they are -5
            // and -2.
            fx.power_bonus = static_cast<int16_t>(-(row.power & ~VARIABLE_BIT));
            fx.toughness_bonus = static_cast<int16_t>(2 - (row.toughness & ~VARIABLE_BIT));
        }
        target.abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
        break;
    }
    case 18:
        // The life goes to the creature's controller and uses the power measured earlier; negative
        // power counts as 0.
        gain_life(tp, std::max(0, power));
        kill_card(tp, tc, KILL_REMOVE);
        break;
    case 19:
        // Written to the creature's own bonus instead of a separate effect, so there is no effect
        // card whose removal would give the toughness back.
        target.toughness_bonus = static_cast<int16_t>(target.toughness_bonus - 1);
        target.state |= STATE_MAY_ATTACK;
        target.abilities |= ABILITY_MARK_TOUGHNESS;
        if (!duel_in_simulation()) {
            card_play_sound(SOUND_WITHER);
            duel_screen()->sleep_ms(WITHER_PAUSE_MS);
            card_play_sound(SOUND_WITHER_END);
        }
        break;
    default: show_line(player, card, tp, tc, "CARD_448_ERROR", 0); break;
    }
    if (CardInstance* source = card_instance_at(g_card_on_stack_controller, g_card_on_stack)) source->target_count = 0;
    return 0;
}

int card_448(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_GREEN, 2) && has_mana(player, COLOR_ANY, 3) ? 1 : 0;
    case EVENT_ACTIVATE: {
        // Adds the generic part to the pending charge before the green is asked for, so both are
        // paid in one call, three mana in all.
        g_mana_charge[COLOR_COLORLESS] = 1;
        charge_mana(player, COLOR_GREEN, 2);
        if (g_spell_fizzled == 1) return 0;
        // Effect and target are both rolled on activation and kept on the card, so resolution only
        // carries them out. With no candidate target_count stays 0 and resolution does nothing.
        self.amount = internal_rand(20);
        self.target_count = 0;
        CardTargetPair candidates[2 * DUEL_USABLE_SLOTS];
        const int n = choose_card_452_targets(player, card, candidates);
        if (n > 0) {
            self.targets[0] = candidates[internal_rand(n)];
            self.target_count = 1;
        }
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (self.target_count > 0) card_448_apply_effect(player, card, self.amount);
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// ---- the spell of sixteen effects -------------------------------------------------------------------------------

const int card_447_target_type_masks[16] = {4167, 67, 258, 256, 0, 64, 0, 68, 256, 3, 256, 256, 0, 0, 0, 256};

// Collects the legal targets for a mask: the low eight bits are card types, and 0x100 adds both
// players as entries with card -1. Mask 258 is 0x102, so it means type bit 2 or a player. The list
// needs room for every slot of both sides plus two.
int card_447_build_candidates(int player, int card, CardTargetPair* list, int type_mask)
{
    int n = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (open_to(player, card, p, c) && (card_type_of(p, c) & type_mask & 0xff)) list[n++] = CardTargetPair{p, c};
        if (type_mask & 0x100) list[n++] = CardTargetPair{p, -1};
    }
    return n;
}

// Runs once for each card in play. Creatures go first and their triggers are settled before the
// second test, which asks again whether the card is still in play, so an artifact creature that
// has already left is not killed a second time.
int card_447_destroy_creatures_then_artifacts_and_enchantments(int player, int card, int)
{
    if (is_in_play(player, card) && (card_type_of(player, card) & CARD_TYPE_CREATURE)) kill_card(player, card, KILL_RULE);
    regenerate_or_graveyard_triggers();
    if (is_in_play(player, card) && (card_type_of(player, card) & (CARD_TYPE_ARTIFACT | CARD_TYPE_ENCHANTMENT)))
        kill_card(player, card, KILL_RULE);
    return 0;
}

namespace {

constexpr int kMessageLine[16] = {1, 2, 4, 5, 14, 6, 13, 7, 8, 9, 15, 10, 11, 12, 16, 17};

void mill_two(int tp)
{
    for (int i = 0; i < 2; ++i) {
        // The top is read afresh each round, since removing entry 0 brings up the next card. An
        // empty library ends the loop without any penalty.
        const int top = global_library[tp][0];
        if (top == -1) break;
        // The card passes through a temporary slot because the move to the graveyard works on a
        // slot; setting its id to -1 then frees that slot.
        const int slot = add_card_to_hand(tp, top);
        if (slot == -1) break;
        remove_card_from_deck(tp, 0);
        move_card_to_graveyard(tp, slot);
        global_card_instances[tp][slot].internal_card_id = -1;
        card_play_sound(SOUND_MILL);
    }
}

}  // namespace

int card_447_apply_effect(int player, int card, int effect)
{
    const CardInstance& self = global_card_instances[player][card];
    const int tp = self.targets[0].player;
    const int tc = self.targets[0].card;
    // These are exactly the effects with mask 0 in the type table. For them the targets fields may
    // still hold an older target, so the message must not show it; keep the two lists in step.
    const bool untargeted = effect == 4 || effect == 6 || effect == 12 || effect == 13 || effect == 14;
    int line = effect >= 0 && effect < 16 ? kMessageLine[effect] : 18;
    bool untap = false;
    if (effect == 1) {
        // Tap or untap is decided before the message is shown, so that the text matches what
        // follows.
        untap = internal_rand(2) == 0;
        line = untap ? 2 : 3;
    }
    show_line(player, card, untargeted ? -1 : tp, untargeted ? -1 : tc, "CARD_447_MESSAGES", line);
    switch (effect) {
    case 0:
        if (is_in_play(tp, tc)) card_212_bounce_artifact(tp, tc);
        break;
    case 1:
        if (!is_in_play(tp, tc)) break;
        if (untap) {
            global_card_instances[tp][tc].state &= ~STATE_TAPPED;
        } else if (!(global_card_instances[tp][tc].state & STATE_TAPPED)) {
            // Clears the produced colour before the tap event, so handlers do not find the colour
            // of an earlier land.
            if (card_type_of(tp, tc) & CARD_TYPE_LAND) g_produced_mana_color = -1;
            global_card_instances[tp][tc].state |= STATE_TAPPED;
            dispatch_event(tp, tc, EVENT_TAPPED);
        }
        break;
    // A target card of -1 stands for the player, as entered by card_447_build_candidates.
    case 2:
        if (tc == -1)
            damage_player(tp, 4, player, card);
        else
            damage_creature(tp, tc, 4, player, card);
        break;
    case 3:
        for (int i = 0; i < 3; ++i) draw_card_for_player(tp);
        break;
    case 4: {
        // Borrows another card's resolution, which reads the stack controller, so that is set for
        // the call and restored. Clearing g_spell_fizzled keeps a failure inside it from ending
        // this spell.
        const int saved = g_card_on_stack_controller;
        g_card_on_stack_controller = player;
        resolve_card_446(player);
        g_card_on_stack_controller = saved;
        g_spell_fizzled = 0;
        break;
    }
    case 5: {
        if (!is_in_play(tp, tc)) break;
        const CardData& row = global_cards_data[global_card_instances[tp][tc].internal_card_id];
        // The life equals the card's total cost, so two coloured and three generic give 5. The row
        // is looked up before the kill, while the slot still names the card.
        gain_life(tp, std::clamp(row.colored_cost + static_cast<int>(row.generic_cost), 0, 99));
        kill_card(tp, tc, KILL_RULE);
        break;
    }
    case 6: {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_447_CARD_428");
        char text[3 * TEXT_LINE_BYTES + 8];
        std::snprintf(text, sizeof(text), "%s\n %s\n %s", g_text_lines[0], g_text_lines[1], g_text_lines[2]);
        // Only the active player is asked to call the coin; otherwise the call is random. A right
        // call makes a token, a wrong one deals 5 damage to the caster.
        const int call = player == g_active_player ? show(player, card, -1, -1, text, 1) : internal_rand(2);
        const int flip = coin_flip(player, global_cards_data[self.internal_card_id].short_name, 1);
        if (flip == call)
            make_token(player, COIN_TOKEN_CARD_ID);
        else
            damage_player(player, 5, player, card);
        break;
    }
    case 7:
    case 9:
        if (is_in_play(tp, tc)) kill_card(tp, tc, KILL_DESTROY);
        break;
    case 8: gain_life(tp, 3); break;
    case 10:
        if (g_duel_summary[SUMMARY_HAND + tp] > 0) discard(tp, 1, 0);
        break;
    case 11: mill_two(tp); break;
    case 12: make_token(internal_rand(2), RANDOM_TOKEN_CARD_ID); break;
    case 13: dispatch_three_arg_callback_to_cards_in_play(card_447_destroy_creatures_then_artifacts_and_enchantments, -1); break;
    case 14: {
        const int slot = create_legacy_effect(player, card, g_duel_generated_internal_card_id_0d, -1, -1);
        if (slot != -1) global_card_instances[player][slot].display_id = NO_COMBAT_DAMAGE_PICTURE;
        break;
    }
    case 15: {
        const int slot = draw_card_for_player(tp);
        // When no card was drawn there is nothing to reveal or discard.
        if (!draw_card_drew_slot(slot)) break;
        if (!duel_in_simulation() && tp == g_active_player) show_line(player, card, tp, slot, "CARD_447_CARD_343", 0);
        if (!(card_type_of(tp, slot) & CARD_TYPE_LAND)) {
            move_card_to_graveyard(tp, slot);
            global_card_instances[tp][slot].internal_card_id = -1;
            // The hand total is lowered here to match the card that left, and is never taken below
            // zero.
            if (g_duel_summary[SUMMARY_HAND + tp] > 0) --g_duel_summary[SUMMARY_HAND + tp];
            card_play_sound(SOUND_MILL);
        }
        break;
    }
    default: break;
    }
    return 0;
}

int card_447(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return player == g_active_player || has_mana(player, COLOR_ANY, 3) ? 1 : 0;
    case EVENT_CAST:
        // X is saved on the card at casting, because g_x_value is shared and may have changed by
        // the time the spell resolves.
        if (about_self(player, card)) self.amount = g_x_value;
        return 0;
    case EVENT_RESOLVE: {
        if (!about_self(player, card)) return 0;
        const int x = std::max(0, self.amount);
        // Each of the X rounds rolls its own effect, so the same one can come up more than once. A
        // roll with no legal target is lost and not repeated.
        for (int i = 0; i < x; ++i) {
            const int effect = internal_rand(16);
            const int mask = card_447_target_type_masks[effect];
            self.target_count = 0;
            if (mask != 0) {
                CardTargetPair candidates[2 * DUEL_USABLE_SLOTS + 2];
                const int n = card_447_build_candidates(player, card, candidates, mask);
                if (n == 0) {
                    if (!duel_in_simulation()) {
                        load_card_prompt(CARD_PROMPTS_FILE, "PROMPT_FIZZLE");
                        show_refusal(g_text_lines[0], FIZZLE_PAUSE_MS);
                    }
                    continue;
                }
                global_card_instances[player][card].targets[0] = candidates[internal_rand(n)];
                global_card_instances[player][card].target_count = 1;
            }
            card_447_apply_effect(player, card, effect);
            // An effect may have removed this very card. The slot is then empty, so the remaining
            // rounds and the closing steps are skipped.
            if (global_card_instances[player][card].internal_card_id == -1) return 0;
        }
        card_play_sound(SOUND_SPELL);
        global_card_instances[player][card].target_count = 0;
        kill_card(player, card, KILL_DESTROY);
        TENTATIVE_reassess_all_cards(0, 0);
        return 0;
    }
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kPromoRandomBehaviours[] = {
    {"card_447", card_447},
    {"card_448", card_448},
    {"card_449", card_449},
    {"card_451", card_451},
};

}  // namespace

// A const at namespace scope is private to its source file by default; extern makes this one
// visible to the code that gathers the families.
extern const CardBehaviourFamily g_promo_random_behaviours = card_behaviour_family("promo_random", kPromoRandomBehaviours);
