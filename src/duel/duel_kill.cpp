/*
 * Takes cards out of play in two stages. kill_card marks the death and either completes it at once
 * through process_killed_card or leaves the card waiting in play with a pending trigger code.
 * regenerate_or_graveyard_triggers then gives the waiting cards their regeneration window and
 * offers the graveyard triggers, during which process_killed_card is the handler that finishes
 * them. The stages share the card's dying flag, kill mode and pending trigger code, and
 * pending_killed_card_handler tells that some death is waiting. Completing a death also clears the
 * card's attachments, which can start further deaths, so these routines call each other
 * recursively.
 */
#include "duel/duel_kill.h"

#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_play_observer.h"
#include "duel/duel_queries.h"
#include "duel/duel_responses.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_texts.h"

PendingKilledCardHandler pending_killed_card_handler = nullptr;

namespace {

constexpr int ATTACHMENT_MEMORY = 301;

// Guards the card table lookups: a row outside the table is treated as type 0, which makes
// kill_card complete the death at once.
bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

// Raises the trigger for the current player, then for the other, with the card as cause and the event
// context and the previous cause put back afterwards.
void raise_for_both_with_cause(int player, int card, int trigger_code)
{
    dispatch_trigger_with_cause(trigger_code, player, card, g_current_player, true, 0);
}

// Offers the to-graveyard trigger to both players; the outermost offer's end is counted. The depth is let go of
// however the offer is left (the duel's exit passes through it).
void offer_to_graveyard_trigger()
{
    // Shared by nested offers. The destructor lowers it even when an exception leaves the offer; a
    // depth left too high would keep every later offer from being counted.
    static int depth = 0;
    struct Offer {
        Offer() { ++depth; }
        ~Offer() { --depth; }
    } offer;
    dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_TO_GRAVEYARD,
                                                           duel_trigger_name_text(TRIGGER_TO_GRAVEYARD), 0);
    // An offer started inside another sees depth 2 here and is not counted; the outer one sees 1
    // and moves the counter once for both.
    if (depth == 1) ++g_to_graveyard_offers_ended;
}

}  // namespace

void kill_card(int player, int card, int mode)
{
    if (player == -1 || card == -1) return;
    if (!duel_valid_card(player, card)) return;
    CardInstance& instance = global_card_instances[player][card];
    // A death can raise triggers that try to kill the same card again. The flag, set before any of
    // them run, turns those calls away until a card is kept in play and process_killed_card clears
    // it.
    if (instance.flags & FLAG_DYING) return;
    instance.flags |= FLAG_DYING;
    if (instance.internal_card_id == -1) return;
    // A card that is not in play, such as one in hand or on the stack, has no regeneration window
    // to wait for, so its mode becomes a sacrifice whatever the caller asked.
    if (!(instance.state & STATE_IN_PLAY)) mode = KILL_SACRIFICE;
    instance.kill_mode = static_cast<uint8_t>(mode);
    const uint8_t type = valid_row(instance.internal_card_id) ? global_cards_data[instance.internal_card_id].type : 0;
    // Waiting is only for lands, creatures and artifacts killed in the remaining modes. A plain
    // enchantment has none of those type bits and leaves at once, while an enchantment that is
    // also a creature waits.
    const bool at_once = (instance.flags & FLAG_LEAVE_WITHOUT_TRACE) || mode == KILL_SACRIFICE ||
                         mode == KILL_REMOVE || type == CARD_TYPE_EFFECT ||
                         !(type & (CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT));
    if (at_once) {
        process_killed_card(player, card, 0);
        return;
    }
    instance.state |= STATE_IN_PLAY;
    // The card stays in its slot with this code until the graveyard-order trigger is offered; the
    // handler set next is what makes regenerate_or_graveyard_triggers do any work.
    instance.pending_trigger_code = TRIGGER_GRAVEYARD_ORDER;
    pending_killed_card_handler = process_killed_card;
}

