// Every card of the shipped catalogue, drawn full at every size the game draws a full card at, read as a player
// reads it: the words of a line of rules text stand apart, every line of rules and flavour text lies whole inside
// the text box, a flavour text shows whole sentences, and the title, the type line and the artist line each stop
// short of what stands right of them (the cost, the set symbol, the power and toughness). The texts are read back
// from what the drawing drew: the layer reports each rendering with the box of its ink in device pixels.
//
// The sizes are those of the screens at the game's 1024 x 768: each window or dialog sizes its card from its own
// layout, so a screen that comes to draw a card at another size belongs in this table too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/drawing.h"
#include "art/mana_symbols.h"
#include "card_art_fixture.h"
#include "data/card_db.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "win32/asset_manager.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"

namespace {

struct CardSize {
    const char* where;
    int width;
    int height;
    bool expandable;  // the screen draws its card with the player's "expand the text box" option
    // A thumbnail's letters are two or three pixels high and no layout makes them read: its words still stand
    // apart and its text inside the box, but a pixel of the title's shadow may touch the cost, and the flavour
    // the rules' last line.
    bool thumbnail;
};

constexpr CardSize kGameCardSizes[] = {
    {"duel: full card view, Standard layout", 256, 384, true, false},
    {"duel: full card view, Advanced layout", 306, 460, true, false},
    {"duel: card list dialog's card", 386, 579, true, false},
    {"duel: big card choice (a spell being cast)", 245, 365, true, false},
    {"duel: colour-word change dialog", 230, 318, true, false},
    {"duel: damage split dialog", 257, 408, false, false},
    {"duel: opening hand's ante cards", 182, 270, false, false},
    {"duel: ante view", 135, 182, false, false},
    {"duel: post-duel draws", 120, 168, false, false},
    {"duel: graveyard's top card", 64, 96, false, true},
    {"deck builder: big card", 288, 432, true, false},
    {"adventure: encounter, lair and ante cards", 256, 358, false, false},
    {"adventure: encounter, lair and ante cards", 256, 359, false, false},
    {"adventure: shop and card browser", 240, 358, false, false},
    {"adventure: shop and card browser", 240, 359, false, false},
    {"adventure: shop's purchase question", 217, 326, false, false},
    {"the card face's own size", 200, 300, true, false},
};

// Places on the card's 200 x 300 face.
constexpr RECT kRulesText{28, 185, 174, 268};
constexpr RECT kCost{12, 8, 190, 20};
constexpr RECT kSetSymbol{12, 169, 186, 180};
constexpr RECT kBottomLine{12, 276, 188, 292};

// One rendering as the layer reported it, with the clip it was drawn under.
struct Drawn {
    std::string text;
    RECT ink{};
    RECT drawn{};
    bool clipped = false;
    RECT clip{};
};

void record(const GdiDrawnText* text, void* user)
{
    auto* all = static_cast<std::vector<Drawn>*>(user);
    const HDC dc = text->dc;
    all->push_back({std::string(text->text, static_cast<size_t>(text->length)), text->ink, text->drawn, dc->clip_on != 0,
                    RECT{dc->clip_left, dc->clip_top, dc->clip_right, dc->clip_bottom}});
}

bool has_ink(const RECT& r) { return r.right > r.left; }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string box(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// A rectangle of the card's face in the device pixels of a card drawn at the size from (0,0), mapped as the card is.
RECT on_device(const CardSize& size, RECT face)
{
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 200, 300, nullptr);
    SetViewportExtEx(dc, size.width, size.height, nullptr);
    SetWindowOrgEx(dc, 100, 150, nullptr);
    SetViewportOrgEx(dc, size.width / 2, size.height / 2, nullptr);
    POINT corners[2] = {{face.left, face.top}, {face.right, face.bottom}};
    LPtoDP(dc, corners, 2);
    ValdrenneDeleteDC(dc);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The rules text is drawn word by word clipped to the text rectangle; nothing else of the card is drawn under
// a clip of its own, and the tests give the DC none.
bool rules_word(const Drawn& d) { return d.clipped; }

// The text rectangle in device pixels, its right edge one unit further as the rules text is clipped.
RECT rules_clip(const CardSize& size)
{
    return on_device(size, RECT{kRulesText.left, kRulesText.top, kRulesText.right + 1, kRulesText.bottom});
}

// What a player would trip over, one line each.
struct Faults {
    std::vector<std::string> touching, outside, broken_flavour, flavour_on_rules, line_on_neighbour, flavour_left_out;
};

class CardTextFit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new vtest::TempDir();
        generated_ = cardtest::generate(*folder_, "host,text,cards,card_palette,card_frames,card_overlays,duel_fonts");
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(generated_) << "valdrenne_datagen failed";
        const std::string root = folder_->path();
        valdrenne_assets_set_root(root.c_str());
        valdrenne_set_default_font_root(root.c_str());
        std::snprintf(global_base_directory, sizeof global_base_directory, "%s", root.c_str());
        ASSERT_EQ(CardArtLib_InitializeFromRoot(root.c_str()), 1);
        ASSERT_EQ(DrawCardLib_InitializeFromRoot(root.c_str()), 1);
        global_available_slots = read_db_guts(folder_->file("CARDS.DAT").c_str());
        ASSERT_GT(global_available_slots, 0);
        ASSERT_GT(load_text("UIStrings.txt", "ARTISTLINE"), 0);
        artist_format_ = g_text_lines[0];
        for (int id = 0; id < global_available_slots; ++id) {
            const char* name = global_raw_cards_storage[id].name;
            if (name != nullptr && name[0] != '\0' && std::strcmp(name, "Blank") != 0) cards_.push_back(id);
        }
        ASSERT_GT(cards_.size(), 500u) << "the shipped catalogue";
    }
    void TearDown() override
    {
        valdrenne_set_gdi_text_observer(nullptr, nullptr);
        FreeBaseTextBuffer();
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
    }

