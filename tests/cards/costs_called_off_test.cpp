// A casting called off costs nothing of any kind. Every spell and ability of the card table whose cost takes more
// than mana (a tap or untap, a card discarded, a permanent sacrificed or put into the graveyard, life, a counter, a
// card removed from the game or returned to the hand) is found in the card table itself: the cost before the colon
// of each line of its rules text, and an "As you cast this" part of a spell's. Each is cast or activated through
// the engine on one board for either player, and called off at each question its casting asks: the human's Cancel
// at a pick, a payment, a colour or a card list (every option of a dialog is followed), and the computer's choice
// failing at each of its recorded choices in its simulation, at every level. In real play the computer answers
// every question that has an answer, its kept line ending at any choice or not: the casting goes through and pays
// its cost once; what calls its casting off there is a question with nothing to pick, and each mana source of the
// table is used in the payment of a spell so called off. Whenever the casting is called off, the board is as it
// was: every hand, library, graveyard and removed card, life and poison, every card in play with its tap, counters
// and attachment, and the mana pools.
#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "data/card_db.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_mana.h"
#include "duel/duel_play_observer.h"
#include "duel/duel_question_guard.h"
#include "duel/duel_responses.h"
#include "duel/duel_stack.h"
#include "support/level_scope.h"

namespace cardfx {
namespace costs_off {

// ---- the castings of the card table whose cost takes more than mana ---------------------------------------------

// One part of a cost as the rules text names it.
enum class Part { Mana, Timing, Tap, Untap, Sacrifice, Discard, Life, Counter, Exile, Return };

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    size_t b = 0;
    size_t e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

bool starts(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool has(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// Mana symbols only ("|2", "|B|B", "|X").
bool mana_symbols(const std::string& text)
{
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '|' || i + 1 >= text.size()) return false;
        const char c = text[i + 1];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            i += 2;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        } else if (std::string("xbugrw").find(c) != std::string::npos) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// What one comma-separated part of a cost is; -1 when it is no part of a cost (the line is prose with a colon).
int part_of(const std::string& raw)
{
    std::string part = lower(trimmed(raw));
    if (starts(part, "and ")) part = trimmed(part.substr(4));
    if (mana_symbols(part) || (starts(part, "pay ") && mana_symbols(trimmed(part.substr(4))))) return int(Part::Mana);
    if (starts(part, "pay |") && has(part, " mana")) return int(Part::Mana);
    if (part == "|t") return int(Part::Tap);
    if (part == "|q" || starts(part, "untap ")) return int(Part::Untap);
    if (starts(part, "tap ")) return int(Part::Tap);
    if (starts(part, "sacrifice ") || (starts(part, "put ") && has(part, "graveyard"))) return int(Part::Sacrifice);
    if (starts(part, "discard ")) return int(Part::Discard);
    if (starts(part, "pay ") && has(part, " life")) return int(Part::Life);
    if (starts(part, "remove ") && has(part, "counter")) return int(Part::Counter);
    if (starts(part, "remove ") && has(part, "from the game")) return int(Part::Exile);
    if (starts(part, "return ") && has(part, "hand")) return int(Part::Return);
    if (starts(part, "during your ") || part == "any number of times" || starts(part, "use only"))
        return int(Part::Timing);
    return -1;
}

bool takes_more_than_mana(int kind)
{
    return kind != -1 && kind != int(Part::Mana) && kind != int(Part::Timing);
}

// The cost written "<cost> to <effect>" at the start of a text ("remove a counter from it to put a token into
// play"), taking more than mana; "" when there is none.
std::string cost_before_to(const std::string& text)
{
    const size_t to = text.find(" to ");
    if (to == std::string::npos) return "";
    const std::string cost = trimmed(text.substr(0, to));
    return takes_more_than_mana(part_of(cost)) ? cost : "";
}

// A cost of a rules line taking more than mana, or "" when the line has none: the cost before the colon of an
// ability ("|2, |T, Sacrifice an artifact: ..."; "During your upkeep, sacrifice a creature: ..." has it after the
// timing words), or, where the colon follows timing words alone, written before "to" in what follows ("During
// your upkeep, any number of times: remove a counter from it to put ..."); and an ability written "you may
// <cost> to <effect>" ("you may sacrifice two Isles to untap it").
std::string non_mana_cost_of_line(const std::string& line)
{
    const size_t may = lower(line).find("you may ");
    if (may != std::string::npos) {
        const std::string cost = cost_before_to(line.substr(may + 8));
        if (!cost.empty()) return cost;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return "";
    const std::string cost = line.substr(0, colon);
    bool other = false;
    std::stringstream parts(cost);
    std::string part;
    while (std::getline(parts, part, ',')) {
        const int kind = part_of(part);
        if (kind == -1) return "";
        other |= takes_more_than_mana(kind);
    }
    if (other) return trimmed(cost);
    return cost_before_to(trimmed(line.substr(colon + 1)));
}

// A spell's cost beyond its mana: "As you cast this, sacrifice a creature."
std::string non_mana_cost_of_spell(const std::string& line)
{
    const std::string text = lower(line);
    if (!starts(text, "as you cast this, ")) return "";
    const std::string rest = line.substr(std::string("As you cast this, ").size());
    const std::string part = rest.substr(0, rest.find('.'));
    return takes_more_than_mana(part_of(part)) ? part : "";
}

std::vector<std::string> rules_lines(const char* rules)
{
    std::vector<std::string> lines;
    std::string text = rules != nullptr ? rules : "";
    // The records keep the catalogue's "\n" as a line break either way.
    for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(trimmed(line));
    return lines;
}

struct Listed {
    int row;
    bool spell;         // cast from the hand; else an ability of a card in play
    bool mana_ability;  // the ability adds mana
    std::string cost;   // the cost as its rules text says it
};

// Every row with a behaviour whose rules text gives a spell or an ability a cost that takes more than mana.
std::vector<Listed> listed_castings()
{
    std::vector<Listed> found;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row) {
        if (!card_row_has_behaviour(row)) continue;
        const CardData& data = global_cards_data[row];
        const int card_id = data.card_id;
        if (card_id < 0 || card_id >= CARD_DB_MAX_RECORDS) continue;
        const bool spell = (data.type & (CARD_TYPE_SORCERY | CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT)) != 0;
        for (const std::string& line : rules_lines(global_raw_cards_storage[card_id].rules_text)) {
            std::string cost = non_mana_cost_of_spell(line);
            bool as_spell = !cost.empty();
            if (cost.empty() && !spell) cost = non_mana_cost_of_line(line);
            if (cost.empty()) continue;
            const std::string effect = lower(trimmed(line.substr(line.find(':') + 1)));
            found.push_back(Listed{row, as_spell, !as_spell && starts(effect, "add "), cost});
            break;
        }
    }
    return found;
}

// ---- what a player sees of the board ---------------------------------------------------------------------------

constexpr uint32_t kSeenState = STATE_IN_PLAY | STATE_ON_STACK | STATE_TAPPED | STATE_PHASED_OUT | STATE_ATTACKING |
                                STATE_BLOCKING | STATE_OWNER_IS_PLAYER1;

struct SeenCard {
    int slot;
    int row;
    uint32_t state;
    int counters;
    int plus_one;
    int attached_player;
    int attached_card;
    int damage;
    bool operator==(const SeenCard&) const = default;
};

struct Seen {
    int life[DUEL_PLAYERS];
    int poison[DUEL_PLAYERS];
    int pool[DUEL_PLAYERS][MANA_POOL_SLOTS];
    std::vector<int> zones[4][DUEL_PLAYERS];  // library, graveyard, removed from the game, ante
    std::vector<SeenCard> cards[DUEL_PLAYERS];
    int stack;

    static std::vector<int> list(const int32_t* zone, int size)
    {
        std::vector<int> out;
        for (int i = 0; i < size && zone[i] != -1; ++i) out.push_back(zone[i]);
        return out;
    }
    static Seen now()
    {
        Seen s{};
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            s.life[p] = g_life[p];
            s.poison[p] = g_poison_counters[p];
            for (int k = 0; k < MANA_POOL_SLOTS; ++k) s.pool[p][k] = g_raw_mana_available[p][k];
            s.zones[0][p] = list(global_library[p], DUEL_ZONE_ENTRIES);
            s.zones[1][p] = list(global_graveyard_slots[p], DUEL_ZONE_ENTRIES);
            s.zones[2][p] = list(global_exile[p], DUEL_ZONE_ENTRIES);
            s.zones[3][p] = list(global_ante_cards[p], DUEL_ANTE_ENTRIES);
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                const CardInstance& i = global_card_instances[p][c];
                if (i.internal_card_id == -1) continue;
                s.cards[p].push_back(SeenCard{c, i.internal_card_id, i.state & kSeenState, i.counters,
                                              i.plus_one_counters[0] | i.plus_one_counters[1] << 8,
                                              i.attached_to_player, i.attached_to_card, i.damage});
            }
        }
        s.stack = g_stack_size;
        return s;
    }
};

std::string name_of(int row)
{
    return row >= 0 && row < CARD_TABLE_ROWS ? global_cards_data[row].short_name : "?";
}

std::string names(const std::vector<int>& rows)
{
    std::string out = "[";
    for (int row : rows) out += (out.size() > 1 ? ", " : "") + name_of(row);
    return out + "]";
}

// What changed from `before` to `after`, as a player would say it; "" when nothing did.
std::string changes(const Seen& before, const Seen& after)
{
    std::ostringstream out;
    static const char* const zone_names[4] = {"library", "graveyard", "removed", "ante"};
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        const std::string who = p == 0 ? "human " : "computer ";
        if (before.life[p] != after.life[p])
            out << who << "life " << before.life[p] << " -> " << after.life[p] << "; ";
        if (before.poison[p] != after.poison[p])
            out << who << "poison " << before.poison[p] << " -> " << after.poison[p] << "; ";
        for (int k = 0; k < MANA_POOL_SLOTS; ++k)
            if (before.pool[p][k] != after.pool[p][k])
                out << who << "mana " << k << ": " << before.pool[p][k] << " -> " << after.pool[p][k] << "; ";
        for (int z = 0; z < 4; ++z)
            if (before.zones[z][p] != after.zones[z][p])
                out << who << zone_names[z] << " " << names(before.zones[z][p]) << " -> " << names(after.zones[z][p])
                    << "; ";
        std::map<int, SeenCard> was, is;
        for (const SeenCard& c : before.cards[p]) was[c.slot] = c;
        for (const SeenCard& c : after.cards[p]) is[c.slot] = c;
        std::set<int> slots;
        for (auto& [slot, c] : was) slots.insert(slot);
        for (auto& [slot, c] : is) slots.insert(slot);
        for (int slot : slots) {
            const auto a = was.find(slot);
            const auto b = is.find(slot);
            if (a != was.end() && b != is.end() && a->second == b->second) continue;
            out << who << "slot " << slot << ": ";
            if (a == was.end()) {
                out << "new " << name_of(b->second.row);
            } else if (b == is.end()) {
                out << name_of(a->second.row) << " gone";
            } else {
                const SeenCard& x = a->second;
                const SeenCard& y = b->second;
                out << name_of(x.row);
                if (x.row != y.row) out << " -> " << name_of(y.row);
                if (x.state != y.state) out << " state 0x" << std::hex << x.state << " -> 0x" << y.state << std::dec;
                if (x.counters != y.counters) out << " counters " << x.counters << " -> " << y.counters;
                if (x.plus_one != y.plus_one) out << " +1 counters " << x.plus_one << " -> " << y.plus_one;
                if (x.attached_player != y.attached_player || x.attached_card != y.attached_card) out << " attachment";
                if (x.damage != y.damage) out << " damage " << x.damage << " -> " << y.damage;
            }
            out << "; ";
        }
    }
    if (before.stack != after.stack) out << "stack " << before.stack << " -> " << after.stack << "; ";
    return out.str();
}

