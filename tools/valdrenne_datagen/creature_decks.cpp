// The "creature_decks" family: the computer opponent's deck of every creature type, "decks/0NNN.dck" for each deck
// number of the creature table (and the fallback deck 179, which is one of them), in the layout of the player's deck
// files. Each deck is built from the card catalogue in the colours of the wizards the creature serves, larger and
// with more rare and costly cards the higher the creature's tier and strength. After the base deck come the
// sections the encounters add once a wizard's creatures have learned the player's deck: for each colour of the
// player's deck (".vNONE" .. ".vWHITE") one small section per kind of deck (".vFAST", ".vLARGE", ".vDIRECT",
// ".vARTIFACT"), so that a section is taken for exactly the colour and kind learned.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "adventure/world_records.h"
#include "data/card_catalogue.h"
#include "datagen.h"
#include "deck_cards.h"

namespace {

// Basic lands by wizard colour 1-5 (black, blue, green, red, white): the card ids of rows 0-4.
constexpr int kBasicLand[6] = {0, 239, 126, 91, 164, 188};
constexpr int kFaceLimit = 55;

struct Candidate {
    int card_id;
    int type;    // card-table type bits
    int cost;    // coloured + generic (X counts 1)
    int power;
    int rarity;  // 1 common, 2 uncommon, 3 rare
    int score;   // how strong the card reads for the deck's strength
};

uint32_t mix_hash(uint32_t a, uint32_t b)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

int rarity_rank(int record_rarity)
{
    switch (record_rarity) {
    case 2: return 3;  // rare
    case 4: return 2;  // uncommon
    default: return 1;
    }
}

bool available(const CatalogueRecord& record)
{
    return (record.releases & 7u) != 0;
}

// Every card of the table a creature deck may hold: spells and permanents (no lands, effects or tokens) that some
// release holds, that no restriction keeps out of decks and whose row is not reward-marked.
std::vector<Candidate> candidates_of_colours(const CardCatalogue& catalogue, int colour_bits)
{
    std::vector<Candidate> out;
    for (int row = 15; row < CARD_FIRST_EFFECT_ROW; ++row) {
        const CatalogueRow& r = catalogue.rows[static_cast<size_t>(row)];
        if (!r.defined || r.placeholder) continue;
        const CardData& d = r.data;
        const int id = d.card_id;
        if (id < 0 || id >= 900 || static_cast<size_t>(id) >= catalogue.records.size()) continue;
        const CatalogueRecord& record = catalogue.records[static_cast<size_t>(id)];
        if (!record.defined || !available(record) || deck_card_excluded(id)) continue;
        if ((d.type & (CARD_TYPE_LAND | CARD_TYPE_EFFECT)) != 0 || d.type == 0 || (d.flags & 0x100) != 0) continue;
        const bool colourless = (d.colors & 0x3E) == 0;
        if (colourless ? (colour_bits & CARD_COLOR_COLORLESS) == 0 : (d.colors & 0x3E & ~colour_bits) != 0) continue;
        Candidate c;
        c.card_id = id;
        c.type = d.type;
        c.cost = d.colored_cost + (d.generic_cost < 0 ? 1 : d.generic_cost);
        c.power = d.power >= 0x4000 ? 2 : d.power;
        c.rarity = rarity_rank(record.rarity);
        c.score = 2 * c.rarity + c.cost + ((d.type & CARD_TYPE_CREATURE) != 0 ? (c.power + d.toughness) / 2 : 1);
        out.push_back(c);
    }
    return out;
}

struct DeckPlan {
    int deck_number = 0;
    int face = 0;
    std::string name;
    std::vector<int> colours;  // wizard colours 1-5
    int tier = 4;
    int strength = 1;
    int own_card = -1;         // the creature's own card id
};

class DeckText {
public:
    void card(const CardCatalogue& catalogue, int card_id, int count)
    {
        text_ += "." + std::to_string(card_id) + "\t" + std::to_string(count) + "\t" +
                 catalogue.records[static_cast<size_t>(card_id)].name + "\n";
        total_ += count;
        ++lines_;
    }
    void marker(const char* word)
    {
        text_ += std::string(".v") + word + "\n";
        ++lines_;
    }
    void header(const std::string& line) { text_ += line + "\n"; }
    const std::string& text() const { return text_; }
    int total() const { return total_; }
    int lines() const { return lines_; }

private:
    std::string text_;
    int total_ = 0;
    int lines_ = 0;
};

// Picks up to n different cards of the list that the test accepts, walking it from a place the key chooses;
// strong decks walk the strong end of the list.
std::vector<int> pick(const std::vector<Candidate>& list, size_t n, uint32_t key, int level, std::set<int>* used,
                      bool (*accept)(const Candidate&))
{
    std::vector<const Candidate*> fitting;
    for (const Candidate& c : list)
        if (accept(c) && used->count(c.card_id) == 0) fitting.push_back(&c);
    std::stable_sort(fitting.begin(), fitting.end(), [](const Candidate* a, const Candidate* b) { return a->score < b->score; });
    std::vector<int> out;
    if (fitting.empty()) return out;
    // level 0-3: the quarter of the sorted list the walk starts in.
    const size_t start = fitting.size() * static_cast<size_t>(std::clamp(level, 0, 3)) / 5;
    const size_t span = fitting.size() - start;
    size_t at = start + mix_hash(key, 17) % span;
    for (size_t k = 0; k < span && out.size() < n; ++k) {
        const Candidate* c = fitting[start + (at - start + k * 7) % span];
        if (used->insert(c->card_id).second) out.push_back(c->card_id);
    }
    for (size_t k = 0; k < fitting.size() && out.size() < n; ++k)
        if (used->insert(fitting[k]->card_id).second) out.push_back(fitting[k]->card_id);
    return out;
}

bool coloured_card(const Candidate& c)
{
    return (c.type & CARD_TYPE_ARTIFACT) == 0;
}
bool fast_card(const Candidate& c)
{
    return (c.type & CARD_TYPE_CREATURE) != 0 && c.cost <= 2;
}
bool large_card(const Candidate& c)
{
    return (c.type & CARD_TYPE_CREATURE) != 0 && (c.power >= 4 || c.cost >= 5);
}
bool direct_card(const Candidate& c)
{
    return (c.type & (CARD_TYPE_INSTANT | CARD_TYPE_SORCERY | CARD_TYPE_INTERRUPT)) != 0;
}
bool artifact_card(const Candidate& c)
{
    return (c.type & CARD_TYPE_ARTIFACT) != 0;
}

std::string deck_text(const CardCatalogue& catalogue, const DeckPlan& plan, uint32_t seed, std::string* error)
{
    int colour_bits = CARD_COLOR_COLORLESS;
    for (int c : plan.colours) colour_bits |= 1 << c;
    const std::vector<Candidate> list = candidates_of_colours(catalogue, colour_bits);
    const uint32_t key = mix_hash(seed, static_cast<uint32_t>(plan.deck_number));
    // Stronger creatures bring bigger decks with more of their best cards.
    const int level = std::clamp((plan.tier - 4) / 4 + plan.strength - 1, 0, 3);
    const int size = plan.tier >= 100 ? 60 : 40 + 2 * level;
    const int land_count = size * 2 / 5;

    DeckText deck;
    deck.header(";" + plan.name);
    deck.header(";Creature deck " + std::to_string(plan.deck_number));
    deck.header(";Valdrenne");
    deck.header(";decks@valdrenne.example");
    deck.header(";March 03, 2024");
    deck.header(";" + std::to_string(plan.face));
    deck.header(";Pelloranite");
    deck.header(";Tier " + std::to_string(plan.tier) + ", strength " + std::to_string(plan.strength));
    deck.header("");

    const int colours = static_cast<int>(plan.colours.size());
    for (int k = 0; k < colours; ++k) {
        const int share = land_count / colours + (k < land_count % colours ? 1 : 0);
        deck.card(catalogue, kBasicLand[plan.colours[static_cast<size_t>(k)]], share);
    }
    std::set<int> used;
    int spells = size - land_count;
    if (plan.own_card >= 0 && static_cast<size_t>(plan.own_card) < catalogue.records.size() &&
        catalogue.records[static_cast<size_t>(plan.own_card)].defined && !deck_card_excluded(plan.own_card)) {
        for (const Candidate& c : list)
            if (c.card_id == plan.own_card) {
                used.insert(c.card_id);
                deck.card(catalogue, c.card_id, 2);
                spells -= 2;
                break;
            }
    }
    // Mostly cards of the creature's colours, a few artifacts among them.
    std::vector<int> chosen = pick(list, static_cast<size_t>(spells) * 5 / 6, key, level, &used, coloured_card);
    const std::vector<int> artifacts = pick(list, static_cast<size_t>(spells), mix_hash(key, 3), level, &used, artifact_card);
    chosen.insert(chosen.end(), artifacts.begin(), artifacts.end());
    for (size_t k = 0; k < chosen.size() && spells > 0; ++k) {
        // The strongest decks keep three of a card, the weakest mostly one or two.
        int copies = 1 + static_cast<int>(mix_hash(key, static_cast<uint32_t>(k)) % static_cast<uint32_t>(2 + (level >= 2 ? 1 : 0)));
        copies = std::min(copies, spells);
        deck.card(catalogue, chosen[k], copies);
        spells -= copies;
    }
    if (deck.total() < 40) {
        *error = "too few cards for creature deck " + std::to_string(plan.deck_number);
        return "";
    }

    static const char* const kColourWords[6] = {"NONE", "BLACK", "BLUE", "GREEN", "RED", "WHITE"};
    static const struct {
        const char* word;
        bool (*accept)(const Candidate&);
    } kVariants[4] = {{"FAST", fast_card}, {"LARGE", large_card}, {"DIRECT", direct_card}, {"ARTIFACT", artifact_card}};
    for (int w = 0; w < 6; ++w) {
        deck.marker(kColourWords[w]);
        for (int v = 0; v < 4; ++v) {
            deck.marker(kVariants[v].word);
            std::set<int> section_used = used;
            const std::vector<int> extra =
                pick(list, 2, mix_hash(key, static_cast<uint32_t>(100 + 4 * w + v)), level, &section_used, kVariants[v].accept);
            for (int card_id : extra) deck.card(catalogue, card_id, 1);
        }
    }
    if (deck.lines() >= 200 || deck.total() >= 500) {
        *error = "creature deck " + std::to_string(plan.deck_number) + " is too long";
        return "";
    }
    return deck.text();
}

// The creature names of the adventure's strings, line by line; empty when the content does not hold them.
std::vector<std::string> creature_names(const DatagenContext& ctx)
{
    std::string text;
    std::vector<std::string> names;
    if (!datagen_read_content(ctx, "text/AdvStrings.txt", &text)) return names;
    const size_t at = text.find("@CREATURENAMES\n");
    if (at == std::string::npos) return names;
    size_t line = at + std::string("@CREATURENAMES\n").size();
    while (line < text.size() && text[line] != '@') {
        const size_t end = text.find('\n', line);
        std::string name = text.substr(line, end == std::string::npos ? std::string::npos : end - line);
        if (!name.empty() && name.back() == '\r') name.pop_back();
        if (name.empty()) break;
        names.push_back(name);
        if (end == std::string::npos) break;
        line = end + 1;
    }
    return names;
}

bool write_creature_decks(const DatagenContext& ctx)
{
    const CardCatalogue& catalogue = builtin_card_catalogue();
    const std::vector<std::string> names = creature_names(ctx);
    std::map<int, DeckPlan> plans;
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
        const MonsterDefinition& m = g_valdrenne_monster_definitions[type];
        if (plans.count(m.deck_number) != 0) continue;
        DeckPlan plan;
        plan.deck_number = m.deck_number;
        plan.face = std::min(type, kFaceLimit);
        plan.name = static_cast<size_t>(type) < names.size() ? names[static_cast<size_t>(type)] : "Creature " + std::to_string(type);
        for (int c = 1; c <= 5; ++c)
            if ((m.colours & (1 << c)) != 0) plan.colours.push_back(c);
        // The final adversary serves no one wizard: it fights in the colours of night and fire.
        if (plan.colours.empty()) plan.colours = {1, 4};
        plan.tier = m.tier;
        plan.strength = m.strength;
        plan.own_card = m.deck_number;
        plans[m.deck_number] = plan;
    }
    for (const auto& [number, plan] : plans) {
        std::string error;
        const std::string text = deck_text(catalogue, plan, ctx.seed, &error);
        if (text.empty()) {
            std::fprintf(stderr, "valdrenne_datagen: creature_decks: %s\n", error.c_str());
            return false;
        }
        char file[32];
        std::snprintf(file, sizeof file, "decks/0%03d.dck", number);
        if (!datagen_write(ctx, file, text)) return false;
    }
    return true;
}

}  // namespace

DATAGEN_FAMILY("creature_decks", 13, write_creature_decks);