    // Draws the card from the DC's (0,0) at the size and answers what was drawn, in order. Cached pictures only,
    // and none are: the picture is no text.
    std::vector<Drawn> draw(HDC dc, const CardSize& size, int id, int expand) const
    {
        std::vector<Drawn> all;
        const RECT card{0, 0, size.width, size.height};
        valdrenne_set_gdi_text_observer(record, &all);
        DrawFullCard(dc, &card, &global_raw_cards_storage[id], 0, kFullCardArtCachedOnly, expand, artist_format_.c_str());
        valdrenne_set_gdi_text_observer(nullptr, nullptr);
        return all;
    }

    void read_card(const CardSize& size, int id, int expand, const std::vector<Drawn>& drawn, Faults* faults) const
    {
        const RawCardRecord& card = global_raw_cards_storage[id];
        char where_text[160];
        std::snprintf(where_text, sizeof where_text, "%s (%d x %d%s), card %d %s", size.where, size.width, size.height,
                      expand ? ", text box expanded" : "", id, card.name);
        const std::string where = where_text;
        const RECT text = on_device(size, kRulesText);
        const RECT clip = rules_clip(size);
        const std::string flavour = card.flavour_text != nullptr ? card.flavour_text : "";
        const Drawn* previous = nullptr;
        int rules_bottom = -1;
        bool whole_flavour = false;
        for (const Drawn& d : drawn) {
            const bool word = rules_word(d);
            const bool flavour_text = !word && !flavour.empty() && !d.text.empty() && flavour.compare(0, d.text.size(), d.text) == 0;
            if (!has_ink(d.ink) || (!word && !flavour_text)) continue;
            whole_flavour = whole_flavour || (flavour_text && d.text == flavour);
            // Whole inside the text rectangle: what passes its edges is cut off.
            if (d.ink.left < text.left || d.ink.right > clip.right || d.ink.bottom > text.bottom)
                faults->outside.push_back(where + ": " + quoted(d.text) + " inks " + box(d.ink) + ", the text rectangle is " +
                                          box(RECT{text.left, text.top, clip.right, text.bottom}));
            if (flavour_text) {
                if (d.text.size() < flavour.size() && std::string(".!?").find(d.text.back()) == std::string::npos)
                    faults->broken_flavour.push_back(where + ": the flavour shows " + quoted(d.text));
                if (!size.thumbnail && rules_bottom >= 0 && d.ink.top < rules_bottom)
                    faults->flavour_on_rules.push_back(where + ": the flavour's ink starts at row " + std::to_string(d.ink.top) +
                                                       ", the rules' ends at " + std::to_string(rules_bottom));
                continue;
            }
            rules_bottom = std::max(rules_bottom, static_cast<int>(d.ink.bottom));
            // Words of one line: a column without ink of either between them.
            if (previous != nullptr && previous->drawn.top == d.drawn.top && d.ink.left <= previous->ink.right)
                faults->touching.push_back(where + ": " + quoted(previous->text) + " ends at column " +
                                           std::to_string(previous->ink.right - 1) + ", " + quoted(d.text) + " starts at " +
                                           std::to_string(d.ink.left));
            previous = &d;
        }
        // The expanded box grows for the flavour: it shows whole.
        if (expand && !flavour.empty() && !whole_flavour)
            faults->flavour_left_out.push_back(where + ": the flavour is not shown whole");
        if (size.thumbnail) return;

        // The one-line texts, their shadows too, end with a column to spare before what stands right of them.
        auto one_line = [&](const Drawn& d, const std::string& line) {
            return !line.empty() && d.text == line && has_ink(d.ink) && !rules_word(d);
        };
        auto ends_before = [&](const char* what, const std::string& line, int stop, const char* neighbour, int spare = 1) {
            for (const Drawn& d : drawn) {
                if (!one_line(d, line) || d.ink.right + spare <= stop) continue;
                faults->line_on_neighbour.push_back(where + ": " + what + " " + quoted(line) + " inks up to column " +
                                                    std::to_string(d.ink.right - 1) + ", " + neighbour + " starts at " +
                                                    std::to_string(stop));
                return;
            }
        };
        // The cost: one square symbol as high as its rectangle per token, right-aligned. The title, on the
        // same bar as the cost, keeps two clear columns before its first symbol.
        if (card.kind_code != 0 && card.kind_code != 5 && card.kind_code != 8) {
            uint8_t cost[9];
            CardRecordCostBytes(card.cost, card.cost_byte8, cost);
            char tokens[64];
            BuildCostString(cost, tokens, sizeof tokens);
            int symbols = 0;
            for (const char* p = tokens; GetNextManaSymbol(&p) != 0;) ++symbols;
            const int side = kCost.bottom - kCost.top;
            if (symbols > 0)
                ends_before("the title", card.name, on_device(size, RECT{kCost.right - side * symbols, 0, 0, 0}).left, "the cost",
                            2);
        }
        // The set symbol: a cell of the strip of ten, as high as its rectangle, right-aligned.
        int strip_width = 0, strip_height = 0;
        CardArt_BitmapSize(global_CardSets, &strip_width, &strip_height);
        const int symbol_width = strip_width / 10 * (kSetSymbol.bottom - kSetSymbol.top) / strip_height;
        if (card.set_mask != -1 && CardSetSymbolCell(card.set_mask) >= 0 && card.type_text != nullptr)
            ends_before("the type line", card.type_text, on_device(size, RECT{kSetSymbol.right - symbol_width, 0, 0, 0}).left,
                        "the set symbol");
        // The power and toughness: where their ink is.
        char numbers[32];
        FormatPowerToughness(card.power, card.toughness, numbers, sizeof numbers);
        int numbers_left = on_device(size, kBottomLine).right;
        for (const Drawn& d : drawn)
            if (one_line(d, numbers)) numbers_left = std::min(numbers_left, static_cast<int>(d.ink.left));
        char artist[160];
        FormatArtistLine(artist_format_.c_str(), card.artist_name, artist, sizeof artist);
        if (card.artist_name != nullptr && std::strcmp(card.artist_name, "None") != 0)
            ends_before("the artist line", artist, numbers_left, "the power and toughness");
    }