// Whether anything but the mana pools changed: a part of a cost other than mana was taken.
bool non_mana_taken(const Seen& before, const Seen& now)
{
    Seen a = before;
    Seen b = now;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int k = 0; k < MANA_POOL_SLOTS; ++k) a.pool[p][k] = b.pool[p][k] = 0;
    a.stack = b.stack = 0;
    // The casting's own card going on the stack and its proxy are the casting, not its cost.
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        auto strip = [](std::vector<SeenCard>& cards) {
            cards.erase(std::remove_if(cards.begin(), cards.end(),
                                       [](const SeenCard& c) { return c.row == g_stack_proxy_internal_card_id; }),
                        cards.end());
            for (SeenCard& c : cards) c.state &= ~STATE_ON_STACK;
        };
        strip(a.cards[p]);
        strip(b.cards[p]);
    }
    return !changes(a, b).empty();
}

// ---- the questions of a casting ----------------------------------------------------------------------------------

enum class Ask { Pick, Payment, Dialog, Colour, Number, CardList, Cards };

const char* ask_name(Ask ask)
{
    switch (ask) {
    case Ask::Pick: return "pick";
    case Ask::Payment: return "payment";
    case Ask::Dialog: return "dialog";
    case Ask::Colour: return "colour";
    case Ask::Number: return "number";
    case Ask::CardList: return "card list";
    case Ask::Cards: return "cards";
    }
    return "?";
}

struct Question {
    Ask ask;
    int answers;          // 0 the main answer; the others a Cancel, or the other options of a dialog
    bool cost_taken;      // a part of the cost other than mana had been taken when it was asked
    bool drawn;           // the casting had drawn from the random source when it was asked
    bool offers_cancel;   // a pick: the question shows its Cancel (its button, Escape, the menu's entry)
};

// Answers the human's questions of one casting: each question's answer from the script (0, the main answer,
// past its end), and every question noted with the board it was asked on.
class Questioner {
public:
    std::vector<int> script;
    std::vector<Question> questions;
    Seen start;
    uint32_t rng = 0;
    // A payment begun with a source: the source's slot (-1 none). The payment owing at least kBegunPayment / 2
    // generic is the row's: its first question clicks the source, its next is cancelled; the payments the source's
    // own use makes are answered as any.
    int pay_with = -1;
    static constexpr int kBegunPayment = 30;

    static Questioner*& current()
    {
        static Questioner* q = nullptr;
        return q;
    }

    void install()
    {
        table_ = *headless_duel_screen();
        table_.do_dialog = &Questioner::dialog;
        table_.choose_a_color_dialog = &Questioner::colour;
        table_.prompt_for_life_total = &Questioner::number;
        table_.show_selectable_cardlist = &Questioner::card_list;
        table_.select_multiple_cards_from_card_list = &Questioner::cards;
        table_.set_duel_prompt_text = &Questioner::prompt;
        table_.sleep_ms = [](int) {};
        table_.choose_card_159_options = nullptr;
        table_.choose_card_332_colors = nullptr;
        current() = this;
        duel_screen_install(&table_);
        headless_duel_screen_set_chooser(&Questioner::choose, this);
    }
    ~Questioner()
    {
        if (current() == this) {
            current() = nullptr;
            duel_screen_install(nullptr);
            headless_duel_screen_set_chooser(nullptr, nullptr);
        }
    }

private:
    DuelScreenInterface table_{};
    bool source_clicked_ = false;
    // The pick under way: the candidate answered last and whether the engine refused it since.
    int candidate_ = -1;
    bool refused_ = false;
    bool picking_ = false;

    // The answer to the next question of this kind, with `answers` possible answers.
    int next(Ask ask, int answers, bool offers_cancel = true)
    {
        const size_t index = questions.size();
        questions.push_back(Question{ask, answers, non_mana_taken(start, Seen::now()), valdrenne_rand_state() != rng,
                                     offers_cancel});
        const int answer = index < script.size() ? script[index] : 0;
        return answer < answers ? answer : 0;
    }

    static std::vector<std::pair<int, int>> candidates()
    {
        // The opponent's cards first, then the player's own, then the players; cards in hand last.
        std::vector<std::pair<int, int>> out;
        const int me = g_active_player;
        for (int p : {1 - me, me})
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (is_in_play(p, c) && global_card_instances[p][c].internal_card_id < CARD_FIRST_EFFECT_ROW)
                    out.push_back({p, c});
        out.push_back({1 - me, -1});
        out.push_back({me, -1});
        // Damage on its way is picked where it is to be prevented.
        for (int p : {1 - me, me})
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (global_card_instances[p][c].internal_card_id == g_damage_card_internal_card_id)
                    out.push_back({p, c});
        for (int c = 0; c < g_active_cards_count[me]; ++c) {
            const CardInstance& i = global_card_instances[me][c];
            if (i.internal_card_id != -1 && !(i.state & (STATE_IN_PLAY | STATE_ON_STACK))) out.push_back({me, c});
        }
        return out;
    }

    static bool is_payment(const DuelChoiceRequest& r)
    {
        return (r.request_mode == 1 || r.request_mode == 3) && r.color_mask == 0 && r.type_mask == -1;
    }

    DuelChoiceAnswer pay(const DuelChoiceRequest& r)
    {
        const int p = r.player;
        const int32_t* pool = g_raw_mana_available[p];
        for (int k = COLOR_BLACK; k <= COLOR_WHITE; ++k)
            if (g_mana_charge[k] > 0 && pool[k] > 0) return DuelChoiceAnswer{-3, p, -1, k, 1};
        const bool generic = g_mana_charge[COLOR_COLORLESS] > 0 || g_mana_charge[COLOR_ARTIFACT] > 0;
        bool x_open = false;
        for (int k = 0; k <= 6; ++k) x_open |= g_mana_charge[k] == -1;
        if (r.request_mode == 3 && !generic) return DuelChoiceAnswer{-2, -1, -2, -1, 0};
        for (int k : {COLOR_COLORLESS, COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_RED, COLOR_WHITE})
            if (pool[k] > 0 && (generic || x_open)) return DuelChoiceAnswer{-3, p, -1, k, generic ? 1 : 0};
        return DuelChoiceAnswer{-2, -1, -1, -1, 0};
    }

    static DuelChoiceAnswer choose(void* context, const DuelChoiceRequest* request)
    {
        Questioner* self = static_cast<Questioner*>(context);
        const DuelChoiceRequest& r = *request;
        if (is_payment(r)) {
            self->picking_ = false;
            if (self->pay_with != -1 && g_mana_charge[COLOR_COLORLESS] >= kBegunPayment / 2) {
                self->next(Ask::Payment, 2);
                if (self->source_clicked_) return DuelChoiceAnswer{-2, -1, -1, -1, 0};
                self->source_clicked_ = true;
                return DuelChoiceAnswer{0, r.player, self->pay_with, -1, 0};
            }
            if (self->next(Ask::Payment, 2) == 1) return DuelChoiceAnswer{-2, -1, -1, -1, 0};
            return self->pay(r);
        }
        // A pick asked again after the engine refused the last answer is the same question.
        const std::vector<std::pair<int, int>> all = candidates();
        if (self->picking_ && self->refused_) {
            self->refused_ = false;
            ++self->candidate_;
        } else {
            self->picking_ = true;
            self->refused_ = false;
            self->candidate_ = 0;
            // A question without a Cancel (its prompt's first button) can only be answered with a pick.
            const bool offers_cancel = (r.request_mode & 1) != 0;
            if (self->next(Ask::Pick, offers_cancel ? 2 : 1, offers_cancel) == 1) {
                self->picking_ = false;
                return DuelChoiceAnswer{-2, -1, -1, -1, 0};
            }
        }
        // Filtered requests (a card of a type) are offered only cards of the type.
        while (self->candidate_ < static_cast<int>(all.size())) {
            const auto [p, c] = all[self->candidate_];
            if (r.type_mask > 0 && r.type_mask != 255 &&
                (c == -1 || !(global_cards_data[global_card_instances[p][c].internal_card_id].type & r.type_mask))) {
                ++self->candidate_;
                continue;
            }
            return DuelChoiceAnswer{0, p, c, -1, 0};
        }
        // Nothing left that the engine takes: the pick is given up (the casting cannot go on).
        self->picking_ = false;
        return DuelChoiceAnswer{-2, -1, -1, -1, 0};
    }
    static void prompt(const char* text)
    {
        Questioner* self = current();
        if (self->picking_ && text != nullptr && text[0] != '\0') self->refused_ = true;
    }
    static int dialog(int, int, int, int, int, const char* text, int default_option)
    {
        Questioner* self = current();
        self->picking_ = false;
        int options = 0;
        const std::string t = text != nullptr ? text : "";
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == ' ' && (i == 0 || t[i - 1] == '\n')) ++options;
        if (options < 1) options = 1;
        const int answer = self->next(Ask::Dialog, options);
        // The options in order from the default: the main answer is the default.
        return (default_option + answer) % options;
    }
    static int colour(int no_dialog, const char* text, int passed, int default_colour, int allowed_mask)
    {
        Questioner* self = current();
        self->picking_ = false;
        if (self->next(Ask::Colour, 2) == 1) return -1;
        return headless_duel_screen()->choose_a_color_dialog(no_dialog, text, passed, default_colour, allowed_mask);
    }
    static int number(int no_dialog, const char*, int default_value)
    {
        Questioner* self = current();
        self->picking_ = false;
        if (no_dialog == 0) self->next(Ask::Number, 1);
        return default_value;
    }
    static int card_list(int player, const int* ids, const int* selectable, int count, const char* title,
                         const char* cancel_text)
    {
        Questioner* self = current();
        self->picking_ = false;
        const bool may_cancel = cancel_text != nullptr;
        if (self->next(Ask::CardList, may_cancel ? 2 : 1) == 1) return -1;
        return headless_duel_screen()->show_selectable_cardlist(player, ids, selectable, count, title, cancel_text);
    }
    static int cards(int player, const int* ids, const int* selectable, int count, const char* const* prompts,
                     int prompt_count, int* out, int max_picks)
    {
        Questioner* self = current();
        self->picking_ = false;
        if (self->next(Ask::Cards, 2) == 1) return 0;
        return headless_duel_screen()->select_multiple_cards_from_card_list(player, ids, selectable, count, prompts,
                                                                            prompt_count, out, max_picks);
    }
};

