/*
 * Works out the name to show for a card on the duel screen and swaps colour and land words in card
 * text. The name lookup goes from a card instance to its card id, lets special display cards and
 * some source cards supply a title of their own, and otherwise falls back to the database name.
 * Word swaps go through one rewriting pass that edits the caller's buffer in place. Built titles
 * share one global buffer, so a returned name must be used or copied before the next lookup.
 */
#include "duelscreen/duel_card_names.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_main_phase.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_screen_windows.h"

char g_dialog_card_title_buffer[CARD_TITLE_BUFFER_BYTES];

namespace {

constexpr int kTokenBytes = 112;

const char* database_name(int card_id)
{
    // Both limits are needed: the slot count is set at run time, while the storage has a fixed
    // size.
    if (card_id >= 0 && card_id < global_available_slots && card_id < CARD_DB_MAX_RECORDS) {
        const char* name = global_raw_cards_storage[card_id].name;
        if (name != nullptr && name[0] != '\0') return name;
    }
    // Without a database record the card table's own name is the best there is.
    const int row = CardTypeFromID(card_id);
    if (row >= 0 && row < CARD_TABLE_ROWS) return global_cards_data[row].short_name;
    return "";
}

void set_title(const char* text)
{
    std::snprintf(g_dialog_card_title_buffer, sizeof(g_dialog_card_title_buffer), "%s", text != nullptr ? text : "");
}

bool matches(const char* at, const char* token, size_t length, bool case_sensitive)
{
    return case_sensitive ? std::strncmp(at, token, length) == 0 : strncasecmp(at, token, length) == 0;
}

// One left-to-right pass: each match of token becomes replacement; the output is cut at the buffer's end.
void rewrite(char* text, const char* token, const char* replacement, bool case_sensitive)
{
    const size_t token_length = std::strlen(token);
    const size_t replacement_length = std::strlen(replacement);
    char out[REWRITTEN_TEXT_BYTES];
    size_t used = 0;
    const char* p = text;
    while (*p != '\0' && used < sizeof(out) - 1) {
        if (matches(p, token, token_length, case_sensitive)) {
            size_t n = replacement_length;
            // One byte stays reserved for the terminator, so a replacement that does not fit is
            // cut rather than dropped.
            if (n > sizeof(out) - 1 - used) n = sizeof(out) - 1 - used;
            std::memcpy(out + used, replacement, n);
            used += n;
            p += token_length;
        } else {
            // Copied and replaced characters are not scanned again, so a replacement that contains
            // the token cannot loop.
            out[used++] = *p++;
        }
    }
    out[used] = '\0';
    std::memcpy(text, out, used + 1);
}

// Entry i of the from row pairs with entry i of the to row. Rows run from 1 to UI_WORD_ENTRIES -
// 1; anything else leaves the text untouched. The result is 0 whether or not a word was replaced.
int replace_marked_words(char* text, const char* marker, const UiChangeWordTable& from_words,
                         const UiChangeWordTable& to_words, int count, int from, int to, int keep_marker)
{
    if (text == nullptr || from < 1 || from >= UI_WORD_ENTRIES || to < 1 || to >= UI_WORD_ENTRIES) return 0;
    if (count > UI_CHANGE_WORDS_MAX) count = UI_CHANGE_WORDS_MAX;
    for (int i = 0; i < count; ++i) {
        // A blank entry would make the token the bare marker, which would match in front of every
        // marked word.
        if (from_words[from][i][0] == '\0') continue;
        char token[kTokenBytes];
        char replacement[kTokenBytes];
        std::snprintf(token, sizeof(token), "%s%s", marker, from_words[from][i]);
        // Dropping the marker shields a replaced word from later calls: with 1 mapped to 2 and 2
        // to 3, a word of colour 1 ends as colour 2, not 3.
        std::snprintf(replacement, sizeof(replacement), "%s%s", keep_marker ? marker : "", to_words[to][i]);
        rewrite(text, token, replacement, true);
    }
    return 0;
}

}  // namespace

const char* effect_card_legacy_text(int picture_card_id, int field)
{
    if (picture_card_id < 0 || picture_card_id >= CARD_DB_MAX_RECORDS || field < 0 || field > 4) return "";
    const char* text = global_legacy_names[picture_card_id].text[field];
    if (text != nullptr && text[0] != '\0') return text;
    // Only fields 1 and 3 fall back to the card's name; an empty field 0, 2 or 4 gives an empty
    // string.
    if (field != 1 && field != 3) return "";
    return database_name(picture_card_id);
}

