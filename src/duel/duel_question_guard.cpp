#include "duel/duel_question_guard.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "duel/duel_ai.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "data/global_duel_ui_ids.h"

namespace {

// The questions of the step so far, by fingerprint. A table that fills up forgets the questions asked once, then,
// if that is not enough, all: counts only go down that way, so the guard can miss a loop for a while but never
// calls one that is not there, and a loop's repeated questions outlive the many a step asks once.
constexpr int COUNTED_QUESTIONS = 256;

struct Counted {
    uint64_t key;
    int count;
};

struct Step {
    int turn;
    int player;
    int phase;
    int trial;
    bool operator==(const Step&) const = default;
};

constexpr size_t STAMP_OFFSET = offsetof(CardInstance, timestamp_index);
constexpr size_t STAMP_END = STAMP_OFFSET + sizeof(CardInstance::timestamp_index);

Counted g_counted[COUNTED_QUESTIONS];
int g_counted_used = 0;
Step g_step = {-1, -1, -1, -1};
int g_loops_caught = 0;
int g_lookahead_loops_caught = 0;
int g_most_repeats = 0;
char g_last_loop[512] = "";

uint64_t mix(uint64_t h, uint64_t word)
{
    h ^= word + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}

uint64_t mix_bytes(uint64_t h, const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = mix(h, word);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, size - i);
    return mix(h, tail ^ size);
}

int zone_length(const ZoneList& zone)
{
    int n = 0;
    while (n < DUEL_ZONE_ENTRIES && zone[n] != -1) ++n;
    return n;
}

Step current_step()
{
    return Step{g_duel_result, g_current_player, g_current_phase, duel_in_simulation() ? g_ai_search_try_count : -1};
}

void clear_counts()
{
    std::memset(g_counted, 0, sizeof(g_counted));
    g_counted_used = 0;
}

// Keeps only the questions asked more than once (rehashed into a fresh table).
void forget_single_questions()
{
    Counted kept[COUNTED_QUESTIONS];
    std::memcpy(kept, g_counted, sizeof(kept));
    clear_counts();
    for (const Counted& entry : kept) {
        if (entry.key == 0 || entry.count < 2) continue;
        for (int i = 0; i < COUNTED_QUESTIONS; ++i) {
            Counted& slot = g_counted[(entry.key + static_cast<uint64_t>(i)) % COUNTED_QUESTIONS];
            if (slot.key != 0) continue;
            slot = entry;
            ++g_counted_used;
            break;
        }
    }
    if (g_counted_used >= COUNTED_QUESTIONS / 2) clear_counts();
}

// The count of the question, this one included.
int count_question(uint64_t key)
{
    if (key == 0) key = 1;  // 0 marks a free entry
    if (g_counted_used >= COUNTED_QUESTIONS * 3 / 4) forget_single_questions();
    for (int i = 0; i < COUNTED_QUESTIONS; ++i) {
        Counted& entry = g_counted[(key + static_cast<uint64_t>(i)) % COUNTED_QUESTIONS];
        if (entry.key == key) return ++entry.count;
        if (entry.key == 0) {
            entry.key = key;
            entry.count = 1;
            ++g_counted_used;
            return 1;
        }
    }
    return 1;
}

const char* row_name_of(int player, int card)
{
    if (!duel_valid_card(player, card)) return "";
    const CardInstance& instance = global_card_instances[player][card];
    int row = instance.internal_card_id;
    if (row == g_stack_proxy_internal_card_id) row = instance.base_internal_card_id;
    if (row < 0 || row >= CARD_TABLE_ROWS) return "";
    return global_cards_data[row].short_name;
}

const char* question_word(DuelQuestion kind)
{
    return kind == DuelQuestion::Payment ? "a payment" : "an offer";
}

void report_loop(int player, DuelQuestion kind, int subject_row)
{
    ++g_loops_caught;
    // In the computer's look-ahead nobody is asked: a trial plays both sides. The line says so, and which side's
    // question it was, so that it is not read as a question put to a person or a failure of the duel's own play.
    const bool lookahead = duel_in_simulation();
    if (lookahead) ++g_lookahead_loops_caught;
    // The cards: the one the question is about, then those on the stack.
    char cards[240] = "";
    size_t used = 0;
    auto add = [&](const char* name) {
        if (name[0] == '\0' || std::strstr(cards, name) != nullptr) return;
        const int n = std::snprintf(cards + used, sizeof(cards) - used, "%s%s", used > 0 ? ", " : "", name);
        if (n > 0) used = std::strlen(cards);
    };
    if (subject_row >= 0 && subject_row < CARD_TABLE_ROWS) add(global_cards_data[subject_row].short_name);
    for (int i = g_stack_size - 1; i >= 0; --i) {
        const CardTargetPair entry = global_stack_cards[i];
        if (duel_valid_card(entry.player, entry.card) &&
            global_card_instances[entry.player][entry.card].internal_card_id == g_stack_proxy_internal_card_id) {
            const CardTargetPair source = stack_proxy_source(entry.player, entry.card);
            add(row_name_of(source.player, source.card));
        } else {
            add(row_name_of(entry.player, entry.card));
        }
    }
    std::snprintf(g_last_loop, sizeof(g_last_loop),
                  "Question loop%s: %s to the %s%s came back %d times on an unchanged board (turn %d, phase %d; "
                  "cards: %s)",
                  lookahead ? " in the computer's look-ahead" : "", question_word(kind),
                  player == g_active_player ? "human" : "computer", lookahead ? "'s side of a trial" : "",
                  DUEL_QUESTION_REPEAT_BOUND, g_duel_result, g_current_phase, used > 0 ? cards : "none");
    duel_report_system_error(g_last_loop);
}

}  // namespace