// ---- the board -----------------------------------------------------------------------------------------------------

// The first plain card of the catalogue (its whole behaviour in its row) that fits.
int plain_row(const std::function<bool(const CardData&)>& fits)
{
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (std::string(g_card_function_names[row]) == "card_dummy" && global_cards_data[row].card_id >= 0 &&
            fits(global_cards_data[row]))
            return row;
    ADD_FAILURE() << "the catalogue has no plain card that fits";
    return 0;
}

bool creature(const CardData& d)
{
    return (d.type & CARD_TYPE_CREATURE) && !(d.type & CARD_TYPE_ARTIFACT);
}

// Where the casting is tried: the turn, the phase and what is under way.
enum class Situation { Main, Upkeep, OwnAttack, TheirAttack, Prevention, CastingArtifact, Regeneration, Untapping };

const char* situation_name(Situation s)
{
    switch (s) {
    case Situation::Main: return "its main phase";
    case Situation::Upkeep: return "its upkeep";
    case Situation::OwnAttack: return "its attack";
    case Situation::TheirAttack: return "the other's attack";
    case Situation::Prevention: return "damage to it being prevented";
    case Situation::CastingArtifact: return "its casting of an artifact";
    case Situation::Regeneration: return "its dying creature to be regenerated";
    case Situation::Untapping: return "its upkeep, the card tapped";
    }
    return "?";
}

constexpr Situation kSituations[] = {Situation::Main,       Situation::Upkeep,          Situation::OwnAttack,
                                     Situation::TheirAttack, Situation::Prevention, Situation::CastingArtifact,
                                     Situation::Regeneration, Situation::Untapping};

// How a casting is begun: a spell cast from the hand, an ability activated, or a mana source used on its own
// (outside a payment, as at a stop).
enum class Entry { Cast, Activate, ManaSource };

const char* entry_name(Entry entry)
{
    switch (entry) {
    case Entry::Cast: return "cast";
    case Entry::Activate: return "activated";
    case Entry::ManaSource: return "used for mana";
    }
    return "?";
}

struct Case {
    Listed casting;
    Entry entry;
};

// The table: each listed casting as it is begun, a mana source's ability also used for mana on its own.
std::vector<Case> table_cases()
{
    std::vector<Case> cases;
    for (const Listed& casting : listed_castings()) {
        cases.push_back(Case{casting, casting.spell ? Entry::Cast : Entry::Activate});
        if (casting.mana_ability) cases.push_back(Case{casting, Entry::ManaSource});
    }
    return cases;
}

std::string title(const Case& c)
{
    return std::string(global_cards_data[c.casting.row].short_name) + " (\"" + c.casting.cost + "\", " +
           entry_name(c.entry) + ")";
}

// How a run went.
enum class Went { Refused, CalledOff, Stood };

// One question the computer answered, as it was put and answered.
struct ComputerAnswer {
    int kind;
    int options;
    int answer;
    int source;  // ComputerAnswerSource
};

// Hears the computer's questions while it lives.
class ComputerAnswers {
public:
    std::vector<ComputerAnswer> heard;
    ComputerAnswers() { duel_set_computer_choice_observer(&ComputerAnswers::hear, this); }
    ~ComputerAnswers() { duel_set_computer_choice_observer(nullptr, nullptr); }
    ComputerAnswers(const ComputerAnswers&) = delete;
    ComputerAnswers& operator=(const ComputerAnswers&) = delete;

private:
    static void hear(void* context, const ComputerQuestion& q, int answer, int source)
    {
        static_cast<ComputerAnswers*>(context)->heard.push_back(ComputerAnswer{q.kind, q.options, answer, source});
    }
};

// An answer is one of the question's: an option, or a number of an amount without a bound; never "none" while
// there is an option.
bool legal_answer(const ComputerAnswer& a)
{
    if (a.kind == COMPUTER_AMOUNT && a.options == 0) return a.answer >= 0;
    return a.answer >= 0 && a.answer < a.options;
}

// What a casting took from each side, counted as a player counts it: life and poison, the cards of each zone and
// in play, the permanents tapped (the casting's own card, and no other mana source: what a source makes is mana,
// and how much mana an X takes is the chooser's), the counters. Two castings that paid the same cost take the same
// counts, whichever cards their choices named.
std::string parts_taken(const Seen& before, const Seen& after, int self_player, int self)
{
    std::ostringstream out;
    const auto counts = [&](const Seen& s, int p) {
        std::vector<long long> n;
        n.push_back(s.life[p]);
        n.push_back(s.poison[p]);
        for (int z = 0; z < 4; ++z) n.push_back(static_cast<long long>(s.zones[z][p].size()));
        long long in_hand = 0, in_play = 0, tapped = 0, counters = 0;
        for (const SeenCard& c : s.cards[p]) {
            if (c.row == g_stack_proxy_internal_card_id) continue;
            const bool mana = (global_cards_data[c.row].flags & CARD_FLAG_MANA_SOURCE) != 0;
            const bool own = p == self_player && c.slot == self;
            if (c.state & STATE_IN_PLAY) {
                ++in_play;
                tapped += (own || !mana) && (c.state & STATE_TAPPED);
                counters += c.counters + c.plus_one;
            } else if (!(c.state & STATE_ON_STACK)) {
                ++in_hand;
            }
        }
        for (long long x : {in_hand, in_play, tapped, counters}) n.push_back(x);
        return n;
    };
    static const char* const names[] = {"life", "poison", "library", "graveyard", "removed", "ante",
                                        "hand", "in play", "tapped", "counters"};
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        const std::vector<long long> a = counts(before, p);
        const std::vector<long long> b = counts(after, p);
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) out << (p == 0 ? "human " : "computer ") << names[i] << " " << b[i] - a[i] << "; ";
    }
    return out.str();
}

struct Outcome {
    Went went = Went::Refused;  // refused before it began (as the engine refuses it), called off, or through
    std::vector<Question> questions;
    Seen before;
    Seen after;
    int recorded = 0;          // the computer's recorded choices (its simulation)
    std::vector<int> line;     // their codes and targets
    std::vector<int> targets;
    std::vector<ComputerAnswer> answers;  // the computer's questions in real play, in order
    int slot = -1;                        // the casting's card
};

// The board's cards that no plain row gives: an artifact that does nothing outside its upkeep, a Djinn, the
// lands' Sentinel, an aura of a creature and one of a land.
constexpr const char* kQuietArtifact = "card_335";
constexpr const char* kDjinn = "card_056";
constexpr const char* kCreatureAura = "card_101";
constexpr const char* kLandAura = "card_100";
constexpr uint32_t kIslewalk = 1u << 1;

// ---- a payment at each place of the engine's list, begun with a source of the table -------------------------------

using Place = PaymentRecordPlace;

// Whether a casting begun at the place makes a payment of its own. A mana source used on its own or for a payment
// makes none: its use is the casting every row makes inside its payment.
bool makes_payment(Place place)
{
    switch (place) {
    case PAYMENT_RECORD_CAST:
    case PAYMENT_RECORD_ACTIVATION:
    case PAYMENT_RECORD_UPKEEP:
    case PAYMENT_RECORD_UNTAP:
    case PAYMENT_RECORD_PAYMENT: return true;
    case PAYMENT_RECORD_SOURCE_ALONE:
    case PAYMENT_RECORD_SOURCE_IN_PAYMENT:
    case PAYMENT_RECORD_PLACES: break;
    }
    return false;
}

// The payer's own part once its payment is made: refused, calling the casting off.
bool g_payer_refuses = false;

// The board when the row's source was used for a payment (the engine tells each use in real play).
struct SourceUse {
    int player = -1;
    int card = -1;
    bool used = false;
    Seen at_use;

    static void hear(void* context, const DuelPlayEvent& event)
    {
        SourceUse* self = static_cast<SourceUse*>(context);
        if (event.kind != DuelPlay::ManaPaid || event.player != self->player || event.card != self->card || self->used)
            return;
        self->used = true;
        self->at_use = Seen::now();
    }
};

class CostsCalledOffTest : public CardTest {
protected:
    // The row of the card of that name.
    static int row_named(const char* name)
    {
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
            if (std::string(global_cards_data[row].short_name) == name) return row;
        ADD_FAILURE() << "no row is named " << name;
        return 0;
    }
    static int enchant(int player, int aura_row, int target)
    {
        const int aura = place(player, aura_row);
        card(player, aura).attached_to_player = static_cast<uint8_t>(player);
        card(player, aura).attached_to_card = target;
        return aura;
    }

    void SetUp() override
    {
        CardTest::SetUp();
        load_global_ui_strings(DUEL_UI_STRINGS_FILE);
        duel_texts_forget();
    }

    // A fresh duel for the next run (the texts stay loaded: reading them is most of a set-up).
    void fresh()
    {
        CardTest::TearDown();
        screen = CardScreen{};
        human = Human{};
        CardTest::SetUp();
    }

    // One side of the board: creatures of several kinds, artifacts, an aura, lands of every type, a hand, a
    // library and a graveyard; and mana floating of every colour, so that no land is tapped for a payment.
    static void side(int p)
    {
        const int bear_row = plain_row([](const CardData& d) { return creature(d) && d.abilities == 0; });
        const int bear = place(p, bear_row);
        place(p, plain_row([](const CardData& d) { return creature(d) && (d.abilities & ABILITY_FLYING); }));
        place(p, plain_row([](const CardData& d) { return creature(d) && (d.colors & CARD_COLOR_BLACK); }));
        place(p, plain_row([](const CardData& d) { return creature(d) && (d.colors & CARD_COLOR_BLUE); }));
        place(p, plain_row([](const CardData& d) { return creature(d) && d.subtype == 0; }));
        place(p, plain_row([](const CardData& d) { return creature(d) && (d.abilities & kIslewalk); }));
        place(p, plain_row([](const CardData& d) {
            return (d.type & CARD_TYPE_ARTIFACT) && (d.type & CARD_TYPE_CREATURE);
        }));
        const int artifact = row_of(kQuietArtifact);
        place(p, artifact);
        place(p, artifact, -1, STATE_TAPPED);
        place(p, plain_row([](const CardData& d) { return creature(d) && d.abilities == 0; }), -1, STATE_TAPPED);
        place(p, row_of(kDjinn));
        place(p, row_named("Gearhollow Sentinel"));
        // A land of each basic type; two Isles, the most any card asks for.
        for (int color = COLOR_BLACK; color <= COLOR_WHITE; ++color) lands(p, color, color == COLOR_BLUE ? 2 : 1);
        // An aura on a creature and one on a land.
        enchant(p, row_of(kCreatureAura), bear);
        enchant(p, row_of(kLandAura), find_row(p, basic_land_row(COLOR_BLACK)));
        // The creature cards out of play are of the kind of one in play (a kind the huntress may choose).
        for (int i = 0; i < 3; ++i) in_hand(p, bear_row);
        in_hand(p, artifact);
        in_hand(p, basic_land_row(COLOR_GREEN));
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[p][i] = i < 12 ? bear_row : -1;
        graveyard(p, {bear_row, artifact});
        g_graveyard_card_types[p] = CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT;
        for (int k = 0; k <= COLOR_WHITE; ++k) produce_mana(p, k, 9);
    }

