/*
 * Behaviours that act on combat: who may block whom, what happens to the creatures a card fights,
 * and abilities that depend on attacking or on damage dealt. Block and ability questions are
 * answered by changing g_event_result, while the blockers-declared event creates effect cards on
 * the creatures concerned. To find those, the code follows combat_link from one side of the fight
 * to the other, and takes g_current_player as the attacking side. Two of the cards also use their
 * amount field as a flag that carries a fact from one event to a later one.
 */
#include "cards/creatures_combat.h"

#include "cards/card_registry.h"
#include "cards/creatures_ability_frame.h"
#include "cards/enchantments_auras.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_card_state.h"
#include "duel/duel_effects.h"
#include "duel/duel_lands.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"

namespace {

// The combat_link of a creature without a link. On a blocker the link names what it blocks; on an
// attacker it names the band, and an attacker outside a band has none.
constexpr uint8_t NO_LINK = 255;
constexpr uint8_t DESTROYS_EVERY_COLOUR = 0x3f;
constexpr uint8_t DESTROYS_WALLS = 0x80;

// Subtype 0 marks a wall. The row is checked first, so a freed slot (-1) is not used as an index
// and counts as no wall.
bool is_wall(const CardInstance& instance)
{
    return card_valid_row(instance.internal_card_id) && global_cards_data[instance.internal_card_id].subtype == 0;
}

// A power or abilities query about another card inside a block question: the question's answer so far stays.
int query(int player, int card, int what)
{
    const int saved = g_event_result;
    const int value = C_get_abilities(player, card, what, -1);
    g_event_result = saved;
    return value;
}

// The block question (120): the subject is the would-be blocker, the attacker is the second card.
bool asked_as_blocker(int player, int card)
{
    return card_event_is_about(player, card) && g_attacking_card != -1;
}

// The mirror case: this card attacks and g_affected_card is the would-be blocker. The -1 test
// keeps callers from querying a slot that names no card.
bool asked_as_attacker(int player, int card)
{
    return g_attacking_card == card && g_attacking_card_controller == player && g_affected_card != -1;
}

// Protection from the colour the card's text names: the ability bit, and the auras of that colour fall off.
void colour_protection(int player, int card, int event, int color_index)
{
    if (event != EVENT_ABILITIES || !card_event_is_about(player, card)) return;
    const int color = get_sleighted_color(player, card, color_index);
    // The protection bits follow the colour numbers, so colour 1 gives the black bit itself and
    // colour 3 the bit two places higher. The range test also keeps the shift from going negative.
    if (color >= COLOR_BLACK && color <= COLOR_WHITE) g_event_result |= static_cast<int>(ABILITY_PROTECTION_BLACK) << (color - 1);
    // Destroying auras can set off further events that write g_event_result, so the abilities
    // answer is put back afterwards. Note that a mere abilities query can therefore remove cards
    // from play.
    const int result = g_event_result;
    destroy_attached_auras_of_color(player, card, color_index);
    g_event_result = result;
}

// ---- the creatures a fighter destroys ----

typedef bool (*VictimTest)(int player, int card, const CardInstance& victim, bool fighter_attacks);

void stone(int player, int card, int victim_player, int victim_card)
{
    create_legacy_effect(player, card, g_duel_generated_internal_card_id_06, victim_player, victim_card);
}

// The creatures fighting F (fp, fc) that pass the test get a Stoning effect from (player, card).
void stone_the_fought(int player, int card, int fp, int fc, VictimTest test)
{
    // The fighter and the source are passed separately because an aura is the source while the
    // creature it enchants does the fighting.
    const CardInstance& fighter = global_card_instances[fp][fc];
    const int opponent = 1 - fp;
    if (fp == g_current_player) {
        if (!(fighter.state & (STATE_ATTACKING | STATE_HAS_ATTACKED))) return;
        // Blockers carry the band's number, or the attacker's own slot when it attacks alone. A
        // lone attacker in slot 4 has link 255, so band becomes 4 and the opposing cards in play
        // with link 4 are tested.
        const int band = fighter.combat_link != NO_LINK ? fighter.combat_link : fc;
        for (int c = 0; c < g_active_cards_count[opponent]; ++c) {
            const CardInstance& victim = global_card_instances[opponent][c];
            if (victim.internal_card_id == -1 || !is_in_play(opponent, c) || victim.combat_link != band) continue;
            if (test(player, card, victim, true)) stone(player, card, opponent, c);
        }
        return;
    }
    // From here the fighter is on the defending side. Its link is about to index the opponent's
    // cards, so it must be a usable slot.
    if (fighter.combat_link == NO_LINK || fighter.combat_link >= DUEL_USABLE_SLOTS) return;
    const int attacker = fighter.combat_link;
    const CardInstance& blocked = global_card_instances[opponent][attacker];
    if (blocked.internal_card_id == -1) return;
    // An attacker without a band is the only creature this blocker fights.
    if (blocked.combat_link == NO_LINK) {
        if (test(player, card, blocked, false)) stone(player, card, opponent, attacker);
        return;
    }
    // Blocking one member of a band means fighting the whole band. If the blocker's link is 2 and
    // the attackers in slots 2 and 5 both have link 2, both are tested.
    for (int c = 0; c < g_active_cards_count[opponent]; ++c) {
        const CardInstance& victim = global_card_instances[opponent][c];
        if (!is_in_play(opponent, c) || victim.combat_link != blocked.combat_link) continue;
        if (test(player, card, victim, false)) stone(player, card, opponent, c);
    }
}

bool non_wall_creature(int, int, const CardInstance& victim, bool)
{
    return (card_instance_type(victim) & CARD_TYPE_CREATURE) && !is_wall(victim);
}

bool green_or_white_creature(int player, int card, const CardInstance& victim, bool)
{
    if (!(card_instance_type(victim) & CARD_TYPE_CREATURE)) return false;
    // The colours are read through get_sleighted_color on each call, so a changed colour word
    // changes the victims. The result is a mask of 1 << colour, and a victim sharing one bit is
    // enough.
    const int colors = (1 << get_sleighted_color(player, card, COLOR_GREEN)) | (1 << get_sleighted_color(player, card, COLOR_WHITE));
    return (victim.color & colors) != 0;
}

// Walls are spared only when the enchanted creature attacks; when it blocks, whatever it blocks
// passes.
bool aura_victim(int, int, const CardInstance& victim, bool fighter_attacks)
{
    if (!fighter_attacks) return true;
    return (card_instance_type(victim) & CARD_TYPE_CREATURE) && !is_wall(victim);
}

void ban_from_attacking(int player, int card, int victim_player, int victim_card)
{
    // The effect card ties the ban to its source, while the flag on the victim itself holds from
    // this moment.
    create_legacy_effect(player, card, g_duel_generated_internal_card_id_08, victim_player, victim_card);
    global_card_instances[victim_player][victim_card].flags |= FLAG_MAY_NOT_ATTACK;
}

}  // namespace