uint64_t duel_board_fingerprint()
{
    uint64_t h = 0x84222325CBF29CE4ull;
    h = mix(h, static_cast<uint64_t>(g_duel_result) << 32 | static_cast<uint32_t>(g_current_phase));
    h = mix(h, static_cast<uint64_t>(g_current_player));
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        const int count = g_active_cards_count[p] < DUEL_INSTANCE_SLOTS ? g_active_cards_count[p] : DUEL_INSTANCE_SLOTS;
        // A free slot keeps the bytes of the card it last held, and a slot freed again is stamped anew (a
        // stack proxy's); the count of slots reaches past the last one a proxy used: only the slots in use, each
        // with its place, are the board.
        for (int c = 0; c < count; ++c) {
            const CardInstance& instance = global_card_instances[p][c];
            if (instance.internal_card_id == -1) continue;
            h = mix(h, static_cast<uint64_t>(c));
            // Its place in the order of events is renewed whenever it is stamped (a proxy pushed again), which
            // no answer decides: the bytes before it and after it.
            h = mix_bytes(h, &instance, STAMP_OFFSET);
            h = mix_bytes(h, reinterpret_cast<const unsigned char*>(&instance) + STAMP_END, sizeof(CardInstance) - STAMP_END);
        }
        h = mix(h, static_cast<uint64_t>(static_cast<uint32_t>(g_life[p])) << 32 |
                       static_cast<uint32_t>(g_poison_counters[p]));
        h = mix_bytes(h, g_raw_mana_available[p], sizeof(g_raw_mana_available[p]));
        h = mix(h, static_cast<uint64_t>(zone_length(global_library[p])) << 32 |
                       static_cast<uint32_t>(zone_length(global_graveyard_slots[p])));
    }
    const int stack = g_stack_size > 0 && g_stack_size <= DUEL_STACK_ENTRIES ? g_stack_size : 0;
    h = mix(h, static_cast<uint64_t>(g_stack_size));
    if (stack > 0) {
        h = mix_bytes(h, global_stack_cards, sizeof(CardTargetPair) * static_cast<size_t>(stack));
        h = mix_bytes(h, g_stack_data, sizeof(uint32_t) * static_cast<size_t>(stack));
    }
    return h;
}

bool duel_question_may_be_asked(int player, DuelQuestion kind, int64_t subject, int subject_row)
{
    const Step step = current_step();
    if (!(step == g_step)) {
        g_step = step;
        clear_counts();
    }
    uint64_t question = mix(static_cast<uint64_t>(kind) << 8 | static_cast<uint64_t>(player & 0xff), 0x51u);
    question = mix(question, static_cast<uint64_t>(subject));
    // What a person answered since the question last came makes it a new one: a person is asked anew.
    if (duel_person_chooses(player)) question = mix(question, static_cast<uint64_t>(duel_questions_answered()));
    // Reading the board costs: a question is read with its board only once it has come often in the step, which a
    // step's questions seldom do and a loop's always.
    if (count_question(question) <= DUEL_QUESTION_ASKS_UNREAD) return true;
    const int count = count_question(mix(question, duel_board_fingerprint()));
    if (count > g_most_repeats) g_most_repeats = count;
    if (count <= DUEL_QUESTION_REPEAT_BOUND) return true;
    if (count == DUEL_QUESTION_REPEAT_BOUND + 1) report_loop(player, kind, subject_row);
    return false;
}

int duel_question_loops_caught()
{
    return g_loops_caught;
}

int duel_question_lookahead_loops_caught()
{
    return g_lookahead_loops_caught;
}

const char* duel_question_last_loop()
{
    return g_last_loop;
}

int duel_question_most_repeats()
{
    return g_most_repeats;
}

void duel_question_guard_reset()
{
    g_step = Step{-1, -1, -1, -1};
    clear_counts();
    g_loops_caught = 0;
    g_lookahead_loops_caught = 0;
    g_most_repeats = 0;
    g_last_loop[0] = '\0';
}
