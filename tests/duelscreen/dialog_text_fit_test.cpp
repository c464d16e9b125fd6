// Every text of the duel's dialogs shows whole when the names in it are the longest the game uses. Each dialog
// is opened as the duel opens it over a generated data folder, once with the widest name an opponent goes by
// (the creatures' and wizards' names of the generated strings, as the duel shortens them) and once with the
// widest name of as many characters as the adventure's name entry takes; the cards it shows or names are the
// card of the widest name in the generated catalogue. Then every text it shows is measured in the font it is
// drawn with, by the window layer's own measure:
// - a control the ImGui bridge draws (a label, a group's caption, a radio button's or check box's word, a list
//   box's rows) is laid out as the bridge lays it out, and every line must lie inside the control;
// - a text the dialog writes itself (an owner-drawn button's caption, the words a dialog draws over its picture)
//   is reported by the layer's text observer while the dialog repaints: its rendering must lie inside the
//   rectangle it is drawn in and its clip, and inside the dialog.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "adventure/name_entry.h"
#include "cards/artifacts_ability_frame.h"
#include "cards/card_support.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/global_strings.h"
#include "duel/duel_texts.h"
#include "duel_dialog_kit.h"
#include "duelscreen/duel_ante_view.h"
#include "duelscreen/duel_big_card_choice.h"
#include "duelscreen/duel_card_list_dialog.h"
#include "duelscreen/duel_card_picking.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_colour_dialogs.h"
#include "duelscreen/duel_damage_split_dialog.h"
#include "duelscreen/duel_dialog_look.h"
#include "duelscreen/duel_number_dialogs.h"
#include "duelscreen/duel_options_dialog.h"
#include "duelscreen/duel_text_choice.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_window_support.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"
#include "win32/imgui_controls.h"
#include "win32/imgui_text.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

using dialogkit::Script;
using dialogkit::class_of;
using dialogkit::window_text;

RECT screen_rect(HWND window)
{
    RECT r{};
    ValdrenneGetWindowRect(window, &r);
    return r;
}

bool inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

std::string describe(const RECT& r)
{
    char text[80];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right), static_cast<long>(r.bottom));
    return text;
}

// ---- measuring in a control's font --------------------------------------------------------------------------

// The font a window draws its text in, selected into a device context for as long as it lives.
class FontDc {
public:
    explicit FontDc(HWND window) : window_(window), dc_(valdrenne_GetDC(window))
    {
        if (dc_ == nullptr) return;
        saved_ = SaveDC(dc_);
        if (HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0))) ValdrenneSelectObject(dc_, font);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc_, &metrics);
        line_height_ = metrics.tmHeight;
    }
    ~FontDc()
    {
        if (dc_ == nullptr) return;
        RestoreDC(dc_, saved_);
        ValdrenneReleaseDC(window_, dc_);
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;
    int width(const char* text, int length) const
    {
        SIZE extent{};
        if (dc_ != nullptr && length > 0) ValdrenneGetTextExtentPoint32A(dc_, text, length, &extent);
        return extent.cx;
    }
    int width(const std::string& text) const { return width(text.c_str(), static_cast<int>(text.size())); }
    int line_height() const { return line_height_; }

private:
    HWND window_;
    HDC dc_;
    int saved_ = 0;
    int line_height_ = 0;
};

float gdi_measure(const char* begin, const char* end, void* user)
{
    return static_cast<float>(static_cast<const FontDc*>(user)->width(begin, static_cast<int>(end - begin)));
}

// One text as a player sees it: where its rendering lies and the rectangle that must hold it, on the screen.
struct Placed {
    std::string what;
    RECT text;
    RECT room;
};

// The label as the bridge draws it (mnemonic markers out). The names and texts here are ASCII, whose UTF-8 and
// Windows-1252 bytes agree, so the bridge's layout and the layer's measure read the same bytes.
std::string drawn_label(HWND control)
{
    const std::string text = window_text(control);
    char stripped[1024];
    strip_mnemonic_markers(text.c_str(), 1023, stripped, sizeof stripped);
    return stripped;
}