// Completes the death in a fixed order: the event that may still save the card, the zone it goes
// to, the leaves-play trigger, the summary, and last the freeing of the slot and its attachments.
// The card's row must stay in the slot until the triggers are done, since they are raised with
// this card as their cause.
void process_killed_card(int player, int card, int)
{
    if (!duel_valid_card(player, card)) return;
    CardInstance& instance = global_card_instances[player][card];
    const int mode = instance.kill_mode;
    // Mode 0 means no death is pending, so a second call for a finished or regenerated card does
    // nothing.
    if (mode == 0) return;
    const int iid = instance.internal_card_id;
    const uint8_t type = valid_row(iid) ? global_cards_data[iid].type : 0;
    const bool without_trace = (instance.flags & FLAG_LEAVE_WITHOUT_TRACE) != 0;

    // A card that leaves without trace skips the event and the zones, so nothing can keep it in
    // play, but the leaves-play trigger, the summary and the clean-up below still apply.
    if (!without_trace) {
        if (mode != KILL_REMOVE && (type & CARD_TYPE_CREATURE) && !(instance.state & STATE_ON_STACK))
            ++g_duel_summary[SUMMARY_CREATURES_DIED];
        bool skip_zones = false;
        if (type & 0xC7) {
            // The dispatch may run inside another event, so the caller's event context is saved
            // here. Both ways out of this block must pop it.
            push_affected_card_stack();
            // Cleared first so that a result left by an earlier event cannot pass for a card
            // keeping this one in play.
            g_event_result = 0;
            g_affected_card_controller = player;
            g_affected_card = card;
            g_attacking_card_controller = 1 - player;
            g_attacking_card = -1;
            const int kept = dispatch_event(player, card, EVENT_LEAVES_PLAY);
            if (kept > 0) {
                // A card kept it (regeneration): it stays in play and can die again later. It no longer
                // waits for the graveyard pass either, or the next pass would finish the death it escaped.
                CardInstance& kept_card = global_card_instances[player][card];
                kept_card.flags &= ~FLAG_DYING;
                kept_card.kill_mode = 0;
                if (kept_card.pending_trigger_code == TRIGGER_GRAVEYARD_ORDER) kept_card.pending_trigger_code = 0;
                pop_affected_card_stack();
                return;
            }
            pop_affected_card_stack();
            if (type & CARD_TYPE_EFFECT) skip_zones = true;
        }
        CardInstance& dying = global_card_instances[player][card];
        // The no-graveyard flag bars the exile zone as well as the graveyard.
        if (!skip_zones && !(dying.flags & FLAG_NO_GRAVEYARD)) {
            // The zones belong to the owner, who need not be the player controlling the card. The
            // base id is stored, so a card that had become something else arrives as the card it
            // was created as.
            const int owner = card_owner(dying);
            const int base = dying.base_internal_card_id;
            const uint8_t base_type = valid_row(base) ? global_cards_data[base].type : 0;
            if (mode == KILL_REMOVE) {
                // The simulation runs this same routine for the lines it tries, so sounds are held
                // back there.
                if (!duel_in_simulation() && (base_type & CARD_TYPE_CREATURE)) duel_screen()->play_sound_effect(23);
                if (valid_row(base)) {
                    // The card takes the first empty entry; if none is empty, nothing is written.
                    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i)
                        if (global_exile[owner][i] == -1) {
                            global_exile[owner][i] = base;
                            break;
                        }
                }
            } else {
                if (!duel_in_simulation() && mode != KILL_SACRIFICE) {
                    if (base_type & CARD_TYPE_CREATURE)
                        duel_screen()->play_sound_effect(25);
                    else if (!(base_type & (CARD_TYPE_SORCERY | CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT)))
                        duel_screen()->play_sound_effect(1);
                }
                if (valid_row(base)) {
                    g_graveyard_card_types[owner] |= base_type;
                    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i)
                        if (global_graveyard_slots[owner][i] == -1) {
                            global_graveyard_slots[owner][i] = base;
                            break;
                        }
                }
                // A sacrifice does not wait for the graveyard pass, which makes this offer for the
                // deaths it handles, so it is made here.
                if (mode == KILL_SACRIFICE) offer_to_graveyard_trigger();
            }
        }
    }

    duel_note_play(DuelPlay::LeftPlay, player, card);
    // Leaving play.
    if (type & (CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT))
        raise_for_both_with_cause(player, card, TRIGGER_LEAVES_PLAY);
    // The summary counts cards in play and on the stack; a card killed from the hand was never in them.
    if (global_card_instances[player][card].state & (STATE_IN_PLAY | STATE_ON_STACK)) {
        if (type & CARD_TYPE_CREATURE) --g_duel_summary[SUMMARY_CREATURES + player];
        if (type & CARD_TYPE_ARTIFACT) --g_duel_summary[SUMMARY_ARTIFACTS + player];
        if (type & CARD_TYPE_ENCHANTMENT) --g_duel_summary[SUMMARY_ENCHANTMENTS + player];
    }

    CardInstance& gone = global_card_instances[player][card];
    // This frees the slot. The base id is left in place, and the land tests in duel_lands.cpp fall
    // back on it for a freed slot.
    gone.internal_card_id = -1;
    gone.kill_mode = 0;
    gone.pending_trigger_code = 0;
    if (!duel_in_simulation()) duel_screen()->request_duel_display_refresh_if_human(player, card, 7, 2);
    clear_card_attachments(player, card);
    // Uses the type read at the start, because the slot no longer has a row to look it up by.
    if (type & (CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT))
        reassess_all_cards_and_mana();
}