    static int find_artifact_creature(int player)
    {
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const uint8_t type = global_cards_data[card(player, c).internal_card_id].type;
            if (is_in_play(player, c) && (type & CARD_TYPE_ARTIFACT) && (type & CARD_TYPE_CREATURE)) return c;
        }
        return 0;
    }

    // The board of a run: both sides, the card (in play, ready; or in the hand), the turn and phase of the
    // situation. Answers the card's slot.
    static int board(int player, const Listed& casting, Situation situation)
    {
        side(player);
        side(1 - player);
        int slot;
        if (casting.spell) {
            slot = in_hand(player, casting.row);
        } else {
            // Put into play as the engine puts cards into play (what it chooses as it enters is chosen), and ready;
            // an aura is put on its card below, since entering it would ask for that card.
            const bool aura = (global_cards_data[casting.row].type & CARD_TYPE_ENCHANTMENT) != 0;
            slot = aura ? place(player, casting.row) : enter(player, casting.row);
            CardInstance& self = card(player, slot);
            self.state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2 | STATE_TAPPED);
            // Counters to remove, where the card keeps them.
            if ((self.counters & 0xff) != 0xff) self.counters = (self.counters & ~0xff) | 3;
            // An aura is on a card of its player's that it may enchant.
            if (global_cards_data[casting.row].type & CARD_TYPE_ENCHANTMENT) {
                const int card_id = global_cards_data[casting.row].card_id;
                const std::string type_line = lower(global_raw_cards_storage[card_id].type_text);
                uint8_t wants = 0;
                if (has(type_line, "enchant creature")) wants = CARD_TYPE_CREATURE;
                if (has(type_line, "enchant artifact")) wants = CARD_TYPE_ARTIFACT;
                if (has(type_line, "enchant land")) wants = CARD_TYPE_LAND;
                for (int c = 0; wants != 0 && c < g_active_cards_count[player]; ++c)
                    if (c != slot && is_in_play(player, c) &&
                        (global_cards_data[card(player, c).internal_card_id].type & wants)) {
                        self.attached_to_player = static_cast<uint8_t>(player);
                        self.attached_to_card = c;
                        break;
                    }
            }
        }
        g_current_player = situation == Situation::TheirAttack ? 1 - player : player;
        switch (situation) {
        case Situation::Main: g_current_phase = PHASE_MAIN; break;
        case Situation::Upkeep:
            g_current_phase = PHASE_UPKEEP;
            g_event_player = player;
            break;
        case Situation::OwnAttack:
        case Situation::TheirAttack: {
            g_current_phase = PHASE_AFTER_BLOCKS;
            const int attacker = g_current_player;
            for (int c = 0; c < 3; ++c) card(attacker, c).state |= STATE_ATTACKING | STATE_TAPPED;
            g_attacking_creature_count = 0x7;
            break;
        }
        case Situation::Prevention:
            g_current_phase = PHASE_COMBAT_DAMAGE;
            damage_creature(player, 0, 1, 1 - player, 0);
            damage_creature(player, find_artifact_creature(player), 1, 1 - player, 0);
            damage_player(player, 1, 1 - player, 0);
            damage_player(player, 1, 1 - player, 1);
            g_land_can_be_played |= TURN_PREVENTION_WINDOW;
            break;
        case Situation::Untapping:
            // The card waits tapped in its player's upkeep, with the costs of the upkeep declared as the engine
            // declares them: an untap cost may be paid.
            g_current_phase = PHASE_UPKEEP;
            g_event_player = player;
            card(player, slot).state |= STATE_TAPPED;
            reset_upkeep_costs();
            break;
        case Situation::Regeneration:
            // The card itself (a creature that regenerates) is dying, its regeneration asked for.
            g_current_phase = PHASE_COMBAT_DAMAGE;
            card(player, slot).kill_mode = KILL_RULE;
            g_land_can_be_played |= TURN_REGENERATION_WINDOW;
            break;
        case Situation::CastingArtifact: {
            g_current_phase = PHASE_MAIN;
            const int spell = in_hand(player, row_of(kQuietArtifact));
            card(player, spell).state |= STATE_ON_STACK;
            g_current_spell_player = player;
            g_current_spell_card = spell;
            g_land_can_be_played |= TURN_CASTING_WINDOW;
            break;
        }
        }
        reassess_all_cards_and_mana();
        // What each card in play is now, as the engine has it worked out by the time anything is asked of it.
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (is_in_play(p, c)) {
                    power(p, c);
                    toughness(p, c);
                    abilities(p, c);
                }
        return slot;
    }

    // The casting itself, begun as the engine begins it (its main phase, a stop): the spell's cast up to its
    // response window, the ability's activation, the mana source's use. Answers whether it went through.
    static Went begin_casting(int player, int slot, Entry entry)
    {
        g_max_x_value = -1;
        g_ai_recorded_action = -1;
        switch (entry) {
        case Entry::Cast:
            g_spell_fizzled = 0;
            if (!can_pay_card_mana_cost(player, player, slot)) return Went::Refused;
            return put_card_on_stack(player, slot, 0) == 1 ? Went::Stood : Went::CalledOff;
        case Entry::Activate: {
            g_spell_fizzled = 0;
            // Offered as the engine offers it: an ability its card says may be used, or an untap cost due that
            // can be paid.
            const bool untap_due = (card(player, slot).cost_flags & COST_UNTAP_DUE) != 0;
            if (!(untap_due ? can_pay_untap_cost(player, slot)
                            : dispatch_event_to_single_card(player, slot, EVENT_CAN_ACTIVATE, 1 - player, -1)))
                return Went::Refused;
            g_spell_fizzled = duel_in_simulation() ? 0 : -1;
            if (activate(player, player, slot) != 1) return Went::CalledOff;
            // An untap cost stands when it was paid; declined, it was called off.
            return !untap_due || (card(player, slot).cost_flags & COST_UNTAP_PAID) ? Went::Stood : Went::CalledOff;
        }
        case Entry::ManaSource: {
            g_spell_fizzled = 0;
            if (!can_activate_mana_source_for_stop_prompt(player, slot)) return Went::Refused;
            activate_mana_source_card(player, slot);
            const bool stood = g_spell_fizzled != 1;
            g_spell_fizzled = 0;
            return stood ? Went::Stood : Went::CalledOff;
        }
        }
        return Went::Refused;
    }

    // A fresh board, and the human's casting answering from the script.
    Outcome human_run(const Case& c, Situation situation, const std::vector<int>& script)
    {
        fresh();
        const int slot = board(0, c.casting, situation);
        Questioner questioner;
        questioner.install();
        questioner.script = script;
        Outcome run;
        run.before = Seen::now();
        questioner.start = run.before;
        questioner.rng = valdrenne_rand_state();
        run.went = begin_casting(0, slot, c.entry);
        run.after = Seen::now();
        run.questions = questioner.questions;
        EXPECT_EQ(g_mana_payment_record_depth, 0) << title(c);
        return run;
    }

    // A fresh board, and the computer's casting in its simulation, with room in its trial's line for `room` more
    // recorded choices: the choice after them is refused.
    Outcome computer_simulated_run(const Case& c, Situation situation, int room)
    {
        fresh();
        const int slot = board(1, c.casting, situation);
        Outcome run;
        run.before = Seen::now();
        {
            Simulating simulation;
            g_recorded_action_count = AI_RECORDED_ACTIONS - room;
            const int from = g_recorded_action_count;
            run.went = begin_casting(1, slot, c.entry);
            run.recorded = g_recorded_action_count - from;
            if (from == 0 && run.recorded >= 0 && run.recorded <= AI_RECORDED_ACTIONS) {
                run.line.assign(g_trial_recorded_action_codes, g_trial_recorded_action_codes + run.recorded);
                run.targets.assign(g_trial_recorded_action_targets, g_trial_recorded_action_targets + run.recorded);
            }
        }
        run.after = Seen::now();
        EXPECT_EQ(g_mana_payment_record_depth, 0) << title(c);
        return run;
    }

    // A fresh board, and the computer's casting in real play replaying the first `kept` choices of the line its
    // simulation recorded, the line ending there.
    Outcome computer_real_run(const Case& c, Situation situation, const Outcome& simulated, int kept)
    {
        fresh();
        const int slot = board(1, c.casting, situation);
        for (int i = 0; i < AI_RECORDED_ACTIONS; ++i) {
            const bool keep = i < kept && i < static_cast<int>(simulated.line.size());
            g_recorded_action_codes[i] = keep ? simulated.line[i] : AI_LINE_END;
            g_recorded_action_targets[i] = keep ? simulated.targets[i] : -1;
        }
        g_recorded_action_count = 0;
        g_ai_action_replay_available = 1;
        Outcome run;
        run.slot = slot;
        run.before = Seen::now();
        {
            ComputerAnswers answers;
            run.went = begin_casting(1, slot, c.entry);
            run.answers = answers.heard;
        }
        run.after = Seen::now();
        g_ai_action_replay_available = 0;
        EXPECT_EQ(g_mana_payment_record_depth, 0) << title(c);
        return run;
    }

    // The first situation in which the casting, every question of the human answered, goes through.
    bool human_can_cast(const Case& c, Situation* found)
    {
        for (Situation s : kSituations)
            if (human_run(c, s, {}).went == Went::Stood) {
                *found = s;
                return true;
            }
        return false;
    }
    // The first situation in which the computer's casting goes through in its simulation, with its line.
    bool computer_can_cast(const Case& c, Situation* found, Outcome* simulated)
    {
        for (Situation s : kSituations) {
            *simulated = computer_simulated_run(c, s, AI_RECORDED_ACTIONS);
            if (simulated->went == Went::Stood) {
                *found = s;
                return true;
            }
        }
        return false;
    }

    // The payment at the place for the player: `owed` of the colour, charged by a card of the place's own (its cast,
    // its activation, its upkeep cost, its untap cost) or by itself (a payment alone, as a card makes one at any
    // time). With g_payer_refuses the card refuses its own part once its payment is made. The board as it is when the
    // casting begins, its card made, is kept in *before. A card in play that pays is an enchantment: a source may
    // give up an artifact or a creature, and one given up would be no payer.
    static Went pay_at(Place at, int player, int colour, int owed, Seen* before)
    {
        const auto payer = [&](uint8_t type, Script script) {
            CardRecipe recipe;
            recipe.type = type;
            recipe.colors = colour == COLOR_ARTIFACT ? CARD_COLOR_COLORLESS : static_cast<uint8_t>(1 << colour);
            recipe.colored_cost = static_cast<uint8_t>(owed);
            recipe.generic_cost = 0;
            recipe.subtype = CARD_SUBTYPE_NONE;
            return define_scripted(recipe, std::move(script));
        };
        g_spell_fizzled = 0;
        switch (at) {
        case PAYMENT_RECORD_CAST: {
            const int row = payer(colour == COLOR_ARTIFACT ? CARD_TYPE_ARTIFACT : CARD_TYPE_SORCERY,
                                  [](int p, int c, int e) {
                                      if (e == EVENT_CAN_CAST) return 1;
                                      if (e == EVENT_CAST && is_subject(p, c) && g_payer_refuses) g_spell_fizzled = 1;
                                      return 0;
                                  });
            const int slot = in_hand(player, row);
            reassess_all_cards_and_mana();
            if (!can_pay_card_mana_cost(player, player, slot)) return Went::Refused;
            *before = Seen::now();
            return put_card_on_stack(player, slot, 0) == 1 ? Went::Stood : Went::CalledOff;
        }
        case PAYMENT_RECORD_ACTIVATION: {
            const int slot = place(player, payer(CARD_TYPE_ENCHANTMENT, [colour, owed](int p, int c, int e) {
                if (e == EVENT_CAN_ACTIVATE) return 1;
                if (e != EVENT_ACTIVATE) return 0;
                charge_mana(p, colour, owed);
                if (g_spell_fizzled != 1 && g_payer_refuses) g_spell_fizzled = 1;
                (void)c;
                return 0;
            }));
            reassess_all_cards_and_mana();
            *before = Seen::now();
            return activate(player, player, slot) == 1 ? Went::Stood : Went::CalledOff;
        }
        case PAYMENT_RECORD_UPKEEP: {
            const int slot = place(player, payer(CARD_TYPE_ENCHANTMENT, [colour, owed](int p, int c, int e) {
                if (e == EVENT_DECLARE_UPKEEP_COST && is_subject(p, c) && p == g_event_player) {
                    card(p, c).cost_flags |= COST_UPKEEP_DUE;
                    card(p, c).upkeep_cost[colour] = static_cast<int8_t>(owed);
                }
                if (e == EVENT_UPKEEP_COST_PAID && is_subject(p, c) && g_payer_refuses) g_event_result |= 1;
                return 0;
            }));
            g_current_phase = PHASE_UPKEEP;
            g_event_player = player;
            reset_upkeep_costs();
            reassess_all_cards_and_mana();
            *before = Seen::now();
            if (activate(player, player, slot) != 1) return Went::Refused;
            const bool paid = (card(player, slot).cost_flags & COST_UPKEEP_PAID) != 0;
            // Paid or not, the upkeep's entry waits on the stack to resolve: it is the upkeep, not its cost.
            obliterate_top_card_of_stack();
            return paid ? Went::Stood : Went::CalledOff;
        }
        case PAYMENT_RECORD_UNTAP: {
            const int slot = place(player, payer(CARD_TYPE_ENCHANTMENT, [](int p, int c, int e) {
                if (e == EVENT_UNTAP_COST_PAID && is_subject(p, c) && g_payer_refuses) g_event_result |= 1;
                return 0;
            }));
            CardInstance& self = card(player, slot);
            self.state |= STATE_TAPPED;
            self.cost_flags |= COST_UNTAP_DUE;
            self.untap_cost[colour] = static_cast<int8_t>(owed);
            g_current_phase = PHASE_UPKEEP;
            g_event_player = player;
            reassess_all_cards_and_mana();
            if (!can_pay_untap_cost(player, slot)) return Went::Refused;
            *before = Seen::now();
            return activate(player, player, slot) == 1 && (card(player, slot).cost_flags & COST_UNTAP_PAID)
                       ? Went::Stood
                       : Went::CalledOff;
        }
        case PAYMENT_RECORD_PAYMENT:
            reassess_all_cards_and_mana();
            *before = Seen::now();
            return charge_mana(player, colour, owed) != 0 ? Went::Stood : Went::CalledOff;
        case PAYMENT_RECORD_SOURCE_ALONE:
        case PAYMENT_RECORD_SOURCE_IN_PAYMENT:
        case PAYMENT_RECORD_PLACES: break;
        }
        return Went::Refused;
    }
    // Leaves the computer's source the only thing that can pay one mana of a colour it makes: the computer's pool
    // holds none of that colour (none at all when the colour is generic), and its other sources that make it are
    // tapped. Answers the colour.
    static int only_the_source_pays(int source)
    {
        const uint8_t makes = card(1, source).mana_color;
        int colour = -1;
        for (int k = COLOR_BLACK; k <= COLOR_WHITE && colour == -1; ++k)
            if (makes & (1 << k)) colour = k;
        if (colour == -1) colour = (makes & 0x1) ? COLOR_COLORLESS : COLOR_ARTIFACT;
        const bool any_mana_pays = colour == COLOR_COLORLESS || colour == COLOR_ARTIFACT;
        ManaPool& pool = g_raw_mana_available[1];
        pool[7] = 0;  // the sum of the others
        for (int k = 0; k < 7; ++k) {
            if (any_mana_pays || k == colour) pool[k] = 0;
            pool[7] += pool[k];
        }
        for (int slot = 0; slot < g_active_cards_count[1]; ++slot) {
            CardInstance& other = card(1, slot);
            const bool makes_it = any_mana_pays ? other.mana_color != 0 : (other.mana_color & (1 << colour)) != 0;
            if (slot != source && is_in_play(1, slot) && makes_it) other.state |= STATE_TAPPED;
        }
        return colour;
    }

    // A sorcery that is paid one mana of the colour, then aims at a creature of the other side's, and is called off
    // when there is none. `asking` is told when it asks.
    static int define_paid_then_aimed_spell(int colour, std::function<void()> asking)
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_SORCERY;
        recipe.colors = CARD_COLOR_RED;
        recipe.colored_cost = 0;
        recipe.generic_cost = 0;
        recipe.subtype = CARD_SUBTYPE_NONE;
        return define_scripted(recipe, [colour, asking](int p, int self, int event) {
            if (event == EVENT_CAN_CAST) return 1;
            if (event != EVENT_CAST || !is_subject(p, self)) return 0;
            charge_mana(p, colour, 1);
            if (g_spell_fizzled == 1) return 0;
            asking();
            int out[2] = {-1, -1};
            // Player 1's creatures when the human picks, player 0's when the computer does.
            if (!select_target_by_description(make_target_description(p, 1, 0, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE),
                                              "", 0, out))
                g_spell_fizzled = 1;
            return 0;
        });
    }

    // Every called-off run leaves the board as it was.
    static void expect_costs_nothing(const Case& c, const Outcome& run, const std::string& where)
    {
        if (run.went != Went::CalledOff) return;
        EXPECT_EQ(changes(run.before, run.after), "") << title(c) << " called off " << where;
    }
};