// The texts of the controls that the bridge draws, laid out as it lays them out.
void bridge_texts(HWND dialog, std::vector<Placed>* out)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const RECT dialog_rect = screen_rect(dialog);
    for (HWND c = ValdrenneGetWindow(dialog, GW_CHILD); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        const std::string kind = class_of(c);
        const uint32_t control_style = static_cast<uint32_t>(GetWindowLongA(c, GWL_STYLE));
        const RECT r = screen_rect(c);
        const FontDc font(c);
        const int h = font.line_height();
        const std::string name = kind + " " + std::to_string(GetDlgCtrlID(c));
        if (kind == "LISTBOX") {
            // Rows start a frame padding in; the scroll bar takes its strip when the rows overflow. The list
            // scrolls its rows through its height: each is held to the list's width, measured on its first line.
            const int count = static_cast<int>(SendMessageA(c, LB_GETCOUNT, 0, 0));
            const float row = static_cast<float>(h) + style.ItemSpacing.y;
            const bool scrolls = count * row + 2 * style.FramePadding.y > static_cast<float>(r.bottom - r.top);
            const RECT room{r.left, r.top,
                            r.right - static_cast<LONG>(style.FramePadding.x + (scrolls ? style.ScrollbarSize : 0.0f)),
                            r.bottom};
            for (int i = 0; i < count; ++i) {
                char item[256] = "";
                SendMessageA(c, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
                const LONG left = r.left + static_cast<LONG>(style.FramePadding.x);
                out->push_back({name + " row \"" + item + "\"", RECT{left, r.top, left + font.width(item), r.top + h}, room});
            }
            continue;
        }
        const std::string text = drawn_label(c);
        if (text.empty() || (kind != "STATIC" && kind != "BUTTON")) continue;
        const std::string what = name + " \"" + text + "\"";
        const int w = font.width(text);
        if (kind == "STATIC" && GetDlgCtrlID(c) == 1051) {
            // The coin toss's caption is centred on the dialog, on a plate ten pixels wider at each side.
            const LONG left = (dialog_rect.left + dialog_rect.right - w) / 2;
            out->push_back({what, RECT{left - 10, r.top, left + w + 10, r.top + h}, dialog_rect});
        } else if (kind == "STATIC" && (control_style & WS_BORDER)) {
            const LONG left = r.left + (r.right - r.left - w) / 2, top = r.top + (r.bottom - r.top - h) / 2;
            out->push_back({what, RECT{left, top, left + w, top + h}, r});
        } else if (kind == "STATIC") {
            // All the lines, however many: those that start below the control are the ones it cuts.
            const std::vector<StaticTextLine> lines = layout_static_text(
                text.c_str(), control_style, static_cast<float>(r.right - r.left), 1e6f, static_cast<float>(h),
                gdi_measure, const_cast<FontDc*>(&font));
            RECT box{r.left, r.top, r.left, r.top};
            for (size_t i = 0; i < lines.size(); ++i) {
                const LONG left = r.left + static_cast<LONG>(lines[i].x);
                const int width = font.width(text.c_str() + lines[i].start, lines[i].length);
                box.left = std::min(box.left, left);
                box.right = std::max<LONG>(box.right, left + width);
                box.bottom = r.top + static_cast<LONG>((i + 1) * h);
            }
            out->push_back({what, box, r});
        } else if ((control_style & 0xF) == BS_GROUPBOX) {
            out->push_back({what, RECT{r.left + 10, r.top, r.left + 10 + w, r.top + h}, RECT{r.left, r.top, r.right - 3, r.bottom}});
        } else if ((control_style & 0xF) == BS_AUTORADIOBUTTON || (control_style & 0xE) == BS_CHECKBOX) {
            // The box is a frame high and wide, the word after it and the inner spacing.
            const int frame = h + static_cast<int>(2 * style.FramePadding.y);
            const LONG left = r.left + frame + static_cast<LONG>(style.ItemInnerSpacing.x);
            const LONG top = r.top + static_cast<LONG>(style.FramePadding.y);
            // The bridge does not clip them: the word may reach below a control lower than the box it draws.
            const RECT room{r.left, r.top, r.right, std::max<LONG>(r.bottom, r.top + frame)};
            out->push_back({what, RECT{left, top, left + w, top + h}, room});
        }
    }
}

