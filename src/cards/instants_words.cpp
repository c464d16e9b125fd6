/*
 * Runs two interrupts that swap one word for another on a chosen card, through one event handler
 * driven by a small record of what differs between them. Casting fixes the target and packs the
 * chosen pair of words into the spell's amount; resolving unpacks the pair and writes it into the
 * target's replacement table. The pair comes from a dialog for the person at the screen in real
 * play, and from computer_change otherwise. Between the two events scratch2 keeps the target's
 * base card id, so that resolving can tell whether the slot still holds the same card.
 */
#include "cards/instants_words.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/instants_shared_spells.h"
#include "data/card_db.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "duel/duel_lands.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_texts.h"

namespace {

constexpr int SOUND_WORD_CHANGED = 40;
// Draws of a word index the computer makes before it takes the first fitting one in order: its word sets
// always hold a fitting word, so the bound only keeps a damaged set from stopping the duel.
constexpr int WORD_DRAWS = 64;

// Holds what differs between the two cards, so that word_changer and its helpers are written once
// and take the kind as a parameter.
struct WordKind {
    const char* section;   // the card's prompt section
    const char* words;     // the UI strings section of the words
    uint32_t change_bit;   // the target's flags-word bit
    int dialog_kind;       // choose_card_332_colors: 1 land words, 0 colour words
    bool land_words;
};
const WordKind kLandWords = {"CARD_332", "LANDWORDS", FLAG_LAND_WORDS_CHANGED, 1, true};
const WordKind kColorWords = {"CARD_333", "COLORWORDS", FLAG_COLOR_WORDS_CHANGED, 0, false};

void replace_words(uint8_t* table, int from, int to)
{
    if (from < 1 || from > 5 || to < 1 || to > 5) return;
    // An entry is 0 while its word is unreplaced. On an empty table, 1 to 3 finds no entry reading
    // 1 and sets table[1] = 3; a later 3 to 5 turns table[1] into 5 and sets table[3] = 5. A
    // further 1 to 2 then changes nothing: no entry reads 1 and table[1] is already in use.
    for (int i = 1; i <= 5; ++i)
        if (table[i] == from) table[i] = static_cast<uint8_t>(to);
    if (table[from] == 0) table[from] = static_cast<uint8_t>(to);
}

// The words of the kind that can be changed on the card (bit 1 << index 1-5) by its card record.
int record_words(const CardInstance& target, const WordKind& kind)
{
    // The row must be valid before it indexes global_cards_data, and the card id must fit both the
    // available slots and the storage limit before the raw record is read. A failure gives the
    // empty set, which computer_change takes as nothing to change.
    if (!card_valid_row(target.internal_card_id)) return 0;
    const int card_id = global_cards_data[target.internal_card_id].card_id;
    if (card_id < 0 || card_id >= global_available_slots || card_id >= CARD_DB_MAX_RECORDS) return 0;
    const RawCardRecord& record = global_raw_cards_storage[card_id];
    // The mask keeps bits 1 to 5, the word indexes: 0x0d becomes 0x0c, which stands for words 2
    // and 3.
    return static_cast<int>(kind.land_words ? record.color_mask_b : record.color_mask_a) & 0x3e;
}

int word_now(int player, int card, int index, const WordKind& kind)
{
    return kind.land_words ? get_hacked_color(player, card, index) : get_sleighted_color(player, card, index);
}

// The computer's change: a word of the set and another word; recorded in its simulation, replayed in real
// play. 0 when the card has no word of the kind.
int computer_change(int player, int card, const WordKind& kind)
{
    const CardInstance& self = global_card_instances[player][card];
    const CardTargetPair target = self.targets[0];
    const CardInstance* changed = card_instance_at(target.player, target.card);
    if (changed == nullptr) return 0;
    int set = record_words(*changed, kind);
    if (set == 0) return 0;
    // The record still shows the printed words after a change, so a changed card is judged by what
    // its lowest printed word reads now. With set 0x0c the lowest is 2; if word 2 now reads 5, the
    // set becomes 0x20. The loop ends because set is not empty here.
    if (changed->flags & kind.change_bit) {
        int lowest = 1;
        while (!(set & (1 << lowest))) ++lowest;
        set = 1 << word_now(target.player, target.card, lowest, kind);
        if (!(set & 0x3e)) return 0;
    }
    int from = 0;
    for (int draw = 0; draw < WORD_DRAWS && from == 0; ++draw) {
        const int index = internal_rand(5) + 1;
        if (set & (1 << index)) from = index;
    }
    for (int index = 1; from == 0 && index <= 5; ++index)
        if (set & (1 << index)) from = index;
    int to = 0;
    for (int draw = 0; draw < WORD_DRAWS && to == 0; ++draw) {
        const int index = internal_rand(5) + 1;
        if (index != from) to = index;
    }
    if (to == 0) to = from == 1 ? 2 : 1;
    // The values handed back by the recorder replace the fresh draw only when both are in 1-5 and
    // differ; otherwise the draw stands.
    const int replayed_from = ai_record_value(from, from);
    const int replayed_to = ai_record_value(to, to);
    if (replayed_from >= 1 && replayed_from <= 5 && replayed_to >= 1 && replayed_to <= 5 && replayed_from != replayed_to) {
        from = replayed_from;
        to = replayed_to;
    }
    // The old word goes in the low byte and the new one in the next: 2 to 5 gives 2 + 1280 = 1282.
    // A real pair is never 0, which leaves 0 free to mean no change.
    return from + 256 * to;
}

void tell_the_human(int player, int card, const WordKind& kind, int from, int to)
{
    if (duel_in_simulation()) return;
    load_card_prompt(CARD_PROMPTS_FILE, kind.section);
    char text[TEXT_LINE_BYTES + 8] = "\n";
    const char* from_word = duel_text_line(DUEL_UI_STRINGS_FILE, kind.words, from - 1);
    const char* to_word = duel_text_line(DUEL_UI_STRINGS_FILE, kind.words, 10 + to - 1);
    checked_format_append(text, sizeof(text), g_text_lines[1],
                          std::array<FormatArg, 2>{format_arg(from_word), format_arg(to_word)});
    const CardTargetPair target = global_card_instances[player][card].targets[0];
    duel_screen()->do_dialog(player, player, card, target.player, target.card, text, 0);
}

int word_changer(int player, int card, int event, const WordKind& kind)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST:
        if (!spell_being_cast()) {
            load_recorded_action_target(0);
            return 1;
        }
        // The computer changes spells only in the human's turn: its own 1 does not count while one is cast.
        if (player == g_active_player || g_current_player == g_active_player) return 99;
        load_recorded_action_target(0);
        return 1;
    case EVENT_CAST: {
        // The cast event can concern another card; without this test the spell would pick a target
        // for someone else's cast.
        if (!card_event_is_about(player, card)) return 0;
        // When cast in answer to a spell, that spell is the target and nobody is asked.
        if (spell_being_cast()) {
            store_first_target(player, card, g_current_spell_player, g_current_spell_card);
        } else {
            load_card_prompt(CARD_PROMPTS_FILE, kind.section);
            TargetDescription d = card_target_description(player, card, 2, 0x7f);
            if (!pick_first_target(player, card, d, g_text_lines[0])) return 0;
        }
        // Kept for EVENT_RESOLVE, which compares it with the card then in the slot.
        self->scratch2 = card_instance_at(self->targets[0].player, self->targets[0].card) != nullptr
                             ? global_card_instances[self->targets[0].player][self->targets[0].card].base_internal_card_id
                             : -1;
        const int suggested = internal_rand(5) + 1;
        if (player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1) {
            const int pair[2] = {self->targets[0].player, self->targets[0].card};
            const int answer = choose_card_332_colors(player, pair, duel_screen()->get_displayed_card_name(player, card),
                                                      256 << suggested, kind.dialog_kind);
            // A cancelled dialog also drops the target, so target_count is 0 should the spell
            // still reach its resolve event.
            if (answer == -1) {
                g_spell_fizzled = 1;
                self->target_count = 0;
                return 0;
            }
            // The dialog answers with one colour bit per byte, but replace_words needs indexes
            // 1-5, so each byte is converted before packing in the layout computer_change uses.
            self->amount = single_color_test_bit_to_color_t(answer & 0xff) +
                           256 * single_color_test_bit_to_color_t((answer >> 8) & 0xff);
            return 0;
        }
        const int change = computer_change(player, card, kind);
        if (change == 0) {
            g_spell_fizzled = 1;
            self->target_count = 0;
            return 0;
        }
        self->amount = change;
        tell_the_human(player, card, kind, change & 0xff, change >> 8);
        return 0;
    }
    case EVENT_RESOLVE: {
        card_play_sound(SOUND_WORD_CHANGED);
        const CardTargetPair target = self->targets[0];
        CardInstance* changed = self->target_count > 0 ? card_instance_at(target.player, target.card) : nullptr;
        // A slot that another card took since the choice is not the card that was chosen.
        if (changed == nullptr || changed->base_internal_card_id != self->scratch2) {
            g_spell_fizzled = 1;
        } else {
            // computer_change reads this bit on a later cast to know that the printed words no
            // longer hold.
            changed->flags |= kind.change_bit;
            const int from = self->amount & 0xff;
            const int to = (self->amount >> 8) & 0xff;
            if (kind.land_words)
                replace_card_hack_color(target.player, target.card, from, to);
            else
                replace_card_sleight_color(target.player, target.card, from, to);
            changed->abilities |= ABILITY_MARKS_ALL;
        }
        // Runs after a fizzle as well as after a change, so the spell leaves play on both paths.
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

}  // namespace

void replace_card_hack_color(int player, int card, int from, int to)
{
    // A slot that holds no card is passed over silently.
    if (CardInstance* changed = card_instance_at(player, card)) replace_words(changed->land_word_map, from, to);
}

void replace_card_sleight_color(int player, int card, int from, int to)
{
    if (CardInstance* changed = card_instance_at(player, card)) replace_words(changed->color_word_map, from, to);
}

int card_332(int player, int card, int event)
{
    return word_changer(player, card, event, kLandWords);
}

int card_333(int player, int card, int event)
{
    return word_changer(player, card, event, kColorWords);
}

namespace {
const CardBehaviourEntry kInstantsWordsBehaviours[] = {
    {"card_332", card_332},
    {"card_333", card_333},
};
}  // namespace
// A const at namespace scope is private to its file unless declared extern, so the keyword is what
// lets other files link to this family.
extern const CardBehaviourFamily g_instants_words_behaviours =
    card_behaviour_family("instants_words", kInstantsWordsBehaviours);