// The table comes from the card table, and holds every kind of cost the rule is about.
TEST_F(CostsCalledOffTest, TheTableIsReadFromTheCardTableAndHoldsEveryKindOfCost)
{
    const std::vector<Listed> table = listed_castings();
    std::set<int> kinds;
    for (const Listed& casting : table) {
        std::stringstream parts(casting.cost);
        for (std::string part; std::getline(parts, part, ',');) kinds.insert(part_of(part));
    }
    for (Part part : {Part::Tap, Part::Sacrifice, Part::Discard, Part::Life, Part::Counter, Part::Exile})
        EXPECT_TRUE(kinds.count(int(part))) << "a cost of kind " << int(part);
    const auto named = [&](const char* name) {
        return std::any_of(table.begin(), table.end(), [&](const Listed& c) { return name_of(c.row) == name; });
    };
    EXPECT_TRUE(named("Idol of Frenzied Offering")) << "a card discarded at random";
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [](const Listed& c) { return c.spell; }))
        << "a spell whose cast takes a creature";
    EXPECT_FALSE(named("Fernshadow Hunter")) << "a creature without an ability";
    // The reading of a cost: mana alone is no part of the table, prose with a colon is no cost.
    EXPECT_EQ(non_mana_cost_of_line("|2|U|U: Draw a card."), "");
    EXPECT_EQ(non_mana_cost_of_line("|3, discard a card at random: Target creature gets +2/+2."),
              "|3, discard a card at random");
    EXPECT_EQ(non_mana_cost_of_line("|2, |T, and pay |X in red mana: Tap X creatures chosen at random."),
              "|2, |T, and pay |X in red mana");
    EXPECT_EQ(non_mana_cost_of_line("Each player, you first, chooses one: take 3 damage."), "");
    EXPECT_EQ(non_mana_cost_of_line("During your upkeep, sacrifice a creature: Destroy target artifact."),
              "During your upkeep, sacrifice a creature");
    EXPECT_EQ(non_mana_cost_of_spell("As you cast this, sacrifice a creature. Add |B."), "sacrifice a creature");
    EXPECT_EQ(non_mana_cost_of_line("During your upkeep, any number of times: remove a counter from it to put a "
                                    "token into play."),
              "remove a counter from it");
    EXPECT_EQ(non_mana_cost_of_line("During your turn, you may sacrifice two |Hisles to untap it."),
              "sacrifice two |Hisles");
    EXPECT_EQ(non_mana_cost_of_line("Whenever a player casts a spell, you may pay |1 to gain 1 life."), "");
}

// Every casting of the table goes through on the board, begun one way or another, when its questions are
// answered, for both players (at the first level; the runs below take each level in turn): the runs that call it
// off are runs of castings that can be made.
TEST_F(CostsCalledOffTest, EveryCastingOfTheTableGoesThroughWhenItsQuestionsAreAnswered)
{
    vtest::ScopedLevel level(0);
    std::map<int, std::pair<bool, bool>> made;  // row: by the human, by the computer
    for (const Case& c : table_cases()) {
        Situation s;
        Outcome simulated;
        made[c.casting.row].first |= human_can_cast(c, &s);
        made[c.casting.row].second |= computer_can_cast(c, &s, &simulated);
    }
    for (const auto& [row, by] : made) {
        EXPECT_TRUE(by.first) << name_of(row) << ": the human";
        EXPECT_TRUE(by.second) << name_of(row) << ": the computer";
    }
}