// ---- the texts a dialog writes itself -----------------------------------------------------------------------

struct Observed {
    HDC dc;
    std::string text;
    RECT ink, limit;
};

void observe(const GdiDrawnText* drawn, void* user)
{
    static_cast<std::vector<Observed>*>(user)->push_back(
        {drawn->dc, std::string(drawn->text, static_cast<size_t>(drawn->length)), drawn->ink, drawn->limit});
}

void windows_of(HWND window, std::vector<HWND>* out)
{
    out->push_back(window);
    for (HWND c = ValdrenneGetWindow(window, GW_CHILD); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT)) windows_of(c, out);
}

void invalidate_all(HWND dialog)
{
    std::vector<HWND> windows;
    windows_of(dialog, &windows);
    for (HWND w : windows) InvalidateRect(w, nullptr, TRUE);
}

POINT client_origin(HWND dialog)
{
    POINT origin{0, 0};
    ValdrenneClientToScreen(dialog, &origin);
    return origin;
}

// The texts drawn while the dialog repainted, by the pixels they cover. A text drawn into a window's own device
// context is placed on the screen by that window (a window's picture starts at its top left corner) and must
// lie inside the dialog too; one drawn into a picture the dialog composes of its client area before copying it
// to the screen is held to that picture's edges. The words a card picture carries (its name, its type line) are
// the card drawing's, which fits them to the card's own boxes: the texts inside a card the dialog shows
// (`cards`, in client coordinates) that stop at a box of that card are left out.
void written_texts(HWND dialog, const std::vector<Observed>& seen, const std::vector<RECT>& cards, std::vector<Placed>* out)
{
    std::vector<HWND> windows;
    windows_of(dialog, &windows);
    std::map<HDC, HWND> owners;
    for (HWND w : windows) owners[valdrenne_window_backing_dc(w)] = w;
    const RECT dialog_rect = screen_rect(dialog);
    const POINT origin = client_origin(dialog);
    for (const Observed& o : seen) {
        if (o.ink.right <= o.ink.left) continue;
        const auto owner = owners.find(o.dc);
        RECT ink = o.ink, limit = o.limit;
        std::string where = "drawn";
        if (owner != owners.end()) {
            const RECT at = screen_rect(owner->second);
            OffsetRect(&ink, at.left, at.top);
            OffsetRect(&limit, at.left, at.top);
            where = "drawn on " + class_of(owner->second) + " " + std::to_string(GetDlgCtrlID(owner->second));
        } else {
            OffsetRect(&ink, origin.x, origin.y);
            OffsetRect(&limit, origin.x, origin.y);
        }
        // The card drawing stops each of its texts at a box of the card: its limit ends inside the card.
        const POINT middle{(ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2};
        const POINT stop{limit.right - 1, limit.bottom - 1};
        bool on_card = false;
        for (RECT card : cards) {
            OffsetRect(&card, origin.x, origin.y);
            on_card = on_card || (ValdrennePtInRect(&card, middle) && ValdrennePtInRect(&card, stop));
        }
        if (on_card) continue;
        if (owner != owners.end()) out->push_back({where + " \"" + o.text + "\" in the dialog", ink, dialog_rect});
        out->push_back({where + " \"" + o.text + "\"", ink, limit});
    }
}

// ---- the names ----------------------------------------------------------------------------------------------

// Measures in the duel dialogs' font (their commonest: the dialog face at 19 pixels).
class DialogFont {
public:
    DialogFont()
        : dc_(ValdrenneCreateCompatibleDC(nullptr)),
          font_(CreateFontA(-19, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kDialogFaceName))
    {
        if (dc_ != nullptr && font_ != nullptr) ValdrenneSelectObject(dc_, font_);
    }
    ~DialogFont()
    {
        if (dc_ != nullptr) ValdrenneDeleteDC(dc_);
        if (font_ != nullptr) ValdrenneDeleteObject(font_);
    }
    DialogFont(const DialogFont&) = delete;
    DialogFont& operator=(const DialogFont&) = delete;
    int width(const std::string& text) const
    {
        SIZE extent{};
        ValdrenneGetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &extent);
        return extent.cx;
    }

private:
    HDC dc_;
    HFONT font_;
};