// An attacker of power 2 sets the answer to 1; one of power 1 leaves it as earlier cards set it.
int card_048(int player, int card, int event)
{
    if (event == EVENT_MAY_BLOCK && asked_as_blocker(player, card) &&
        query(g_attacking_card_controller, g_attacking_card, EVENT_POWER) >= 2)
        g_event_result = 1;
    return 0;
}

// Asked from the attacker's side: a blocker of power 3 or more sets the answer to 1, a weaker one
// leaves it alone.
int card_489(int player, int card, int event)
{
    if (event == EVENT_MAY_BLOCK && asked_as_attacker(player, card) &&
        query(g_affected_card_controller, g_affected_card, EVENT_POWER) >= 3)
        g_event_result = 1;
    return 0;
}

int card_490(int player, int card, int event)
{
    if (event != EVENT_MAY_BLOCK || !asked_as_attacker(player, card)) return 0;
    const CardInstance* blocker = card_instance_at(g_affected_card_controller, g_affected_card);
    // Walls leave the answer untouched, as do the flying blockers found by the query below.
    if (blocker == nullptr || is_wall(*blocker)) return 0;
    if (!(query(g_affected_card_controller, g_affected_card, EVENT_ABILITIES) & ABILITY_FLYING)) g_event_result = 1;
    return 0;
}