    static void expect_none(const char* what, const std::vector<std::string>& found)
    {
        std::string examples;
        for (size_t i = 0; i < found.size() && i < 12; ++i) examples += "\n  " + found[i];
        EXPECT_TRUE(found.empty()) << found.size() << " times " << what << ", among them:" << examples;
    }

    std::string artist_format_;
    std::vector<int> cards_;
    static vtest::TempDir* folder_;
    static bool generated_;
};

vtest::TempDir* CardTextFit::folder_ = nullptr;
bool CardTextFit::generated_ = false;

TEST_F(CardTextFit, EveryCardReadsWholeAtEverySizeTheGameDrawsIt)
{
    // The DC's bitmap is a single pixel: where a text goes and what its rendering inks follow from the DC's
    // mapping and the fonts, not from the pixels under it, and the frame and the background, most of a card's
    // drawing time, then cost nothing. The pixels are looked at in the test below.
    HDC dc = valdrenne_create_screen_dc(1, 1);
    ASSERT_NE(dc, nullptr);
    Faults faults;
    size_t rules_words = 0, flavours = 0;
    for (const CardSize& size : kGameCardSizes) {
        for (int expand = 0; expand <= (size.expandable ? 1 : 0); ++expand) {
            for (int id : cards_) {
                const std::vector<Drawn> drawn = draw(dc, size, id, expand);
                for (const Drawn& d : drawn) {
                    rules_words += rules_word(d) ? 1 : 0;
                    const char* flavour = global_raw_cards_storage[id].flavour_text;
                    flavours += !rules_word(d) && flavour != nullptr && flavour[0] != '\0' &&
                                std::strncmp(flavour, d.text.c_str(), d.text.size()) == 0 ? 1 : 0;
                }
                read_card(size, id, expand, drawn, &faults);
            }
        }
    }
    valdrenne_destroy_screen_dc(dc);
    // The reading found what it reads: rules words and flavour texts of every card at every size.
    EXPECT_GT(rules_words, cards_.size() * std::size(kGameCardSizes) * 10);
    EXPECT_GT(flavours, cards_.size() * std::size(kGameCardSizes) / 2);
    expect_none("two words of a line of rules text touch", faults.touching);
    expect_none("a line of text is not whole inside the text box", faults.outside);
    expect_none("the flavour text breaks off inside a sentence", faults.broken_flavour);
    expect_none("the flavour text starts over the rules text", faults.flavour_on_rules);
    expect_none("the expanded text box leaves out some of the flavour", faults.flavour_left_out);
    expect_none("a line of the card runs into what stands right of it", faults.line_on_neighbour);
}