// The human cancels at each question of each casting (a pick, a payment, a colour, a card list; every option of
// a dialog is followed to the questions after it): every pick offers its Cancel, the board is as it was, and no such
// question came after a draw from the random source. The level is a column: it must not change what a Cancel costs.
TEST_F(CostsCalledOffTest, CalledOffByTheHumanAtAnyOfItsQuestionsItCostsNothing)
{
    constexpr int kRunsPerCasting = 64;
    constexpr size_t kQuestionsFollowed = 40;
    // Where each casting can be made (the level has no say in the human's own questions).
    std::vector<std::pair<Case, Situation>> cases;
    for (const Case& c : table_cases()) {
        Situation s;
        if (human_can_cast(c, &s)) cases.push_back({c, s});  // the others are reported by the test above
    }
    for (int level : vtest::kLevels) {
        vtest::ScopedLevel scoped(level);
        SCOPED_TRACE(vtest::level_name(level));
        int called_off = 0;
        // The castings called off at a question asked after a part of their cost other than mana was taken.
        std::map<std::string, int> after_a_cost;
        for (const auto& [c, s] : cases) {
            std::vector<std::vector<int>> scripts = {{}};
            for (int runs = 0; !scripts.empty() && runs < kRunsPerCasting; ++runs) {
                const std::vector<int> script = scripts.back();
                scripts.pop_back();
                const Outcome run = human_run(c, s, script);
                // No question that may call the casting off comes after it drew from the random source: a Cancel
                // there would show the player the draw and let him draw again.
                for (size_t i = 0; i < run.questions.size(); ++i) {
                    const Question& q = run.questions[i];
                    EXPECT_FALSE(q.drawn && q.ask != Ask::Dialog && q.answers > 1)
                        << title(c) << " drew at random before its question " << i + 1 << " (" << ask_name(q.ask)
                        << ")";
                    // Every question of a casting may call it off: a pick shows its Cancel as a payment does.
                    EXPECT_TRUE(q.offers_cancel) << title(c) << ": its question " << i + 1 << " ("
                                                 << ask_name(q.ask) << ") offers no Cancel";
                }
                if (run.went == Went::CalledOff) {
                    ++called_off;
                    const Question* last = run.questions.empty() ? nullptr : &run.questions.back();
                    if (last != nullptr && last->cost_taken) ++after_a_cost[name_of(c.casting.row)];
                    expect_costs_nothing(c, run,
                                         "at its question " + std::to_string(run.questions.size()) + " (" +
                                             (last != nullptr ? ask_name(last->ask) : "none") + ") in " +
                                             situation_name(s));
                }
                // The runs that answer otherwise at one question after the script's: a Cancel there, or another
                // option of a dialog.
                for (size_t i = script.size(); i < run.questions.size() && i < kQuestionsFollowed; ++i)
                    for (int answer = 1; answer < run.questions[i].answers; ++answer) {
                        std::vector<int> next = script;
                        next.resize(i, 0);
                        next.push_back(answer);
                        scripts.push_back(next);
                    }
            }
        }
        EXPECT_GT(called_off, 0);
        // The table holds castings called off after they took a part other than mana (a tap, a counter).
        EXPECT_FALSE(after_a_cost.empty());
    }
}

// The computer's casting in its simulation, each of its recorded choices in turn refused (its trial's line full):
// whenever that calls the casting off, the board is as it was, at every level.
TEST_F(CostsCalledOffTest, CalledOffAtAChoiceTheComputerCannotRecordItCostsNothing)
{
    const std::vector<Case> cases = table_cases();
    for (int level : vtest::kLevels) {
        vtest::ScopedLevel scoped(level);
        SCOPED_TRACE(vtest::level_name(level));
        int called_off = 0;
        for (const Case& c : cases) {
            Situation s;
            Outcome simulated;
            if (!computer_can_cast(c, &s, &simulated)) continue;  // reported above
            for (int refused = 1; refused <= simulated.recorded; ++refused) {
                const Outcome run = computer_simulated_run(c, s, refused - 1);
                called_off += run.went == Went::CalledOff;
                expect_costs_nothing(c, run, "at its choice " + std::to_string(refused) + " in " + situation_name(s));
            }
        }
        EXPECT_GT(called_off, 0);
    }
}

// The computer's casting in real play, its kept line ending before each of its choices: the computer answers the
// choices after the end by its own evaluator, at every level, and the casting goes through as with its whole line:
// every answer one of its question's, nothing called off, and the same cost taken, once.
TEST_F(CostsCalledOffTest, WithoutAKeptChoiceTheComputersCastingGoesThroughAndPaysOnce)
{
    const std::vector<Case> cases = table_cases();
    for (int level : vtest::kLevels) {
        vtest::ScopedLevel scoped(level);
        SCOPED_TRACE(vtest::level_name(level));
        int answered_without_a_line = 0;
        for (const Case& c : cases) {
            Situation s;
            Outcome simulated;
            if (!computer_can_cast(c, &s, &simulated)) continue;  // reported above
            const Outcome whole = computer_real_run(c, s, simulated, simulated.recorded);
            EXPECT_EQ(whole.went, Went::Stood) << title(c) << " with its whole line, in " << situation_name(s);
            const std::string whole_parts = parts_taken(whole.before, whole.after, 1, whole.slot);
            for (int kept = 0; kept < simulated.recorded; ++kept) {
                const Outcome run = computer_real_run(c, s, simulated, kept);
                const std::string where = title(c) + " with " + std::to_string(kept) + " of its " +
                                          std::to_string(simulated.recorded) + " choices kept, in " + situation_name(s);
                EXPECT_EQ(run.went, Went::Stood) << where << ": " << changes(run.before, run.after);
                for (const ComputerAnswer& a : run.answers) {
                    EXPECT_TRUE(legal_answer(a)) << where << ": " << computer_question_kind_name(a.kind) << " of "
                                                 << a.options << " answered " << a.answer;
                    answered_without_a_line += a.source == COMPUTER_ANSWER_EVALUATOR;
                }
                EXPECT_EQ(parts_taken(run.before, run.after, 1, run.slot), whole_parts) << where;
            }
        }
        EXPECT_GT(answered_without_a_line, 0) << "no choice was left to the computer's evaluator";
    }
}

// The computer answers every question that has an answer, so in real play its casting is called off only where a
// question has nothing left to pick or a card refuses. The castings of the table ask the computer their questions
// before they take any part but mana, and refuse before they take anything when what they would pick is gone: what
// else they take reaches a casting of the computer's that is called off when they are mana sources used in its
// payment. So each source of the table pays, in the computer's real play, for a spell whose target is then nowhere
// to be found (the human's creatures phased out): the board is as it was, the source with all its own use took.
TEST_F(CostsCalledOffTest, CalledOffInTheComputersRealPlayItCostsNothing)
{
    const std::vector<Case> cases = table_cases();
    for (int level : vtest::kLevels) {
        vtest::ScopedLevel scoped(level);
        SCOPED_TRACE(vtest::level_name(level));
        int sources_used = 0;
        // The sources whose use took more than their tap when the spell was called off (life, the source itself).
        std::set<std::string> took_more;
        // Whether the spell was paid and asked for its target, and the board then (the spell's behaviour, kept
        // until the next board, tells them).
        bool asked = false;
        Seen at_question;
        for (const Case& c : cases) {
            if (c.entry != Entry::ManaSource) continue;
            fresh();
            const int source = board(1, c.casting, Situation::Main);
            const int colour = only_the_source_pays(source);
            // The human's creatures are phased out: the spell finds nothing to aim at.
            for (int slot = 0; slot < g_active_cards_count[0]; ++slot)
                if (is_in_play(0, slot) && (global_cards_data[card(0, slot).internal_card_id].type & CARD_TYPE_CREATURE))
                    card(0, slot).state |= STATE_PHASED_OUT;
            asked = false;
            const int spell_row = define_paid_then_aimed_spell(colour, [&] {
                asked = true;
                at_question = Seen::now();
            });
            const int spell = in_hand(1, spell_row);
            reassess_all_cards_and_mana();
            g_ai_action_replay_available = 0;
            g_spell_fizzled = 0;
            const Seen before = Seen::now();
            EXPECT_EQ(put_card_on_stack(1, spell, 0), 0) << title(c) << ": the spell went through";
            EXPECT_EQ(changes(before, Seen::now()), "") << title(c) << " paid for a spell called off";
            EXPECT_EQ(g_mana_payment_record_depth, 0) << title(c);
            if (!asked) continue;  // the payment did not take the source (not offered to payments here)
            const auto source_at_question = std::find_if(
                at_question.cards[1].begin(), at_question.cards[1].end(),
                [&](const SeenCard& seen) { return seen.slot == source; });
            if (source_at_question == at_question.cards[1].end() ||
                source_at_question->row != card(1, source).internal_card_id ||
                (source_at_question->state & STATE_TAPPED)) {
                ++sources_used;
                // What else the source's use took: the board at the question, taps and mana apart.
                Seen a = before;
                Seen b = at_question;
                for (Seen* seen : {&a, &b})
                    for (auto& side : seen->cards)
                        for (SeenCard& one : side) one.state &= ~STATE_TAPPED;
                if (non_mana_taken(a, b)) took_more.insert(name_of(c.casting.row));
            }
        }
        EXPECT_GT(sources_used, 0) << "no source of the table paid for the spell";
        EXPECT_FALSE(took_more.empty()) << "no source's use took more than its tap";
    }
}

// A payment called off costs nothing wherever it is made: at each place of the engine's list that makes a payment (a
// spell's cast, an ability's activation, an upkeep cost, an untap cost, a payment made by itself), each mana source
// of the table is used in the payment and the payment is then called off: by the human's Cancel (the source clicked
// first, its questions answered), or, for the computer, which answers every question it can, by the card of the
// place refusing its own part once the payment is made, or by a payment it cannot complete. The board is as it was,
// whatever the source's use took (an artifact given up, damage, a creature sacrificed). The computer runs at every
// level, its choices in the source's use being its own.
TEST_F(CostsCalledOffTest, APaymentCalledOffAtAnyPlaceGivesBackWhatItsSourcesTook)
{
    std::vector<Case> sources;
    for (const Case& c : table_cases())
        if (c.entry == Entry::ManaSource) sources.push_back(c);
    ASSERT_FALSE(sources.empty());
    std::map<int, int> used;                          // place: rows whose source was used in the payment
    std::map<int, std::set<std::string>> took_more;  // place: the sources whose use took more than their tap
    for (int index = 0; index < PAYMENT_RECORD_PLACES; ++index) {
        const Place place = Place(index);
        if (!makes_payment(place)) continue;
        for (const int player : {0, 1})
            for (const int level : vtest::kLevels) {
                if (player == 0 && level != vtest::kLevels[0]) continue;  // the human's own questions know no level
                vtest::ScopedLevel scoped(level);
                for (const Case& c : sources) {
                    const std::string where = title(c) + ", " + g_payment_record_place_names[place] + " by " +
                                              (player == 0 ? "the human" : "the computer") + ", " +
                                              vtest::level_name(level);
                    fresh();
                    const int source = board(player, c.casting, Situation::Main);
                    int colour = COLOR_COLORLESS;
                    int owed = Questioner::kBegunPayment;
                    Questioner questioner;
                    if (player == 0) {
                        questioner.install();
                        questioner.pay_with = source;
                    } else {
                        // Only the source can pay: one mana of its colour, or more than it makes for a payment
                        // alone, which nothing checks beforehand.
                        colour = only_the_source_pays(source);
                        owed = place == PAYMENT_RECORD_PAYMENT ? Questioner::kBegunPayment : 1;
                        g_ai_action_replay_available = 0;
                    }
                    g_payer_refuses = player == 1 && place != PAYMENT_RECORD_PAYMENT;
                    SourceUse use;
                    use.player = player;
                    use.card = source;
                    duel_set_play_observer(&SourceUse::hear, &use);
                    Seen before;
                    const Went went = pay_at(place, player, colour, owed, &before);
                    duel_set_play_observer(nullptr, nullptr);
                    g_payer_refuses = false;
                    if (went == Went::Refused) continue;  // not offered on this board
                    EXPECT_EQ(went, Went::CalledOff) << where;
                    EXPECT_EQ(changes(before, Seen::now()), "") << where;
                    EXPECT_EQ(g_mana_payment_record_depth, 0) << where;
                    if (!use.used) continue;  // the source was not taken for this payment
                    ++used[place];
                    Seen a = before;
                    Seen b = use.at_use;
                    for (Seen* seen : {&a, &b})
                        for (auto& side : seen->cards)
                            for (SeenCard& one : side) one.state &= ~STATE_TAPPED;
                    if (non_mana_taken(a, b)) took_more[place].insert(name_of(c.casting.row));
                }
            }
        EXPECT_GT(used[place], 0) << g_payment_record_place_names[place] << ": no source of the table was used";
        EXPECT_FALSE(took_more[place].empty())
            << g_payment_record_place_names[place] << ": no source's use took more than its tap";
    }
    // The upkeep payments the player met: the alchemist's artifact and the falls' damage.
    EXPECT_TRUE(took_more[PAYMENT_RECORD_UPKEEP].count("Slagpit Alchemist"));
    EXPECT_TRUE(took_more[PAYMENT_RECORD_UPKEEP].count("Weeping Prism Falls"));
}