const char* get_displayed_card_name(int player, int card)
{
    if (player < 0 || player >= DUEL_PLAYERS || card < 0 || card >= DUEL_INSTANCE_SLOTS) return "";
    const CardInstance& instance = global_card_instances[player][card];
    int internal_id = instance.internal_card_id;
    // An instance whose current id is -1 is still named, by its base id.
    if (internal_id == -1) internal_id = instance.base_internal_card_id;
    if (internal_id < 0) return "";
    int card_id = CardIDFromType(internal_id);
    if (card_id == -1) return "";
    // The activation display card takes the name of the card in its base id, and the title choices
    // below then test that id.
    if (card_id == g_activation_display_internal_card_id) {
        if (instance.base_internal_card_id < 0) return "";
        card_id = CardIDFromType(instance.base_internal_card_id);
        if (card_id == -1) return "";
    }
    const int picture_row = static_cast<int>(instance.display_id & 0xFFFF);
    char title[CARD_TITLE_BUFFER_BYTES] = "";
    if (card_id == g_damage_display_internal_card_id) {
        std::snprintf(title, sizeof(title), "%s", g_ui_card_titles[0]);
    } else if (card_id == g_hunting_display_internal_card_id) {
        // The format comes from the text file; only its one %s is honoured.
        const char* format = g_ui_card_titles[1];
        const char* at = std::strstr(format, "%s");
        const char* subtype = get_hunting_subtype_name(instance.amount);
        // The text is spliced by hand, so other percent signs in the format are printed as they
        // stand: "A %s 5%" with subtype "B" gives "A B 5%".
        if (at != nullptr)
            std::snprintf(title, sizeof(title), "%.*s%s%s", static_cast<int>(at - format), format,
                          subtype != nullptr ? subtype : "", at + 2);
        else
            std::snprintf(title, sizeof(title), "%s", format);
    } else if (card_id == g_multiblock_display_internal_card_id) {
        std::snprintf(title, sizeof(title), "%s", g_ui_multiblock_title);
    } else if (card_id == g_effect_display_internal_card_id) {
        std::snprintf(title, sizeof(title), "%s", effect_card_legacy_text(picture_row, 1));
    } else if (card_id == g_legacy_display_internal_card_id) {
        std::snprintf(title, sizeof(title), "%s", effect_card_legacy_text(picture_row, 3));
    } else if (card_id == g_card_back_display_internal_card_id) {
        std::snprintf(title, sizeof(title), "%s", g_ui_card_titles[4]);
    }
    // Here the title holds several numbered choices and scratch2 picks one. It goes through a
    // second buffer because source and destination of the copy must not overlap.
    if (card_id == g_effect_display_internal_card_id && instance.scratch2 > 0) {
        char choice[1024] = "";
        extract_numbered_text_choice(choice, title, instance.scratch2);
        std::snprintf(title, sizeof(title), "%s", choice);
    }
    // Read as a signed byte, a stored 255 becomes -1 and fails the range test, so it counts as no
    // source.
    const int source_player = static_cast<int8_t>(instance.source_player);
    if (source_player >= 0 && source_player < DUEL_PLAYERS && instance.source_card >= 0 &&
        instance.source_card < DUEL_INSTANCE_SLOTS) {
        const int source_row = global_card_instances[source_player][instance.source_card].internal_card_id;
        if (source_row != -1) {
            const int source_id = CardIDFromType(source_row);
            // This comes last on purpose of order: a source with either id replaces whatever title
            // was chosen above, even for an ordinary card.
            if (source_id == 864 || source_id == 865) std::snprintf(title, sizeof(title), "%s", effect_card_legacy_text(source_id, 1));
        }
    }
    if (title[0] != '\0') {
        set_title(title);
        return g_dialog_card_title_buffer;
    }
    // This pointer leads straight into the card tables, not the shared buffer, so callers must not
    // write through it.
    return database_name(card_id);
}

void append_displayed_card_name(int player, int card)
{
    const char* name = get_displayed_card_name(player, card);
    const size_t used = std::strlen(g_ui_message_buffer);
    // Stops when only the terminator's byte is left; a name that fits partly is cut at the
    // buffer's end.
    if (used + 1 >= sizeof(g_ui_message_buffer)) return;
    std::snprintf(g_ui_message_buffer + used, sizeof(g_ui_message_buffer) - used, "%s", name);
}

void apply_displayed_card_sleight_words(int player, int card, char* text)
{
    // The lock is held until the last swap because the instance is a reference into the displayed
    // state, not a copy. The caller must pass a valid player and card index.
    duel_render_lock();
    const CardInstance& instance = global_displayed_card_instances[player][card];
    // A map entry of 0 means that colour is unchanged.
    for (int k = 1; k <= 5; ++k)
        if (instance.color_word_map[k] != 0) replace_sleight_color_words(text, k, instance.color_word_map[k], 0);
    duel_render_unlock();
}

void apply_displayed_card_hack_words(int player, int card, char* text)
{
    duel_render_lock();
    const CardInstance& instance = global_displayed_card_instances[player][card];
    for (int k = 1; k <= 5; ++k)
        if (instance.land_word_map[k] != 0) replace_hack_color_words(text, k, instance.land_word_map[k], 0);
    duel_render_unlock();
}

int replace_sleight_color_words(char* text, int from_color, int to_color, int keep_marker)
{
    return replace_marked_words(text, "|S", g_words_to_sleight, g_words_sleighted, g_words_to_sleight_count,
                                from_color, to_color, keep_marker);
}

int replace_hack_color_words(char* text, int from_land, int to_land, int keep_marker)
{
    return replace_marked_words(text, "|H", g_words_to_hack, g_words_hacked, g_words_to_hack_count, from_land,
                                to_land, keep_marker);
}

void replace_text_token(char* text, const char* token, int case_sensitive, const char* replacement)
{
    // Refusing an empty token here keeps the rewriting pass from running without advancing.
    if (text == nullptr || token == nullptr || replacement == nullptr || text[0] == '\0' || token[0] == '\0') return;
    rewrite(text, token, replacement, case_sensitive != 0);
}