// The small card's title, shadow and all, shows whole on the card at each size the game draws small cards at:
// the duel's board and hand, the deck builder's piles, the duel's card list dialog and the adventure's rows.
TEST_F(CardTextFit, EverySmallCardTitleShowsWholeOnItsCard)
{
    constexpr int kSmallCardSides[] = {128, 136, 85, 153, 154};
    HDC dc = valdrenne_create_screen_dc(1, 1);
    ASSERT_NE(dc, nullptr);
    std::vector<std::string> cut;
    size_t titles = 0;
    for (int side : kSmallCardSides) {
        for (int id : cards_) {
            const RawCardRecord& card = global_raw_cards_storage[id];
            std::vector<Drawn> drawn;
            const RECT rect{0, 0, side, side};
            valdrenne_set_gdi_text_observer(record, &drawn);
            DrawSmallCard(dc, &rect, &card, 0, 0);
            valdrenne_set_gdi_text_observer(nullptr, nullptr);
            for (const Drawn& d : drawn) {
                if (card.second_name == nullptr || d.text != card.second_name || !has_ink(d.ink)) continue;
                ++titles;
                // The card's border is its outermost column.
                if (d.ink.left < 1 || d.ink.right > side - 1)
                    cut.push_back(std::to_string(side) + " x " + std::to_string(side) + ", card " + std::to_string(id) + " " +
                                  quoted(d.text) + " inks columns " + std::to_string(d.ink.left) + " to " +
                                  std::to_string(d.ink.right - 1));
            }
        }
    }
    valdrenne_destroy_screen_dc(dc);
    EXPECT_EQ(titles, 2 * cards_.size() * std::size(kSmallCardSides)) << "each title drawn twice, shadow and letters";
    expect_none("a small card's title runs off the card", cut);
}

