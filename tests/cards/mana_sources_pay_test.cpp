// Every mana source of the card table pays a cost it can pay, whenever the cost is paid. The table is read from the
// card table: each permanent whose ability adds mana to its player's pool by its rules text, in each colour the card
// makes in play (the colour bits the engine gives it), for either player. The cost is one mana of that colour
// (generic for colourless, an artifact's cost for mana only artifacts may spend), charged by an ability activated
// through the engine: outside any window, in a spell's casting window, in the damage-prevention and regeneration
// windows, and in the upkeep of the payer and of the other player. The computer pays automatically; the human pays
// by clicking the source, answering a colour with the colour owed and a pick with the creature or artifact to give
// up. The player holds nothing else that makes mana but what a source's own ability may take: creatures that make
// mana of any colour, which the computer's payment reaches after the source, and a creature and an artifact to give
// up. The computer has no kept line, so a source's own question is answered by its evaluator; the level changes
// only how a kept line's pick is read back, so the computer pays at each level in its main phase and at the easiest
// in the other times.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "data/card_db.h"
#include "duel/duel_ai.h"
#include "duel/duel_mana.h"
#include "duel/duel_play_observer.h"
#include "support/level_scope.h"

namespace cardfx {
namespace sources_pay {

// When the cost is paid: the turn's state as the engine has it then.
enum class When { Main, Casting, Prevention, Regeneration, OwnUpkeep, OtherUpkeep };

constexpr When kWhens[] = {When::Main,         When::Casting,   When::Prevention,
                           When::Regeneration, When::OwnUpkeep, When::OtherUpkeep};

const char* when_name(When when)
{
    switch (when) {
    case When::Main: return "in its main phase";
    case When::Casting: return "while a spell is cast";
    case When::Prevention: return "while damage is prevented";
    case When::Regeneration: return "while the dying may regenerate";
    case When::OwnUpkeep: return "in its upkeep";
    case When::OtherUpkeep: return "in the other player's upkeep";
    }
    return "?";
}

const char* const kColourNames[7] = {"colourless", "black", "blue", "green", "red", "white", "artifact-only"};

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A row of the table that makes mana by its rules text, as a player reads the card: a permanent with an ability whose
// cost is followed by "Add ... mana pool". Read without the row's flags, so a source the table left unflagged is
// still a case.
bool makes_mana_by_its_text(int row)
{
    const CardData& data = global_cards_data[row];
    constexpr uint8_t kPermanent = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT;
    if (!(data.type & kPermanent) || (data.type & CARD_TYPE_EFFECT) || !card_row_has_behaviour(row)) return false;
    if (data.card_id < 0 || data.card_id >= CARD_DB_MAX_RECORDS) return false;
    const char* rules = global_raw_cards_storage[data.card_id].rules_text;
    const std::string text = lower(rules != nullptr ? rules : "");
    for (size_t at = text.find(": add "); at != std::string::npos; at = text.find(": add ", at + 1)) {
        // The ability's line ends at a line break of the text (stored as the two characters "\\n" or as one).
        const size_t line_end = std::min(text.find("\\n", at), text.find('\n', at));
        if (text.substr(at, line_end == std::string::npos ? std::string::npos : line_end - at).find("mana pool") !=
            std::string::npos)
            return true;
    }
    return false;
}

// Whether the ability that makes the row's mana costs mana itself ("|G, |T: Add |R ..."): such a source converts
// mana the player has, and makes none on a board where nothing else does.
bool its_mana_ability_costs_mana(int row)
{
    const char* rules = global_raw_cards_storage[global_cards_data[row].card_id].rules_text;
    const std::string text = lower(rules != nullptr ? rules : "");
    for (size_t at = text.find(": add "); at != std::string::npos; at = text.find(": add ", at + 1)) {
        size_t line_start = text.rfind("\\n", at);
        const size_t newline = text.rfind('\n', at);
        line_start = line_start == std::string::npos ? 0 : line_start + 2;
        if (newline != std::string::npos && newline + 1 > line_start) line_start = newline + 1;
        const std::string cost = text.substr(line_start, at - line_start);
        for (size_t bar = cost.find('|'); bar != std::string::npos; bar = cost.find('|', bar + 1))
            if (bar + 1 < cost.size() && std::string("0123456789wubrgx").find(cost[bar + 1]) != std::string::npos)
                return true;
    }
    return false;
}

// The human in the payment: the source is clicked first, then whatever pays what its own ability takes (the pool,
// else another source); a colour is the one owed; a pick is the creature to give up.
class Payer {
public:
    int source = -1;
    int creature = -1;
    int artifact = -1;