int card_019(int player, int card, int event)
{
    // Setting the bit again does no harm, so it is renewed on whatever event concerns this card,
    // and on each attack question whatever its subject.
    if (card_event_is_about(player, card) || event == EVENT_MAY_ATTACK)
        global_card_instances[player][card].state |= STATE_ATTACKS_WITHOUT_TAPPING;
    return 0;
}

int card_073(int player, int card, int event)
{
    // Clears flying from the answer built so far, on its controller's own turn only; on the other
    // player's turn the bit stays.
    if (event == EVENT_ABILITIES && card_event_is_about(player, card) && player == g_current_player)
        g_event_result &= ~static_cast<int>(ABILITY_FLYING);
    return 0;
}

int card_024(int player, int card, int event)
{
    colour_protection(player, card, event, COLOR_BLACK);
    return 0;
}

int card_288(int player, int card, int event)
{
    colour_protection(player, card, event, COLOR_WHITE);
    return 0;
}

// Works in two steps: damage from this card sets amount to 1, and the turn-end trigger turns that
// flag into one counter.
int card_523(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    colour_protection(player, card, event, COLOR_BLACK);
    if (event == EVENT_DEAL_DAMAGE) {
        const CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
        // Only a nonzero damage card that comes from this very card and is attached to no card
        // counts, so damage to a creature does not set the flag.
        if (damage != nullptr && damage->internal_card_id == g_damage_card_internal_card_id &&
            damage->attached_to_card == -1 && damage->source_player == player && damage->source_card == card &&
            damage->amount != 0)
            self.amount = 1;
        return 0;
    }
    // On the offer this only asks to act and answers false; the body runs when the trigger acts or
    // at the simulated end of turn.
    if (own_trigger_acts(player, card, event, TRIGGER_TURN_ENDS, self.amount == 1)) {
        add_special_counter(player, card);
        self.power_bonus = static_cast<int16_t>(self.power_bonus + 1);
        self.toughness_bonus = static_cast<int16_t>(self.toughness_bonus + 1);
        // Amount is a flag, not a total: two hits in one turn still give a single +1/+1, and
        // clearing it keeps the next trigger from adding another.
        self.amount = 0;
        self.abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
    }
    return 0;
}

int card_519(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_BLOCKERS_DECLARED || player != g_current_player || !(self.state & STATE_ATTACKING) ||
        !is_in_play(player, card))
        return 0;
    const int opponent = 1 - player;
    // One opposing card in play whose link is this slot means the attacker is blocked, and no
    // bonus is given.
    for (int c = 0; c < g_active_cards_count[opponent]; ++c)
        if (is_in_play(opponent, c) && global_card_instances[opponent][c].combat_link == card) return 0;
    const int slot = create_legacy_effect(player, card, LEGACY_EFFECT_PUMP, player, card);
    // No effect card was created, and -1 may not be used as an index below.
    if (slot == -1) return 0;
    // The +2/+0 sits on the effect card, so the creature's own bonus fields stay unchanged.
    global_card_instances[player][slot].power_bonus = 2;
    global_card_instances[player][slot].toughness_bonus = 0;
    return 0;
}

int card_329(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_IDENTITY && card_event_is_about(player, card)) self.color_destroy_mask |= DESTROYS_EVERY_COLOUR;
    // The creature is both the fighter and the source of the effects.
    if (event == EVENT_BLOCKERS_DECLARED && is_in_play(player, card)) stone_the_fought(player, card, player, card, non_wall_creature);
    return 0;
}