// The pixels a player sees, at each readable size, between the words once found run together: in the
// first cards whose rules hold the phrase and draw its two words on one line, a column of paper stands between
// the first word's last ink and the second word's first. (The test above reads every card's every line.)
TEST_F(CardTextFit, ThePhrasesFoundRunTogetherShowPaperBetweenTheirWords)
{
    const struct {
        const char* first;
        const char* second;
    } phrases[] = {{"Tracker", "gets"},  {"or", "its"},       {"controller,", "this"},
                   {"upkeep,", "sacrifice"}, {"leaves", "play"}, {"or", "blocking"}};
    auto lightness = [](const uint8_t* bgra) { return (bgra[0] * 114 + bgra[1] * 587 + bgra[2] * 299) / 1000; };
    for (const auto& phrase : phrases) {
        const std::string words = std::string(phrase.first) + " " + phrase.second;
        SCOPED_TRACE(words);
        int looked_at = 0;
        for (const CardSize& size : kGameCardSizes) {
            if (size.thumbnail) continue;
            HDC dc = valdrenne_create_screen_dc(size.width, size.height);
            ASSERT_NE(dc, nullptr);
            ApplyCardArtPaletteToDc(dc);
            int cards_shown = 0;
            for (int id : cards_) {
                if (cards_shown == 3) break;
                const char* rules = global_raw_cards_storage[id].rules_text;
                if (rules == nullptr || std::strstr(rules, words.c_str()) == nullptr) continue;
                const std::vector<Drawn> drawn = draw(dc, size, id, 0);
                int stride = 0;
                const uint8_t* pixels = valdrenne_dc_pixels(dc, &stride);
                ASSERT_NE(pixels, nullptr);
                const Drawn* previous = nullptr;
                bool shown = false;
                for (const Drawn& d : drawn) {
                    if (!rules_word(d)) continue;
                    if (previous != nullptr && previous->text == phrase.first && d.text == phrase.second &&
                        previous->drawn.top == d.drawn.top) {
                        ++looked_at;
                        // Paper is the lightest pixel around the two words; ink is how much darker a pixel is.
                        const int top = std::min(previous->ink.top, d.ink.top), bottom = std::max(previous->ink.bottom, d.ink.bottom);
                        auto light = [&](int x, int y) { return lightness(pixels + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x)); };
                        int paper = 0, darkest = 255;
                        for (int y = top; y < bottom; ++y)
                            for (int x = previous->ink.left; x < d.ink.right; ++x) {
                                paper = std::max(paper, light(x, y));
                                darkest = std::min(darkest, light(x, y));
                            }
                        bool gap = false;
                        std::string columns;
                        for (int x = previous->ink.right - 1; x <= d.ink.left; ++x) {
                            int ink = 0;
                            for (int y = top; y < bottom; ++y) ink = std::max(ink, paper - light(x, y));
                            columns += std::to_string(ink) + " ";
                            if (ink * 3 < paper - darkest) gap = true;
                        }
                        EXPECT_TRUE(gap) << size.where << " (" << size.width << " x " << size.height << "), card " << id
                                         << ": no column of paper between the words; ink per column from "
                                         << previous->ink.right - 1 << ": " << columns;
                        shown = true;
                    }
                    previous = &d;
                }
                if (shown && ++cards_shown == 1) {
                    std::vector<uint32_t> rgba(static_cast<size_t>(size.width) * size.height);
                    valdrenne_dc_copy_rgba(dc, rgba.data(), size.width * 4, size.height);
                    for (uint32_t& v : rgba) v = (v & 0xFF00FF00u) | (v >> 16 & 0xFF) | (v & 0xFF) << 16;
                    char name[96];
                    std::snprintf(name, sizeof name, "card_text_%s_%s_%dx%d.png", phrase.first, phrase.second, size.width, size.height);
                    std::string file = name;
                    std::replace(file.begin(), file.end(), ',', '_');
                    vtest::save_rgba_png(vtest::artifact_dir() + "/" + file, rgba.data(), size.width, size.height, size.width * 4);
                }
            }
            valdrenne_destroy_screen_dc(dc);
        }
        EXPECT_GT(looked_at, 0) << "no card draws the two words on one line";
    }
}

}  // namespace