// ---- a person's Cancel inside a payment ---------------------------------------------------------------------------

// The question before a payment, as a person meets it: a dialog (pay the upkeep or not, a card's "pay, or else"), an
// offer (a response window's card to act with, a stop's mana source), or the payment's own prompt (where the Cancel
// is given to a question of a source used inside it).
enum class Before { Dialog, Offer, Payment };

// A person at the screen: every question waits for input (duel_person_chooses), and each is answered as a player
// answers it. The question before the payment is taken the first time (the dialog's option that pays, the offer's
// card) and declined after (its other option, Done); the payment's first question clicks the row's source and its
// later ones are cancelled (the Cancel its button, Escape and the menu's entry give); what the source's own use asks
// is answered (the first card the engine takes, the default colour, a list's first card) or, where the row calls the
// source's use off, cancelled. The board is noted each time the question before is asked.
class Person {
public:
    Before before = Before::Dialog;
    std::string dialog_marker;  // a line the dialog before shows
    int pay_option = 0;
    int decline_option = 1;
    CardTargetPair offer{-1, -1};
    int source = -1;
    bool cancel_source_question = false;

    std::vector<Seen> before_boards;
    std::vector<uint32_t> offer_cost_flags;  // the offer's card's cost flags each time the question before was asked
    std::vector<std::string> dialogs;        // every dialog's text
    int payments = 0;
    int source_questions = 0;

    Person()
    {
        table_ = *headless_duel_screen();
        table_.do_dialog = &Person::dialog;
        table_.choose_a_color_dialog = &Person::colour;
        table_.show_selectable_cardlist = &Person::card_list;
        table_.set_duel_prompt_text = &Person::prompt;
        table_.sleep_ms = [](int) {};
        current() = this;
        duel_screen_install(&table_);
        headless_duel_screen_set_chooser(&Person::choose, this);
        headless_duel_screen_set_interactive(1);
    }
    ~Person()
    {
        current() = nullptr;
        duel_screen_install(nullptr);
        headless_duel_screen_set_chooser(nullptr, nullptr);
    }
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;

    // How the board differed each time the question before was asked again from the first time: "" when it did not.
    std::string board_changes() const
    {
        std::string out;
        for (size_t i = 1; i < before_boards.size(); ++i)
            out += changes(without_stack_proxies(before_boards[0]), without_stack_proxies(before_boards[i]));
        return out;
    }

private:
    DuelScreenInterface table_{};
    int candidate_ = -1;
    bool picking_ = false;
    bool refused_ = false;

    static Person*& current()
    {
        static Person* person = nullptr;
        return person;
    }
    // An ability's entry waits on the stack while the upkeep's question is asked: its stand-in is the stack's, and
    // may take another free slot when the entry is made again.
    static Seen without_stack_proxies(Seen seen)
    {
        for (auto& side : seen.cards)
            side.erase(std::remove_if(side.begin(), side.end(),
                                      [](const SeenCard& c) { return c.row == g_stack_proxy_internal_card_id; }),
                       side.end());
        return seen;
    }
    void note_before()
    {
        before_boards.push_back(Seen::now());
        offer_cost_flags.push_back(duel_valid_card(offer.player, offer.card)
                                       ? global_card_instances[offer.player][offer.card].cost_flags
                                       : 0u);
    }
    static DuelChoiceAnswer cancel()
    {
        return DuelChoiceAnswer{-2, -1, -1, -1, 0};
    }
    static DuelChoiceAnswer done()
    {
        return DuelChoiceAnswer{-2, -1, -2, -1, 0};
    }
    static DuelChoiceAnswer choose(void* context, const DuelChoiceRequest* request)
    {
        Person* self = static_cast<Person*>(context);
        const DuelChoiceRequest& r = *request;
        const bool payment = (r.request_mode == 1 || r.request_mode == 3) && r.color_mask == 0 && r.type_mask == -1;
        if (payment) {
            self->picking_ = false;
            if (self->before == Before::Payment) self->note_before();
            if (++self->payments == 1 && self->source != -1) return DuelChoiceAnswer{0, r.player, self->source, -1, 0};
            return cancel();
        }
        if (r.request_mode == 2) {
            self->picking_ = false;
            if (self->before != Before::Offer) return done();
            self->note_before();
            if (self->before_boards.size() == 1) return DuelChoiceAnswer{0, self->offer.player, self->offer.card, -1, 0};
            return done();
        }
        // A pick the source's own use asks (a card its cost takes): asked again after a refusal, the next candidate.
        if (self->picking_ && self->refused_) {
            ++self->candidate_;
        } else {
            ++self->source_questions;
            if (self->cancel_source_question) return cancel();
            self->picking_ = true;
            self->candidate_ = 0;
        }
        self->refused_ = false;
        std::vector<std::pair<int, int>> all;
        for (int p : {r.player, 1 - r.player})
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (is_in_play(p, c) && global_card_instances[p][c].internal_card_id < CARD_FIRST_EFFECT_ROW) {
                    const uint8_t type = global_cards_data[global_card_instances[p][c].internal_card_id].type;
                    if (r.type_mask <= 0 || r.type_mask == 255 || (type & r.type_mask)) all.push_back({p, c});
                }
        if (self->candidate_ < static_cast<int>(all.size()))
            return DuelChoiceAnswer{0, all[self->candidate_].first, all[self->candidate_].second, -1, 0};
        self->picking_ = false;
        return cancel();
    }
    static void prompt(const char* text)
    {
        Person* self = current();
        if (self->picking_ && text != nullptr && text[0] != '\0') self->refused_ = true;
    }
    static int dialog(int, int, int, int, int, const char* text, int default_option)
    {
        Person* self = current();
        self->picking_ = false;
        const std::string t = text != nullptr ? text : "";
        self->dialogs.push_back(t);
        if (self->before != Before::Dialog || self->dialog_marker.empty() ||
            t.find(self->dialog_marker) == std::string::npos)
            return default_option;
        self->note_before();
        return self->before_boards.size() == 1 ? self->pay_option : self->decline_option;
    }
    static int colour(int no_dialog, const char* text, int passed, int default_colour, int allowed_mask)
    {
        Person* self = current();
        self->picking_ = false;
        ++self->source_questions;
        if (self->cancel_source_question) return -1;
        return headless_duel_screen()->choose_a_color_dialog(no_dialog, text, passed, default_colour, allowed_mask);
    }
    static int card_list(int player, const int* ids, const int* selectable, int count, const char* title,
                         const char* cancel_text)
    {
        Person* self = current();
        self->picking_ = false;
        ++self->source_questions;
        if (self->cancel_source_question && cancel_text != nullptr) return -1;
        return headless_duel_screen()->show_selectable_cardlist(player, ids, selectable, count, title, cancel_text);
    }
};

class PersonsCancelTest : public CostsCalledOffTest {
protected:
    // What the row's payment owes in generic mana: more than any source of the table makes, in a pool of many kinds
    // of floating mana (which of them pays is the player's to say: the payment asks).
    static constexpr int kOwed = Questioner::kBegunPayment;

    // The card whose payment the row makes, the human's in its own turn, and the question before that payment set up
    // as the engine asks it. Answers the card's slot (-1: the row pays for no card of its own).
    static int payer_at(Place at, Person& person, int* not_paid)
    {
        CardRecipe recipe;
        recipe.colors = CARD_COLOR_RED;
        recipe.colored_cost = 0;
        recipe.generic_cost = 0;
        recipe.subtype = CARD_SUBTYPE_NONE;
        recipe.type = CARD_TYPE_ENCHANTMENT;
        g_current_player = 0;
        g_phase_response_window_open = 1;
        int slot = -1;
        switch (at) {
        case PAYMENT_RECORD_CAST:
            recipe.type = CARD_TYPE_INSTANT;
            recipe.generic_cost = kOwed;
            slot = in_hand(0, define_scripted(recipe, [](int, int, int e) { return e == EVENT_CAN_CAST ? 1 : 0; }));
            person.before = Before::Offer;
            person.offer = CardTargetPair{0, slot};
            g_current_phase = PHASE_MAIN;
            g_duel_phase_stop_settings.stops[0][PHASE_MAIN] = 1;
            break;
        case PAYMENT_RECORD_ACTIVATION:
            recipe.flags = ROW_FLAG_ACTIVATED_INSTANT;
            slot = place(0, define_scripted(recipe, [](int p, int, int e) {
                if (e == EVENT_CAN_ACTIVATE) return 1;
                if (e == EVENT_ACTIVATE) charge_mana(p, COLOR_COLORLESS, kOwed);
                return 0;
            }));
            person.before = Before::Offer;
            person.offer = CardTargetPair{0, slot};
            g_current_phase = PHASE_MAIN;
            g_duel_phase_stop_settings.stops[0][PHASE_MAIN] = 1;
            break;
        case PAYMENT_RECORD_UPKEEP:
            slot = place(0, define_scripted(recipe, [not_paid](int p, int c, int e) {
                if (e == EVENT_DECLARE_UPKEEP_COST && is_subject(p, c) && p == g_event_player) {
                    card(p, c).cost_flags |= COST_UPKEEP_DUE | COST_UPKEEP_KILLS;
                    card(p, c).upkeep_cost[COLOR_COLORLESS] = kOwed;
                }
                if (e == EVENT_UPKEEP_NOT_PAID) ++*not_paid;
                return 0;
            }));
            person.before = Before::Dialog;
            person.dialog_marker = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_PAYUPKEEP", 0);
            g_current_phase = PHASE_UPKEEP;
            break;
        case PAYMENT_RECORD_UNTAP:
            slot = place(0, define_scripted(recipe, [](int p, int c, int e) {
                if (e == EVENT_DECLARE_UNTAP_COST && is_subject(p, c) && p == g_event_player &&
                    (card(p, c).state & STATE_TAPPED)) {
                    card(p, c).cost_flags |= COST_UNTAP_DUE;
                    card(p, c).untap_cost[COLOR_COLORLESS] = kOwed;
                }
                return 0;
            }));
            card(0, slot).state |= STATE_TAPPED;
            person.before = Before::Offer;
            person.offer = CardTargetPair{0, slot};
            g_current_phase = PHASE_UPKEEP;
            g_duel_phase_stop_settings.stops[0][PHASE_UPKEEP] = 1;
            break;
        case PAYMENT_RECORD_SOURCE_ALONE:
            person.before = Before::Offer;
            person.offer = CardTargetPair{0, person.source};
            person.cancel_source_question = true;
            g_current_phase = PHASE_MAIN;
            g_duel_phase_stop_settings.stops[0][PHASE_MAIN] = 1;
            g_stop_phase_player = 0;
            g_stop_phase = PHASE_MAIN;
            break;
        case PAYMENT_RECORD_SOURCE_IN_PAYMENT:
            person.before = Before::Payment;
            person.cancel_source_question = true;
            g_current_phase = PHASE_MAIN;
            break;
        case PAYMENT_RECORD_PAYMENT:
        case PAYMENT_RECORD_PLACES: break;
        }
        reassess_all_cards_and_mana();
        return slot;
    }