    void install()
    {
        headless_duel_screen_set_chooser(&Payer::answer, this);
    }
    ~Payer()
    {
        headless_duel_screen_set_chooser(nullptr, nullptr);
    }
    static int colour(int, const char*, int, int default_colour, int allowed_mask)
    {
        for (int k = 0; k <= 6; ++k)
            if ((allowed_mask & (1 << k)) && (g_required_mana_color_mask & (1 << k))) return k;
        if (default_colour >= 0 && default_colour <= 6 && (allowed_mask & (1 << default_colour))) return default_colour;
        for (int k = 0; k <= 6; ++k)
            if (allowed_mask & (1 << k)) return k;
        return -1;
    }

private:
    bool clicked_ = false;
    int picks_ = 0;

    static DuelChoiceAnswer answer(void* context, const DuelChoiceRequest* request)
    {
        Payer* self = static_cast<Payer*>(context);
        const int p = request->player;
        // A pick names no kind of card: the creature is offered first, and the artifact when the pick refused it
        // and asks again.
        if (!Human::is_payment(*request))
            return DuelChoiceAnswer{0, p, self->picks_++ % 2 == 0 ? self->creature : self->artifact, -1, 0};
        if (!self->clicked_) {
            self->clicked_ = true;
            return DuelChoiceAnswer{0, p, self->source, -1, 0};
        }
        const int32_t* pool = g_raw_mana_available[p];
        const bool generic = g_mana_charge[COLOR_COLORLESS] > 0 || g_mana_charge[COLOR_ARTIFACT] > 0;
        for (int k = 0; k <= 6; ++k)
            if (pool[k] > 0 && (g_mana_charge[k] > 0 || (generic && k != COLOR_ARTIFACT)))
                return DuelChoiceAnswer{-3, p, -1, k, 0};
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (c != self->source && can_activate_mana_source(p, c, 0) &&
                !(global_card_instances[p][c].state & STATE_TAPPED))
                return DuelChoiceAnswer{0, p, c, -1, 0};
        return request->request_mode == 3 ? Human::finish() : DuelChoiceAnswer{-2, -1, -1, -1, 0};
    }
};

// Whether the engine reported the card used to pay a cost.
class SourceUse {
public:
    SourceUse(int player, int card) : player_(player), card_(card)
    {
        duel_set_play_observer(&SourceUse::hear, this);
    }
    ~SourceUse()
    {
        duel_set_play_observer(nullptr, nullptr);
    }
    SourceUse(const SourceUse&) = delete;
    SourceUse& operator=(const SourceUse&) = delete;
    bool used = false;

private:
    int player_;
    int card_;
    static void hear(void* context, const DuelPlayEvent& event)
    {
        SourceUse* self = static_cast<SourceUse*>(context);
        if (event.kind == DuelPlay::ManaPaid && event.player == self->player_ && event.card == self->card_)
            self->used = true;
    }
};

struct Case {
    int row;
    uint8_t makes;  // the colour bits of the source in play
    int colour;
    int player;
    When when;
    int level;
};

// How one payment went.
struct Paid {
    int activated = 0;   // the paying ability went through
    int paid = -1;       // what its payment answered
    bool called_off = false;
    bool source_used = false;
};

class ManaSourcesPayTest : public CardTest {
protected:
    void fresh()
    {
        CardTest::TearDown();
        screen = CardScreen{};
        human = Human{};
        CardTest::SetUp();
        // The computer's springs take the colour its last search drew: none has run here.
        g_ai_land_score_modifier = 2;
        g_ai_action_replay_available = 0;
        screen.table.choose_a_color_dialog = &Payer::colour;
        duel_screen_install(&screen.table);
    }