void regenerate_or_graveyard_triggers()
{
    // With no death waiting the call costs nothing. The in-progress flag turns away calls made
    // from the responses and triggers below, so one pass cannot start inside another.
    if (pending_killed_card_handler == nullptr || g_regenerate_or_graveyard_triggers_in_progress) return;
    // The turn bit is set only around the response offer, which marks it as the regeneration
    // window; it must be gone before the graveyard triggers are offered.
    g_land_can_be_played |= TURN_REGENERATION_WINDOW;
    g_regenerate_or_graveyard_triggers_in_progress = 1;
    allow_response(-2, g_current_phase, duel_regeneration_prompt_text(), 112);
    g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
    dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_GRAVEYARD_ORDER,
                                                           duel_trigger_name_text(TRIGGER_GRAVEYARD_ORDER), 0);
    offer_to_graveyard_trigger();
    // A destruction that the pass itself started (a card leaving took another with it) waits for the next pass.
    pending_killed_card_handler = nullptr;
    // The handler is cleared and then set again only if some card still waits. For example, if a
    // creature's death makes another permanent start dying during the pass, that one is found here
    // and the next call handles it.
    for (int p = 0; p < DUEL_PLAYERS && pending_killed_card_handler == nullptr; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& waiting = global_card_instances[p][c];
            if (waiting.internal_card_id != -1 && waiting.kill_mode != 0 &&
                waiting.pending_trigger_code == TRIGGER_GRAVEYARD_ORDER) {
                pending_killed_card_handler = process_killed_card;
                break;
            }
        }
    g_regenerate_or_graveyard_triggers_in_progress = 0;
    TENTATIVE_reassess_all_cards(0, 255);
}

// Works in two steps: it walks both players' cards, detaching or noting what is attached, then
// kills the noted ones. Killing during the walk would change the table being walked, since each
// kill can complete at once and come back here for its own attachments.
void clear_card_attachments(int player, int card)
{
    if (!duel_valid_card(player, card)) return;
    CardTargetPair remembered[ATTACHMENT_MEMORY];
    int count = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (p == player && c == card) continue;
            CardInstance& attached = global_card_instances[p][c];
            if (!is_in_play(p, c)) continue;
            if (attached.attached_to_player != player || attached.attached_to_card != card) continue;
            const uint8_t type =
                valid_row(attached.internal_card_id) ? global_cards_data[attached.internal_card_id].type : 0;
            // Permanents that can exist on their own stay in play unattached, marked by player 255
            // and card -1. Anything else attached is killed.
            if (type & (CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT)) {
                attached.attached_to_player = 255;
                attached.attached_to_card = -1;
            } else if (count < ATTACHMENT_MEMORY) {
                remembered[count].player = p;
                remembered[count].card = c;
                ++count;
            }
        }
    // Last found dies first: attachments in slots 4 and 9 of one player go as 9, then 4. If an
    // earlier kill already took one of them, its dying flag makes kill_card return at once.
    for (int i = count - 1; i >= 0; --i) {
        const int p = remembered[i].player;
        const int c = remembered[i].card;
        kill_card(p, c, is_in_play(p, c) ? KILL_RULE : KILL_SACRIFICE);
    }
    CardInstance& instance = global_card_instances[player][card];
    instance.damage = 0;
    instance.power_bonus = 0;
    instance.toughness_bonus = 0;
    instance.combat_link = 255;
}

// The visited card is moved only if both its attachment fields name the caller; it then hangs on
// whatever the caller's own source fields name. The answer is 0 in either case.
int reattach_if_attached_to_source(int player, int card, int visited_player, int visited_card, int)
{
    if (!duel_valid_card(player, card) || !duel_valid_card(visited_player, visited_card)) return 0;
    CardInstance& visited = global_card_instances[visited_player][visited_card];
    if (visited.attached_to_player == player && visited.attached_to_card == card) {
        const CardInstance& caller = global_card_instances[player][card];
        visited.attached_to_player = caller.source_player;
        visited.attached_to_card = caller.source_card;
    }
    return 0;
}