std::string widest(const std::vector<std::string>& texts)
{
    const DialogFont font;
    std::string best;
    for (const std::string& t : texts)
        if (font.width(t) > font.width(best)) best = t;
    return best;
}

// The names an opponent goes by: the deck faces the duel names its opponent from, the stand-in name, and the
// adventure's creatures and wizards; each as the duel shortens it (to the first '-').
std::string widest_opponent_name()
{
    std::vector<std::string> names;
    auto section = [&](const char* file, const char* name) {
        const int count = load_text(file, name);
        for (int i = 0; i < count; ++i) names.push_back(g_text_lines[i]);
    };
    section("Menus.txt", "DECKFACES");
    section("AdvStrings.txt", "CREATURENAMES");
    section("AdvStrings.txt", "WIZARDNAMES");
    section(duel_ui_strings_file(), "OPPONENT");
    for (std::string& n : names) n = n.substr(0, n.find('-'));
    return widest(names);
}

// The widest name the name entry lets a player type: as many characters as it takes, each the widest it takes.
std::string widest_typed_name()
{
    std::vector<std::string> letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
    for (char c = 'a'; c <= 'z'; ++c) letters.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) letters.emplace_back(1, c);
    std::string name;
    const std::string letter = widest(letters);
    for (int i = 0; i < NAME_ENTRY_MAX_LENGTH; ++i) name += letter;
    return name;
}

// The card-table row of the card with the widest name.
int widest_named_row()
{
    const DialogFont font;
    int best = -1, best_width = 0;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row) {
        if (global_cards_data[row].card_id < 0) continue;
        const int w = font.width(global_cards_data[row].short_name);
        if (w > best_width) {
            best = row;
            best_width = w;
        }
    }
    return best;
}

// ---- the dialogs --------------------------------------------------------------------------------------------

class DialogTextFit : public dialogkit::DuelDialogFixture {};

struct DialogCase {
    const char* name;
    std::function<void()> open;
    // Where the open dialog shows card pictures, in its client coordinates.
    std::function<std::vector<RECT>(HWND)> cards = [](HWND) { return std::vector<RECT>{}; };
};

// The card pictures that take the places of the controls.
std::function<std::vector<RECT>(HWND)> in_controls(std::vector<int> ids)
{
    return [ids](HWND dialog) {
        std::vector<RECT> rects;
        for (int id : ids) rects.push_back(duel_dialog_control_rect(dialog, id));
        return rects;
    };
}

std::vector<RECT> ante_view_cards(HWND dialog)
{
    std::vector<RECT> rects;
    for (int opponent : {0, 1})
        for (int k = 0; k < DUEL_ANTE_ENTRIES; ++k) {
            RECT r{};
            get_view_antes_card_rect(&r, dialog, opponent, k);
            if (r.right > r.left) rects.push_back(r);
        }
    return rects;
}

std::vector<RECT> text_choice_cards(HWND dialog)
{
    RECT client{}, large{}, small_card{};
    ValdrenneGetClientRect(dialog, &client);
    big_card_choice_layout(duel_dialog_control_rect(dialog, BIG_CARD_CHOICE_LIST_ID), client, &large, &small_card);
    return {large, small_card};
}