    // The board of a case: the source for the player, ready, with what its own ability may take (a creature and an
    // artifact of cost 1, each to give up); the other player's lands of every colour (a source may make what they
    // make). Answers the source's slot.
    int board(int player, int row, int* creature, int* artifact, bool other_sources = true)
    {
        for (int k = COLOR_BLACK; k <= COLOR_WHITE; ++k) lands(1 - player, k, 1);
        const int source = enter(player, row);
        global_card_instances[player][source].state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2 | STATE_TAPPED);
        *creature = place(player, plain_creature_row());
        CardRecipe relic;
        relic.type = CARD_TYPE_ARTIFACT;
        relic.colors = CARD_COLOR_COLORLESS;
        relic.generic_cost = 1;
        relic.colored_cost = 0;
        *artifact = place(player, define_card(relic));
        if (other_sources)
            for (int i = 0; i < 3; ++i) place(player, row_of("card_298"));
        return source;
    }

    static int plain_creature_row()
    {
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
            if (std::string(g_card_function_names[row]) == "card_dummy" &&
                global_cards_data[row].type == CARD_TYPE_CREATURE && global_cards_data[row].card_id >= 0)
                return row;
        ADD_FAILURE() << "the catalogue has no plain creature";
        return 0;
    }

    // The table: each source in each colour it makes on its player's board of the case, for either player, at
    // each time; the computer's in its main phase at each level, the human's payment being no choice of its.
    std::vector<Case> table()
    {
        std::vector<Case> cases;
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row) {
            if (!makes_mana_by_its_text(row)) continue;
            // The automatic payment and a click during a payment reach a source only by this flag.
            EXPECT_TRUE(global_cards_data[row].flags & CARD_FLAG_MANA_SOURCE)
                << global_cards_data[row].short_name << " makes mana but is not flagged as a mana source";
            for (int player : {0, 1}) {
                fresh();
                int creature, artifact;
                const int source = board(player, row, &creature, &artifact);
                reassess_all_cards_and_mana();
                const uint8_t makes = global_card_instances[player][source].mana_color;
                EXPECT_NE(makes, 0) << global_cards_data[row].short_name << " makes no colour";
                for (int colour = 0; colour <= 6; ++colour)
                    if (makes & (1 << colour))
                        for (When when : kWhens)
                            for (int level : vtest::kLevels)
                                if (level == 0 || (player == 1 && when == When::Main))
                                    cases.push_back(Case{row, makes, colour, player, when, level});
            }
        }
        return cases;
    }

    // One mana of the case's colour charged by an ability of the player's, activated as the engine activates it.
    Paid pay(const Case& c)
    {
        fresh();
        const vtest::ScopedLevel level(c.level);
        Payer payer;
        payer.install();
        const int p = c.player;
        payer.source = board(p, c.row, &payer.creature, &payer.artifact);
        Paid result;
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = CARD_COLOR_COLORLESS;
        recipe.colored_cost = 0;
        recipe.generic_cost = 0;
        recipe.flags = ROW_FLAG_ACTIVATED_INSTANT;
        const int colour = c.colour;
        const int ability = place(p, define_scripted(recipe, [colour, &result](int player, int, int event) {
                                      if (event == EVENT_CAN_ACTIVATE) return 99;
                                      if (event != EVENT_ACTIVATE) return 0;
                                      result.paid = charge_mana(player, colour, 1);
                                      result.called_off = g_spell_fizzled == 1;
                                      return 0;
                                  }));
        g_current_player = p;
        g_current_phase = PHASE_MAIN;
        switch (c.when) {
        case When::Main: break;
        case When::Casting: g_land_can_be_played |= TURN_CASTING_WINDOW; break;
        case When::Prevention:
            g_current_phase = PHASE_COMBAT_DAMAGE;
            g_land_can_be_played |= TURN_PREVENTION_WINDOW;
            break;
        case When::Regeneration:
            g_current_phase = PHASE_COMBAT_DAMAGE;
            g_land_can_be_played |= TURN_REGENERATION_WINDOW;
            break;
        case When::OwnUpkeep:
        case When::OtherUpkeep:
            g_current_phase = PHASE_UPKEEP;
            g_current_player = c.when == When::OwnUpkeep ? p : 1 - p;
            g_event_player = g_current_player;
            break;
        }
        reassess_all_cards_and_mana();
        SourceUse use(p, payer.source);
        g_spell_fizzled = 0;
        result.activated = activate(p, p, ability);
        result.source_used = use.used;
        return result;
    }
};