    // The question before the row's payment, asked as the engine asks it, until the person passes or declines.
    static void ask(Place at)
    {
        switch (at) {
        case PAYMENT_RECORD_CAST:
        case PAYMENT_RECORD_ACTIVATION: allow_response(WINDOW_KIND_PHASE, PHASE_MAIN, "Main phase", PHASE_MAIN); break;
        case PAYMENT_RECORD_UPKEEP:
        case PAYMENT_RECORD_UNTAP: allow_response(WINDOW_KIND_PHASE, PHASE_UPKEEP, "Upkeep", WINDOW_UPKEEP); break;
        case PAYMENT_RECORD_SOURCE_ALONE: prompt_stop_phase_anyway(PHASE_MAIN); break;
        case PAYMENT_RECORD_SOURCE_IN_PAYMENT: charge_mana(0, COLOR_COLORLESS, kOwed); break;
        case PAYMENT_RECORD_PAYMENT:
        case PAYMENT_RECORD_PLACES: break;
        }
        g_spell_fizzled = 0;
    }
};

// A person's Cancel inside a payment takes back the answer that began it, at every place of the engine's list: the
// question before the payment is asked again, on the board as it was when it was first asked (each mana source of
// the table used in the payment first, whatever its use took: an artifact given up, damage dealt), and the person
// answers it as they like. A Cancel given to a question a source asks of its own use, on its own or inside a
// payment, takes back the source's use: the stop, or the payment, asks again. Declining then brings what declining
// brings: the upkeep's card is destroyed, the card whose untap was passed stays tapped, the spell stays in the hand.
// (The payments cards make after a question of their own are the cards' rows below.)
TEST_F(PersonsCancelTest, APersonsCancelInAPaymentAsksTheQuestionBeforeItAgainOnTheSameBoard)
{
    std::vector<Case> sources;
    for (const Case& c : table_cases())
        if (c.entry == Entry::ManaSource) sources.push_back(c);
    ASSERT_FALSE(sources.empty());
    std::map<int, int> reached;                       // place: rows whose source was used and then called off
    std::map<int, std::set<std::string>> took_more;  // place: sources whose use took more than their tap
    for (int index = 0; index < PAYMENT_RECORD_PLACES; ++index) {
        const Place at = Place(index);
        if (at == PAYMENT_RECORD_PAYMENT) continue;
        for (const Case& c : sources) {
            const std::string where = title(c) + ", " + g_payment_record_place_names[at];
            fresh();
            std::memset(&g_duel_phase_stop_settings, 0, sizeof(g_duel_phase_stop_settings));
            g_stop_phase = g_stop_phase_player = -1;
            duel_question_guard_reset();
            const int source = board(0, c.casting, Situation::Main);
            Person person;
            person.source = source;
            int not_paid = 0;
            const int payer = payer_at(at, person, &not_paid);
            SourceUse use;
            use.player = 0;
            use.card = source;
            duel_set_play_observer(&SourceUse::hear, &use);
            ask(at);
            duel_set_play_observer(nullptr, nullptr);
            EXPECT_EQ(g_mana_payment_record_depth, 0) << where;
            EXPECT_EQ(duel_question_loops_caught(), 0) << where << ": " << duel_question_last_loop();
            const bool source_place = at == PAYMENT_RECORD_SOURCE_ALONE || at == PAYMENT_RECORD_SOURCE_IN_PAYMENT;
            // A source that asks nothing of its own use has nothing a person could cancel in it; one the payment did
            // not use (not offered to payments here) was no part of it.
            if (source_place ? person.source_questions == 0 : !use.used) continue;
            ++reached[at];
            if (person.before_boards.size() < 2) {
                ADD_FAILURE() << where << ": the question before was not asked again";
                continue;
            }
            EXPECT_EQ(person.board_changes(), "") << where;
            if (!source_place) {
                Seen a = person.before_boards[0];
                Seen b = use.at_use;
                for (Seen* seen : {&a, &b})
                    for (auto& side : seen->cards)
                        for (SeenCard& one : side) one.state &= ~STATE_TAPPED;
                if (non_mana_taken(a, b)) took_more[at].insert(name_of(c.casting.row));
            }
            // Declined, it brings what declining brings.
            switch (at) {
            case PAYMENT_RECORD_CAST:
                EXPECT_EQ(card(0, payer).state & (STATE_ON_STACK | STATE_IN_PLAY), 0u) << where << ": in the hand";
                break;
            case PAYMENT_RECORD_UPKEEP:
                regenerate_or_graveyard_triggers();
                EXPECT_EQ(not_paid, 1) << where;
                EXPECT_FALSE(alive(0, payer)) << where << ": declined, the upkeep destroys its card";
                break;
            case PAYMENT_RECORD_UNTAP:
                EXPECT_TRUE(person.offer_cost_flags[1] & COST_UNTAP_DUE) << where << ": the untap is offered again";
                EXPECT_TRUE(tapped(0, payer)) << where << ": passed, the card stays tapped";
                EXPECT_FALSE(card(0, payer).cost_flags & COST_UNTAP_PAID) << where;
                break;
            default: break;
            }
            EXPECT_EQ(g_stack_size, 0) << where;
        }
        EXPECT_GT(reached[at], 0) << g_payment_record_place_names[at] << ": no source of the table was called off";
    }
    // The payments the player met: the alchemist's artifact and the falls' damage come back before the upkeep's
    // question is asked again.
    EXPECT_TRUE(took_more[PAYMENT_RECORD_UPKEEP].count("Slagpit Alchemist"));
    EXPECT_TRUE(took_more[PAYMENT_RECORD_UPKEEP].count("Weeping Prism Falls"));
}

// A card's own "pay, or else" question is asked again after a person's Cancel in its payment, on the board as it
// was, and its other answer then brings what it says: the toll's damage, the land lost, the raider's damage, the
// storm destroyed. Each payment is begun with the falls (its damage taken back with it) where the falls alone cannot
// end it, and cancelled at once where they could.
TEST_F(PersonsCancelTest, ACardsPayOrElseQuestionIsAskedAgainAfterAPersonsCancel)
{
    const std::vector<Case> all = table_cases();
    const auto falls = std::find_if(all.begin(), all.end(), [](const Case& c) {
        return name_of(c.casting.row) == "Weeping Prism Falls" && c.entry == Entry::ManaSource;
    });
    ASSERT_NE(falls, all.end());
    struct Row {
        const char* card;
        const char* file;
        const char* section;
        int marker_line;  // a line of the question's text
        int pay;
        int decline;
        bool begun_with_the_falls;
    };
    const Row rows[] = {
        {"card_314", CARD_PROMPTS_FILE, "CARD_314", 3, 2, 0, true},      // the toll: pay two mana, or take 2 damage
        {"card_512", CARD_PROMPTS_FILE, "CARD_512", 2, 1, 0, false},     // the land keeper: one mana, or the land
        {"card_274", CARD_PROMPTS_X1_FILE, "CARD_274", 0, 0, 1, true},   // the raider: two mana, or 3 damage
        {"card_437", CARD_PROMPTS_X1_FILE, "CARD_437", 0, 1, 0, true},   // the storm: its green, or destroyed
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.card);
        fresh();
        std::memset(&g_duel_phase_stop_settings, 0, sizeof(g_duel_phase_stop_settings));
        g_stop_phase = g_stop_phase_player = -1;
        const int source = board(0, falls->casting, Situation::Main);
        Person person;
        person.source = row.begun_with_the_falls ? source : -1;
        person.before = Before::Dialog;
        person.dialog_marker = prompt_line(row.file, row.section, row.marker_line);
        person.pay_option = row.pay;
        person.decline_option = row.decline;
        ASSERT_FALSE(person.dialog_marker.empty());
        g_current_player = 0;
        g_event_player = 0;
        const int life = g_life[0];
        int subject = -1;
        const std::string name = row.card;
        if (name == "card_314") {
            subject = place(0, row_of("card_098"));
            enchant(0, row_of(row.card), subject);
        } else if (name == "card_512") {
            subject = find_row(0, basic_land_row(COLOR_GREEN));
            const int aura = place(1, row_of(row.card));
            card(1, aura).attached_to_player = 0;
            card(1, aura).attached_to_card = subject;
        } else if (name == "card_274") {
            subject = place(0, row_of(row.card));
            card(0, subject).state |= STATE_ATTACKING | STATE_TAPPED;
        } else {
            subject = place(0, row_of(row.card));
            card(0, subject).counters = 1;
            // Its green owed from the lands, not the pool: two, of which the falls make one.
            g_raw_mana_available[0][COLOR_ANY] -= g_raw_mana_available[0][COLOR_GREEN];
            g_raw_mana_available[0][COLOR_GREEN] = 0;
        }
        reassess_all_cards_and_mana();
        if (name == "card_274") {
            g_current_phase = PHASE_DECLARE_ATTACKERS;
            send(0, subject, EVENT_ATTACKERS_DECLARED);
        } else {
            g_current_phase = PHASE_UPKEEP;
            g_phase_response_window_open = 1;
            allow_response(WINDOW_KIND_PHASE, PHASE_UPKEEP, "Upkeep", WINDOW_UPKEEP);
        }
        EXPECT_EQ(g_mana_payment_record_depth, 0);
        EXPECT_GE(person.payments, 1) << "the payment was asked";
        if (person.before_boards.size() != 2) {
            ADD_FAILURE() << "asked " << person.before_boards.size() << " times: once, again after the Cancel, then declined";
            continue;
        }
        EXPECT_EQ(person.board_changes(), "");
        deal_pending_damage();
        if (name == "card_314") {
            EXPECT_EQ(g_life[0], life - 2) << "the toll's damage";
        } else if (name == "card_274") {
            EXPECT_EQ(g_life[0], life - 3) << "the raider's damage";
        } else {
            EXPECT_FALSE(alive(0, subject)) << (name == "card_512" ? "the land lost" : "the storm destroyed");
        }
    }
}

}  // namespace costs_off
}  // namespace cardfx