TEST_F(DialogTextFit, EveryTextOfTheDuelsDialogsShowsWholeWithTheLongestNames)
{
    const int row = widest_named_row();
    ASSERT_GE(row, 0);
    const std::string card_name = global_cards_data[row].short_name;
    const int card_id = global_cards_data[row].card_id;
    put_creature(row);
    const int target[2] = {1, 0};
    const std::string opponent = widest_opponent_name();
    const std::string typed = widest_typed_name();
    ASSERT_GT(opponent.size(), 8u);
    ASSERT_EQ(typed.size(), static_cast<size_t>(NAME_ENTRY_MAX_LENGTH));
    std::printf("names: \"%s\", \"%s\"; card \"%s\"\n", opponent.c_str(), typed.c_str(), card_name.c_str());

    g_duel_displayed.ante_count[0] = 1;
    g_duel_displayed.ante_count[1] = 2;
    g_duel_displayed.ante[0][0] = row;
    for (int k = 0; k < 2; ++k) g_duel_displayed.ante[1][k] = row;
    // The pick-a-card list shows the widest name among the others of its colour and type.
    int pick_colour = PICK_COLOUR_BLACK, pick_type = PICK_TYPE_CREATURE;
    for (int colour : {PICK_COLOUR_BLACK, PICK_COLOUR_BLUE, PICK_COLOUR_GREEN, PICK_COLOUR_RED, PICK_COLOUR_WHITE, PICK_COLOUR_MULTI})
        for (int type : {PICK_TYPE_CREATURE, PICK_TYPE_ARTIFACT, PICK_TYPE_ENCHANTMENT, PICK_TYPE_SORCERY, PICK_TYPE_INSTANT,
                         PICK_TYPE_LAND})
            if (pick_card_record_passes(card_id, colour, type)) {
                pick_colour = colour;
                pick_type = type;
            }
    // The engine's own questions: the damage split asked as numbers, a mana source's colour, a card's options.
    const std::string number_prompt = card_name + ": X (1-20)";
    const std::string colour_prompt = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_GRABMANA_DUALUSE", 0);
    load_card_prompt(CARD_PROMPTS_FILE, "CARD_538");
    char options[ARTIFACT_DIALOG_BYTES];
    prompt_lines_text(options, sizeof options, "", {0, 1, 2, 3, 4, 5, 6, 7, 8});
    const std::string question = options;
    ASSERT_NE(question.find('\n'), std::string::npos) << "the options are shipped";
    const int list[3] = {card_id, card_id, card_id};
    const char* library_title = nullptr;
    char library_line[64] = "";
    {
        const int lines = LoadTextSectionLines("AdvStrings.txt", "SHOWLIBRARY");
        copy_loaded_text_line(library_line, sizeof library_line, lines, 1);
        library_title = library_line;
    }
    int x = 7, targets = 1, damage = 0;
    PlayOrDrawBlock play_or_draw{};
    OpeningHandBlock opening{};
    PostDuelDrawsBlock draws{};
    const DialogCase cases[] = {
        {"colour choice", [&] { choose_a_color_dialog(0, colour_prompt.c_str(), 1, 5, 0x3E); }},
        {"word change", [&] { choose_card_332_colors_dialog(0, target, "Shift the Hue", 0x800, 0); }, in_controls({1170})},
        {"number entry", [&] { prompt_for_life_total(0, number_prompt.c_str(), 5); }},
        {"mana burn", [] { show_mana_burn_dialog(1, 20); }},
        {"duel options",
         [] { DialogBoxParamA(nullptr, DUEL_OPTIONS_DIALOG_ID, nullptr, dlgproc_duel_interface_options, 0); }},
        {"damage split", [&] { choose_card_159_options_dialog(0, row, 20, 4, &x, &targets, &damage); }, in_controls({1230})},
        {"card's coin toss", [&] { show_coin_flip_dialog(0, card_name.c_str(), 1); }},
        {"computer plays first",
         [&] {
             play_or_draw = PlayOrDrawBlock{1, 1, -1};
             DialogBoxParamA(nullptr, PLAY_OR_DRAW_DIALOG, main, dlgproc_duel_coin_flip,
                             reinterpret_cast<LPARAM>(&play_or_draw));
         }},
        {"play or draw",
         [&] {
             play_or_draw = PlayOrDrawBlock{0, 1, -1};
             DialogBoxParamA(nullptr, PLAY_OR_DRAW_DIALOG, main, dlgproc_duel_coin_flip,
                             reinterpret_cast<LPARAM>(&play_or_draw));
         }},
        {"ante view", [&] { DialogBoxParamA(nullptr, 235, main, dlgproc_ViewAntes, 0); }, ante_view_cards},
        {"card list", [&] { show_cardlist(list, nullptr, nullptr, 3, library_title, 0, "Done"); }},
        {"pick a card", [&] { pick_internal_card_from_list_dialog("", pick_colour, pick_type); }, in_controls({PICK_CARD_VIEW})},
        {"opening hand",
         [&] {
             opening = duelkit::opening_block(1, row, row, 1, 2, 0);
             DialogBoxParamA(nullptr, OPENING_HAND_DIALOG, main, dlgproc_duel_redraw_ante,
                             reinterpret_cast<LPARAM>(&opening));
         },
         in_controls({OPENING_HAND_HUMAN_ANTE, OPENING_HAND_COMPUTER_ANTE})},
        {"text choice", [&] { do_dialog(0, 1, 0, -1, -1, question.c_str(), 0); }, text_choice_cards},
        {"post-duel draws",
         [&] {
             build_post_duel_draws_block(&draws, 0);
             draws.human_next_card = card_id;
             draws.computer_next_card = card_id;
             DialogBoxParamA(nullptr, POST_DUEL_DRAWS_DIALOG_ID, main, post_duel_draws_dialog_proc,
                             reinterpret_cast<LPARAM>(&draws));
         },
         in_controls({POST_DUEL_HUMAN_CARD, POST_DUEL_COMPUTER_CARD})},
    };
    for (const std::string& name : {opponent, typed}) {
        std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", name.c_str());
        for (const DialogCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " with \"" + name + "\"");
            std::vector<Observed> seen;
            std::vector<Placed> texts;
            bool opened = false;
            HWND dialog = nullptr;
            std::string picture = std::string("duel_dialog_fit_") + c.name + (name == typed ? "_typed" : "") + ".png";
            std::replace(picture.begin(), picture.end(), ' ', '_');
            std::replace(picture.begin(), picture.end(), '\'', '_');
            Script::start({dialogkit::idle, dialogkit::idle, dialogkit::idle,
                           [&] {
                               dialog = valdrenne_win32_active_dialog();
                               if (dialog == nullptr) return;
                               opened = true;
                               valdrenne_set_gdi_text_observer(observe, &seen);
                               invalidate_all(dialog);
                           },
                           [&] {
                               valdrenne_set_gdi_text_observer(nullptr, nullptr);
                               if (!opened || valdrenne_win32_active_dialog() != dialog) return;
                               dialogkit::take_shot(picture.c_str());
                               bridge_texts(dialog, &texts);
                               written_texts(dialog, seen, c.cards(dialog), &texts);
                           }},
                          2);
            c.open();
            Script::stop();
            valdrenne_set_gdi_text_observer(nullptr, nullptr);
            EXPECT_TRUE(opened) << c.name << " opened";
            EXPECT_FALSE(texts.empty()) << c.name << " shows texts";
            for (const Placed& t : texts) {
                std::printf("%-22s %-70.70s %s in %s\n", c.name, t.what.c_str(), describe(t.text).c_str(),
                            describe(t.room).c_str());
                EXPECT_TRUE(inside(t.text, t.room))
                    << c.name << ": " << t.what << " covers " << describe(t.text) << ", outside " << describe(t.room);
            }
        }
    }
}

}  // namespace