// Each source pays one mana of each colour it makes, for either player, whenever the cost is paid: the human by a
// click on it, the computer by its automatic payment. A source the table holds back from the automatic payment (one
// whose use gives itself up) is the human's to click; the computer's payment leaves it and pays from the rest.
TEST_F(ManaSourcesPayTest, EachSourcePaysEachColourItMakesForEitherPlayerWheneverTheCostIsPaid)
{
    const std::vector<Case> cases = table();
    // The card table's sources hold lands, artifacts and creatures, of one colour and of several, and every colour
    // index: colourless and artifact-only mana with the five colours.
    uint8_t kinds = 0;
    int colours = 0;
    bool several = false;
    for (const Case& c : cases) {
        kinds |= global_cards_data[c.row].type & (CARD_TYPE_LAND | CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
        colours |= 1 << c.colour;
        several |= (c.makes & (c.makes - 1)) != 0;
    }
    EXPECT_EQ(kinds, CARD_TYPE_LAND | CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
    EXPECT_EQ(colours, 0x7f);
    EXPECT_TRUE(several);
    for (const Case& c : cases) {
        const Paid run = pay(c);
        const std::string where = std::string(global_cards_data[c.row].short_name) + ", " + kColourNames[c.colour] +
                                  ", for the " + (c.player == 0 ? "human" : "computer") + " " + when_name(c.when) +
                                  " at " + vtest::level_name(c.level);
        EXPECT_EQ(run.activated, 1) << where << ": the paying ability did not go through";
        EXPECT_EQ(run.paid, 1) << where << ": the payment paid " << run.paid;
        EXPECT_FALSE(run.called_off) << where << ": the payment was called off";
        const bool held_back = c.player == 1 && (global_cards_data[c.row].flags & CARD_FLAG_HELD_FROM_AUTOPAY);
        EXPECT_EQ(run.source_used, !held_back) << where << (held_back ? ": the automatic payment took it"
                                                                      : ": the payment did not take it");
    }
}

// Before any payment, whether a cost can be paid at all counts each source's mana: with the source the only thing
// of the player's that makes mana (and what its own ability may take in play), one mana of each colour it makes
// is there to pay, for either player. A source that makes its mana only as it is used still says what it could
// make, or a spell it alone could pay is never offered. (A source whose ability costs mana makes none here.)
TEST_F(ManaSourcesPayTest, EachSourcesManaCountsWhenWhetherACostCanBePaidIsAsked)
{
    int sources = 0;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row) {
        if (!makes_mana_by_its_text(row) || its_mana_ability_costs_mana(row)) continue;
        ++sources;
        for (int player : {0, 1}) {
            fresh();
            int creature, artifact;
            const int source = board(player, row, &creature, &artifact, false);
            g_current_player = player;
            g_current_phase = PHASE_MAIN;
            reassess_all_cards_and_mana();
            // The count of what the sources could make, as the engine takes it before it asks.
            count_mana();
            const uint8_t makes = global_card_instances[player][source].mana_color;
            for (int colour = 0; colour <= 6; ++colour) {
                if (!(makes & (1 << colour))) continue;
                EXPECT_NE(has_mana(player, colour, 1), 0)
                    << global_cards_data[row].short_name << ", " << kColourNames[colour] << ", for the "
                    << (player == 0 ? "human" : "computer") << ": its mana is not counted";
            }
        }
    }
    EXPECT_GT(sources, 20) << "the card table's sources are not reached";
}

}  // namespace sources_pay
}  // namespace cardfx