int card_482(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_IDENTITY && card_event_is_about(player, card)) {
        // Uses the same colours as the victim test, so the mask and the creatures really hit agree
        // after a colour word is changed.
        const int colors = (1 << get_sleighted_color(player, card, COLOR_GREEN)) | (1 << get_sleighted_color(player, card, COLOR_WHITE));
        self.color_destroy_mask = static_cast<uint8_t>(self.color_destroy_mask | colors | DESTROYS_WALLS);
    }
    if (event == EVENT_BLOCKERS_DECLARED && is_in_play(player, card))
        stone_the_fought(player, card, player, card, green_or_white_creature);
    return 0;
}

// An aura: it picks its creature at the cast, marks that creature's identity, and at the block
// declaration acts on whatever that creature fights.
int card_483(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_483");
        // Without a target the cast is cancelled.
        if (!select_target_creature_and_store(player, player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // Lowers the score of the move by 96 when the chosen target already has this attached,
        // which steers the computer towards another one.
        if (player == g_other_player && is_selected_target_already_attached(player, card)) g_ai_modifier -= 96;
        return 0;
    case EVENT_IDENTITY:
        // The mask belongs to the enchanted creature, so it is set only when the identity query is
        // about that creature, not about the aura.
        if (CardInstance* enchanted = card_attached_instance(self))
            if (card_event_is_about_attached(self)) enchanted->color_destroy_mask |= DESTROYS_EVERY_COLOUR;
        return 0;
    case EVENT_BLOCKERS_DECLARED:
        // The aura may have lost its creature by now, and the fight is followed from that
        // creature's slot.
        if (is_in_play(player, card) && card_attached_instance(self) != nullptr)
            stone_the_fought(player, card, self.attached_to_player, self.attached_to_card, aura_victim);
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    case EVENT_CAN_CAST:
    case EVENT_RESOLVE: return generic_creature_ability_aura(player, card, event, 0);
    default: return 0;
    }
}

int card_542(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // Comes before the guard below, which returns on every event but the block declaration;
    // otherwise the flag would never be cleared.
    if (event == EVENT_END_OF_TURN) self.amount = 0;
    // Acts only as a blocker, on the other player's turn, and once until the flag is cleared. The
    // link is checked here because it indexes the opponent's cards below.
    if (event != EVENT_BLOCKERS_DECLARED || player == g_current_player || self.combat_link == NO_LINK ||
        self.combat_link >= DUEL_USABLE_SLOTS || self.amount != 0 || !is_in_play(player, card))
        return 0;
    self.amount = 1;
    const int opponent = 1 - player;
    const CardInstance& attacker = global_card_instances[opponent][self.combat_link];
    if (attacker.internal_card_id == -1) return 0;
    // An attacker outside a band is banned alone; otherwise each card in play sharing its link is
    // banned, not just the one blocked.
    if (attacker.combat_link == NO_LINK) {
        ban_from_attacking(player, card, opponent, self.combat_link);
        return 0;
    }
    const uint8_t band = attacker.combat_link;
    for (int c = 0; c < g_active_cards_count[opponent]; ++c)
        if (is_in_play(opponent, c) && global_card_instances[opponent][c].combat_link == band)
            ban_from_attacking(player, card, opponent, c);
    return 0;
}

namespace {

const CardBehaviourEntry kCombatBehaviours[] = {
    {"card_048", card_048}, {"card_489", card_489}, {"card_490", card_490}, {"card_019", card_019},
    {"card_073", card_073}, {"card_024", card_024}, {"card_288", card_288}, {"card_523", card_523},
    {"card_519", card_519}, {"card_329", card_329}, {"card_482", card_482}, {"card_483", card_483},
    {"card_542", card_542},
};

}  // namespace

// A const object at namespace scope is private to its source by default; extern makes it visible
// to the registry's list.
extern const CardBehaviourFamily g_creatures_combat_behaviours =
    card_behaviour_family("creatures_combat", kCombatBehaviours);
