// The prompt's buttons as a player meets them in a whole duel on the composited screen, over a data folder the
// generator writes: the program's own duel entry plays a duel against a computer side that plays its lands and
// creatures and attacks with all it can, while a person at the screen reads each question (the prompt's text and
// the captions its buttons show) and answers it with the mouse, one press-and-release at a time.
//
// For every question the person reads, each button the text tells it to click must be shown with that caption.
// For each kind of question the engine asks with a button, the person once clicks the button that the text or the
// caption says does the thing, and the duel must then do it: the main phase ends, the declared attackers attack,
// the payment is taken back with its mana, the spell waiting for its target goes back to the hand, the blocks
// made stand and no more are asked, the untap step and the stop go on, the computer's spell resolves. A
// caption says what it does with the words the dialogs' own buttons use (the shipped "DIALOGBUTTONS").
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "art/drawcardlib_main.h"
#include "cards/card_registry.h"
#include "played_duel_kit.h"
#include "duel/duel_card_state.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_mana.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_texts.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_requests.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

using playkit::click;
using playkit::click_window;
using playkit::in_hand;
using playkit::instance;
using playkit::kComputer;
using playkit::kHuman;
using playkit::row_has_type;
using playkit::card_window_of;

constexpr long kPromptFrameBudget = 30000;
// A question still open this long after the person's click was not taken.
constexpr int kFramesBeforeGivingUp = 240;

// Card ids of the decks (the generated catalogue's plain cards).
constexpr int kMeadowId = 188, kGroveId = 91;
constexpr int kOathId = 759;        // an instant that asks for one of the caster's creatures
constexpr int kVeteranId = 382;     // two-mana creature that bands
constexpr int kPikeguardId = 359;   // one-mana creature that bands
constexpr int kDryadId = 142, kHunterId = 95;  // the computer's two-mana creatures

std::string line_of(const char* section, int n)
{
    return duel_text_line(DUEL_UI_STRINGS_FILE, section, n);
}

// ---- what the person sees -------------------------------------------------------------------------------------

int card_id_of(int player, int card)
{
    const int row = instance(player, card).internal_card_id;
    return row >= 0 && row < CARD_TABLE_ROWS ? global_cards_data[row].card_id : -1;
}

// ---- reading a button's caption --------------------------------------------------------------------------------

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

bool near_colour(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
               std::abs(GetBValue(a) - GetBValue(b)) <=
           60;
}

// The pixels inside the bevel that are not the face: the caption's ink.
Box ink(HDC dc, int w, int h, COLORREF face)
{
    Box box;
    for (int y = 3; y < h - 3; ++y)
        for (int x = 3; x < w - 3; ++x)
            if (!near_colour(GetPixel(dc, x, y), face)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// Which of the candidate texts the button shows: the button paints itself, then each candidate is written in the
// button font on the same face, centred as a caption is; the candidate whose ink covers the same box is the
// caption. Empty when none does.
std::string shown_caption(HWND prompt, int id, const std::vector<std::string>& candidates)
{
    HWND button = ValdrenneGetDlgItem(prompt, id);
    if (button == nullptr || !IsWindowVisible(button)) return "";
    RECT r{};
    ValdrenneGetClientRect(button, &r);
    const int w = r.right, h = r.bottom;
    HDC dc = valdrenne_GetDC(button);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(id);
    item.hwndItem = button;
    item.hDC = dc;
    item.rcItem = r;
    SendMessageA(prompt, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
    const COLORREF face = GetPixel(dc, 4, h / 2);
    const Box shown = ink(dc, w, h, face);
    std::string found;
    HFONT font = CreateFontIndirectA(LoadFontFromIni("TellUser", 0));
    HBRUSH brush = ValdrenneCreateSolidBrush(face);
    for (const std::string& text : candidates) {
        const int saved = SaveDC(dc);
        ValdrenneFillRect(dc, &r, brush);
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, w, 24, nullptr);
        SetViewportExtEx(dc, w, h, nullptr);
        if (font != nullptr) ValdrenneSelectObject(dc, font);
        SetTextColor(dc, RGB(250, 220, 120));
        SetBkMode(dc, TRANSPARENT);
        RECT place = r;
        DPtoLP(dc, reinterpret_cast<POINT*>(&place), 2);
        DrawTextA(dc, text.c_str(), -1, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        RestoreDC(dc, saved);
        const Box drawn = ink(dc, w, h, face);
        if (!drawn.empty() && std::abs(drawn.left - shown.left) <= 1 && std::abs(drawn.right - shown.right) <= 1 &&
            std::abs(drawn.top - shown.top) <= 1 && std::abs(drawn.bottom - shown.bottom) <= 1)
            found = text;
    }
    if (font != nullptr) ValdrenneDeleteObject(font);
    ValdrenneDeleteObject(brush);
    ValdrenneReleaseDC(button, dc);
    InvalidateRect(button, nullptr, TRUE);
    return found;
}

// The captions a text tells the player to click: after each "click " that a capital follows, the longest of the
// prompt's captions written there, else the word written there ("click a blocker" names a card, not a button).
std::vector<std::string> named_buttons(const std::string& text, const std::vector<std::string>& captions)
{
    std::vector<std::string> named;
    for (size_t at = text.find("click "); at != std::string::npos; at = text.find("click ", at + 1)) {
        const size_t start = at + 6;
        if (start >= text.size() || !std::isupper(static_cast<unsigned char>(text[start]))) continue;
        std::string word;
        for (const std::string& caption : captions)
            if (text.compare(start, caption.size(), caption) == 0 && caption.size() > word.size()) word = caption;
        if (word.empty()) {
            size_t end = start;
            while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
            word = text.substr(start, end - start);
        }
        named.push_back(word);
    }
    return named;
}

// ---- the kinds of question --------------------------------------------------------------------------------------

enum class Kind {
    Main,
    Attackers,
    BandMate,
    Blockers,
    BlockedAttacker,
    Damage,
    Payment,
    Target,
    Untap,
    Stop,
    Response,
    Discard,
    Other
};

const char* kind_name(Kind k)
{
    switch (k) {
    case Kind::Main: return "main phase";
    case Kind::Attackers: return "attackers";
    case Kind::BandMate: return "band mate";
    case Kind::Blockers: return "blockers";
    case Kind::BlockedAttacker: return "attacker to block";
    case Kind::Damage: return "damage assignment";
    case Kind::Discard: return "discard";
    case Kind::Payment: return "payment";
    case Kind::Target: return "target";
    case Kind::Untap: return "untap step";
    case Kind::Stop: return "stop";
    case Kind::Response: return "response";
    default: return "other";
    }
}

// Whether the text is the format line filled in: "%s" stands for any text, "%d" for a number.
bool fills(const std::string& text, const std::string& format, size_t t = 0, size_t f = 0)
{
    if (f == format.size()) return t == text.size();
    if (format.compare(f, 2, "%s") == 0) {
        for (size_t end = t; end <= text.size(); ++end)
            if (fills(text, format, end, f + 2)) return true;
        return false;
    }
    if (format.compare(f, 2, "%d") == 0) {
        size_t end = t + (t < text.size() && text[t] == '-' ? 1 : 0);
        const size_t digits = end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        return end > digits && fills(text, format, end, f + 2);
    }
    return t < text.size() && text[t] == format[f] && fills(text, format, t + 1, f + 1);
}

Kind kind_of(const std::string& text)
{
    for (int n : {0, 1, 2, 3, 7})
        if (text == line_of("PROMPT_MAIN", n)) return Kind::Main;
    if (text == line_of("PROMPT_MAIN", 4)) return Kind::Attackers;
    if (text == line_of("PROMPT_MAIN", 6)) return Kind::BandMate;
    if (text == line_of("PROMPT_CHOOSEBLOCKERS", 0)) return Kind::Blockers;
    if (text == line_of("PROMPT_CHOOSEBLOCKERS", 1)) return Kind::BlockedAttacker;
    for (int n : {0, 1})
        if (text == line_of("PROMPT_UNTAP", n)) return Kind::Untap;
    for (int n = 0; n < 10; ++n)
        if (text == line_of("PROMPT_STOPANYWAY", n)) return Kind::Stop;
    for (int n = 0; n < 3; ++n)
        if (fills(text, line_of("PROMPT_FASTEFFECTS", n))) return Kind::Response;
    if (text.find(line_of("PROMPT_GRABMANA", 0)) != std::string::npos) return Kind::Payment;
    for (int n : {0, 1, 2, 3, 6, 7})
        if (fills(text, line_of("PROMPT_RESOLVECOMBAT", n))) return Kind::Damage;
    if (text == line_of("PROMPT_DISCARDACARD", 0)) return Kind::Discard;
    return Kind::Other;
}

// ---- the computer's side: its lands, up to three creatures, one attacker a turn --------------------------------

struct ComputerSide {
    static int main_phase_action(void*, int player) { return playkit::land_or_creature(player, 3); }
    // One attacker a turn: the person is asked to block without being run over.
    static int attackers(void*, int player)
    {
        int declared = 0;
        for (int c = 0; c < g_active_cards_count[player] && declared == 0; ++c) {
            CardInstance& i = global_card_instances[player][c];
            if (!is_in_play(player, c) || !row_has_type(player, c, CARD_TYPE_CREATURE)) continue;
            if (i.state & (STATE_TAPPED | STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2)) continue;
            i.state |= STATE_ATTACKING;
            i.combat_link = 255;
            ++declared;
        }
        return declared;
    }
    // Once the person has been seen to attack, every untapped creature of the computer blocks the first attacker,
    // so that the person splits its damage.
    static inline bool blocks = false;
    static void blockers(void*, int attacking_player)
    {
        if (!blocks) return;
        int attacker = -1;
        for (int a = 0; a < g_active_cards_count[attacking_player] && attacker == -1; ++a)
            if (is_in_play(attacking_player, a) && (instance(attacking_player, a).state & STATE_ATTACKING)) attacker = a;
        if (attacker == -1) return;
        const int defender = 1 - attacking_player;
        for (int b = 0; b < g_active_cards_count[defender]; ++b) {
            CardInstance& i = global_card_instances[defender][b];
            if (!is_in_play(defender, b) || !row_has_type(defender, b, CARD_TYPE_CREATURE) || (i.state & STATE_TAPPED))
                continue;
            if (!can_block_attacker_with_landwalk_checks(defender, b, attacking_player, attacker)) continue;
            i.state |= STATE_BLOCKING;
            i.combat_link = static_cast<uint8_t>(attacker);
        }
    }
};

// ---- the person ---------------------------------------------------------------------------------------------------

struct Question {
    int serial = 0;
    std::string text;
    int mask = 0;
    std::string caption[3];  // by button id
    Kind kind = Kind::Other;
    int turn = 0, player = -1, phase = -1;
};

// A check of what a click did, run once its moment comes.
struct Outcome {
    Kind kind;
    std::string promise;
    std::function<bool()> ready;   // the moment to look has come
    std::function<std::string()> verify;  // empty when the duel did what was promised
};

struct Person : playkit::PersonLog {
    std::string done_word, cancel_word;  // the dialogs' own buttons
    std::vector<std::string> labels;     // the prompt's two captions, as shipped
    std::vector<std::string> failures;
    std::set<Kind> checked;
    std::vector<Outcome> outcomes;
    long frames = 0;
    bool budget_spent = false, closed = false;
    int turn = 0, last_turn_player = -1;
    int seen_request = -1, frames_in_request = 0;
    Question q;
    std::set<std::pair<int, int>> tried;  // (turn, card) clicked once already in the main phase
    int cast_card = -1;                   // the card the person is casting
    int cast_mana = 0;                    // the mana at hand before it
    int payment_stage = 0;                // 1: a land was tapped for the checked payment
    int payment_land = -1;                // that land
    int pending_block_attacker = -1;
    bool blocked_once = false;
    playkit::DialogAnswers dialogs;

    void fail(const std::string& what)
    {
        failures.push_back(what);
        note("FAILED: %s", what.c_str());
    }

    // The button whose caption is the word, clicked; false when no shown button reads it.
    bool click_caption(const std::string& word)
    {
        for (int id : {PROMPT_BUTTON_FIRST, PROMPT_BUTTON_SECOND})
            if (!word.empty() && q.caption[id] == word)
                return click_window(ValdrenneGetDlgItem(g_duel_windows.prompt, id));
        return false;
    }

    std::string shown_captions() const
    {
        std::string s;
        for (int id : {PROMPT_BUTTON_FIRST, PROMPT_BUTTON_SECOND})
            if (q.mask & id) s += " [" + (q.caption[id].empty() ? std::string("?") : q.caption[id]) + "]";
        return s.empty() ? " no button" : s;
    }

    // The button the question's text names, or the caption that says what the check wants done: clicked for the
    // check of the kind, with what it must lead to.
    void check_click(const std::string& word, const char* promise, std::function<bool()> ready,
                     std::function<std::string()> verify)
    {
        // The board as the player reads the question, once for each kind.
        if (!checked.count(q.kind)) {
            std::string name = std::string("prompt_buttons_") + kind_name(q.kind) + ".png";
            std::replace(name.begin(), name.end(), ' ', '_');
            dialogkit::take_shot(name.c_str());
        }
        checked.insert(q.kind);
        bool shown = false;
        for (int id : {PROMPT_BUTTON_FIRST, PROMPT_BUTTON_SECOND}) shown |= (q.mask & id) && q.caption[id] == word;
        if (!shown) {
            fail(std::string(kind_name(q.kind)) + ": \"" + q.text + "\" shows" + shown_captions() + ", none reads \"" +
                 word + "\" (" + promise + ")");
            go_on_anyhow();
            return;
        }
        if (!click_caption(word)) {
            fail(std::string(kind_name(q.kind)) + ": the \"" + word + "\" button cannot be clicked");
            return;
        }
        note("turn %d phase %d: %s: clicks \"%s\" (%s)", turn, g_current_phase, kind_name(q.kind), word.c_str(), promise);
        outcomes.push_back(Outcome{q.kind, promise, std::move(ready), std::move(verify)});
    }

    // The caption the text names for the question, when it names one, else the word the caption must say.
    std::string word_for(const std::string& fallback) const
    {
        const std::vector<std::string> named = named_buttons(q.text, labels);
        return named.empty() ? fallback : named.front();
    }

    // No caption does what the check needs: the question is still answered, so that the duel goes on.
    void go_on_anyhow()
    {
        for (int id : {PROMPT_BUTTON_SECOND, PROMPT_BUTTON_FIRST})
            if ((q.mask & id) && click_window(ValdrenneGetDlgItem(g_duel_windows.prompt, id))) return;
    }

    std::vector<int> own(int action, bool in_play) const
    {
        std::vector<int> found;
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c) {
            const CardInstance& i = instance(kHuman, c);
            if (i.internal_card_id == -1 || i.available_actions != action) continue;
            if (in_play != ((i.state & STATE_IN_PLAY) != 0) || (i.state & STATE_ON_STACK)) continue;
            if (card_window_of(kHuman, c) != nullptr) found.push_back(c);
        }
        return found;
    }

    std::vector<int> untapped_lands() const
    {
        std::vector<int> lands;
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c)
            if (is_in_play(kHuman, c) && row_has_type(kHuman, c, CARD_TYPE_LAND) &&
                !(instance(kHuman, c).state & STATE_TAPPED) && card_window_of(kHuman, c) != nullptr)
                lands.push_back(c);
        return lands;
    }

    int mana_at_hand() const
    {
        return static_cast<int>(untapped_lands().size()) + g_raw_mana_available[kHuman][COLOR_ANY];
    }

    bool pick(int player, int card, const char* what)
    {
        if (!click_window(card_window_of(player, card))) return false;
        note("turn %d phase %d: %s %d/%d", turn, g_current_phase, what, player, card);
        return true;
    }

    // ---- the answers, kind by kind --------------------------------------------------------------------------

    // The person plays nothing until its hand has grown past the limit and it has discarded.
    bool holding_cards() const
    {
        return !checked.count(Kind::Discard);
    }

    void main_phase()
    {
        if (g_current_player != kHuman) {
            go_on_anyhow();
            return;
        }
        // Three lands pay for every check and four creatures make its combats.
        int lands = 0, creatures = 0;
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c) {
            if (!is_in_play(kHuman, c)) continue;
            lands += row_has_type(kHuman, c, CARD_TYPE_LAND) ? 1 : 0;
            creatures += row_has_type(kHuman, c, CARD_TYPE_CREATURE) ? 1 : 0;
        }
        for (int pass = 0; pass < 2 && !holding_cards(); ++pass)
            for (int c : own(ACTION_CAST, false)) {
                const bool land = row_has_type(kHuman, c, CARD_TYPE_LAND);
                if (land != (pass == 0) || !tried.insert({turn, c}).second) continue;
                const int id = card_id_of(kHuman, c);
                if (land && lands >= 3) continue;
                if (id == kOathId && checked.count(Kind::Target)) continue;
                if (!land && id != kOathId && creatures >= 4 && !(id == kVeteranId && !checked.count(Kind::Payment))) continue;
                cast_card = land ? -1 : c;
                cast_mana = mana_at_hand();
                payment_stage = 0;
                if (pick(kHuman, c, land ? "plays land" : "casts")) return;
            }
        const int turn_now = turn;
        check_click(word_for(done_word), "the main phase ends",
                    [] { return true; },
                    [turn_now, this] {
                        if (turn != turn_now || g_current_phase > PHASE_MAIN) return std::string();
                        return "the next question is still in the main phase (phase " +
                               std::to_string(g_current_phase) + ")";
                    });
    }

    // Every creature of the person's deck bands: the second one declared is asked for a band mate.
    std::vector<int> ready_attackers() const
    {
        return own(ACTION_ATTACK, true);
    }

    void attackers()
    {
        // Once the attack and the band have been checked, one creature attacks into the computer's blockers, and
        // once its damage has been split the creatures stay at home to block.
        const bool banded = checked.count(Kind::Attackers) && checked.count(Kind::BandMate);
        ComputerSide::blocks = banded;
        int attacking = 0;
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c)
            attacking += is_in_play(kHuman, c) && (instance(kHuman, c).state & STATE_ATTACKING) ? 1 : 0;
        const bool attack = !banded || (!checked.count(Kind::Damage) && computer_blockers() >= 2 && attacking == 0);
        for (int c : ready_attackers())
            if (attack && tried.insert({turn, 1000 + c}).second && pick(kHuman, c, "attacks with")) return;
        int power = 0;
        std::vector<int> declared;
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c)
            if (is_in_play(kHuman, c) && (instance(kHuman, c).state & STATE_ATTACKING)) {
                power += instance(kHuman, c).power;
                declared.push_back(c);
            }
        if (declared.empty() || checked.count(Kind::Attackers)) {
            go_on_anyhow();
            return;
        }
        const int life = g_life[kComputer], turn_now = turn;
        check_click(word_for(done_word), "the declared attackers attack",
                    [turn_now, this] { return turn != turn_now || g_current_phase >= PHASE_MAIN_AFTER_COMBAT; },
                    [life, power] {
                        if (g_life[kComputer] == life - power) return std::string();
                        return "the computer's life went from " + std::to_string(life) + " to " +
                               std::to_string(g_life[kComputer]) + ", not by the attackers' " + std::to_string(power);
                    });
    }

    int computer_blockers() const
    {
        int n = 0;
        for (int c = 0; c < g_active_cards_count[kComputer]; ++c)
            n += is_in_play(kComputer, c) && row_has_type(kComputer, c, CARD_TYPE_CREATURE) &&
                         !(instance(kComputer, c).state & STATE_TAPPED)
                     ? 1
                     : 0;
        return n;
    }

    // The text asks for a creature, not a button: one is clicked (what the question must not do is name a button
    // it does not show, which every question is checked for).
    void damage()
    {
        // A blocker's damage goes to attackers of the turn's player, an attacker's to the other side's blockers.
        bool to_attackers = false;
        for (int n : {6, 7}) to_attackers |= fills(q.text, line_of("PROMPT_RESOLVECOMBAT", n));
        const int side = to_attackers ? g_current_player : 1 - g_current_player;
        const unsigned wanted_state = to_attackers ? STATE_ATTACKING : STATE_BLOCKING;
        for (int c = 0; c < g_active_cards_count[side]; ++c)
            if (is_in_play(side, c) && (instance(side, c).state & wanted_state) && pick(side, c, "assigns damage to")) {
                checked.insert(Kind::Damage);
                return;
            }
        go_on_anyhow();
    }

    // The text asks for a card of the hand: the one clicked goes to the graveyard.
    void discard()
    {
        for (int c = g_active_cards_count[kHuman] - 1; c >= 0; --c)
            if (in_hand(kHuman, c) && pick(kHuman, c, "discards")) {
                if (checked.insert(Kind::Discard).second) {
                    const int row = instance(kHuman, c).internal_card_id, serial = q.serial;
                    auto verify = [c, row] {
                        if (instance(kHuman, c).internal_card_id == row && in_hand(kHuman, c))
                            return std::string("the card is still in the hand");
                        const int32_t* graveyard = global_graveyard_slots[kHuman];
                        for (int i = 0; i < DUEL_ZONE_ENTRIES && graveyard[i] != -1; ++i)
                            if (graveyard[i] == row) return std::string();
                        return std::string("the card is not in the graveyard");
                    };
                    outcomes.push_back(Outcome{Kind::Discard, "the card clicked is discarded",
                                               [serial] { return g_duel_request_count != serial; }, verify});
                }
                return;
            }
        go_on_anyhow();
    }

    void band_mate()
    {
        checked.insert(Kind::BandMate);
        int mate = -1;
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c)
            if (is_in_play(kHuman, c) && (instance(kHuman, c).state & STATE_ATTACKING)) mate = c;
        if (mate == -1 || !pick(kHuman, mate, "bands with")) return;
        outcomes.push_back(Outcome{Kind::BandMate, "the creature bands with the attacker clicked", [] { return true; },
                                   [mate] {
                                       for (int c = 0; c < g_active_cards_count[kHuman]; ++c)
                                           if (c != mate && (instance(kHuman, c).state & STATE_ATTACKING) &&
                                               instance(kHuman, c).combat_link != 255 &&
                                               instance(kHuman, c).combat_link == instance(kHuman, mate).combat_link)
                                               return std::string();
                                       return std::string("no attacker joined the band");
                                   }});
    }

    std::vector<int> possible_blockers() const
    {
        std::vector<int> blockers;
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c) {
            if (!is_in_play(kHuman, c) || !row_has_type(kHuman, c, CARD_TYPE_CREATURE)) continue;
            if (instance(kHuman, c).state & (STATE_TAPPED | STATE_BLOCKING)) continue;
            if (card_window_of(kHuman, c) != nullptr) blockers.push_back(c);
        }
        return blockers;
    }

    int an_attacker() const
    {
        for (int a = 0; a < g_active_cards_count[kComputer]; ++a)
            if (is_in_play(kComputer, a) && (instance(kComputer, a).state & STATE_ATTACKING) &&
                !(instance(kComputer, a).state & STATE_BLOCKED) && card_window_of(kComputer, a) != nullptr)
                return a;
        return -1;
    }

    void blockers()
    {
        // The check comes when the question is asked again after a block of this combat: the click must end the
        // declaration with that block standing. Otherwise the person blocks an attacker with what it can.
        if (checked.count(Kind::Blockers) || !blocked_once) {
            const int attacker = an_attacker();
            if (attacker != -1)
                for (int c : possible_blockers())
                    if (can_block_attacker_with_landwalk_checks(kHuman, c, kComputer, attacker) &&
                        pick(kHuman, c, "blocks with")) {
                        pending_block_attacker = attacker;
                        blocked_once = true;
                        return;
                    }
            const std::vector<std::string> named = named_buttons(q.text, labels);
            if (named.empty() || !click_caption(named.front())) go_on_anyhow();
            return;
        }
        int blocker = -1;
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c)
            if (is_in_play(kHuman, c) && (instance(kHuman, c).state & STATE_BLOCKING)) blocker = c;
        const int turn_now = turn;
        const int serial = q.serial;
        check_click(word_for(cancel_word), "no more blockers are declared; the blocks made stand",
                    [serial] { return g_duel_request_count != serial; },
                    [blocker, turn_now, this] {
                        if (g_current_player == kComputer && turn == turn_now && g_current_phase == PHASE_DECLARE_BLOCKERS &&
                            kind_of(g_duel_action_request_copy.prompt_text) == Kind::Blockers)
                            return std::string("the next question asks for a blocker again");
                        if (blocker != -1 && !(instance(kHuman, blocker).state & STATE_BLOCKING))
                            return std::string("the block made before the click is gone");
                        return std::string();
                    });
    }

    void blocked_attacker()
    {
        const int attacker = pending_block_attacker != -1 ? pending_block_attacker : an_attacker();
        pending_block_attacker = -1;
        if (attacker != -1) pick(kComputer, attacker, "blocks");
    }

    void payment()
    {
        const std::vector<int> lands = untapped_lands();
        const bool checking = !checked.count(Kind::Payment) && cast_card != -1 && card_id_of(kHuman, cast_card) == kVeteranId;
        if (checking && payment_stage == 1) {
            const int card = cast_card, mana = cast_mana, land = payment_land;
            const int serial = q.serial;
            check_click(cancel_word, "the spell is taken back and the land tapped for it untaps, nothing left to burn",
                        [serial] { return g_duel_request_count != serial; },
                        [card, mana, land, this] {
                            if (!in_hand(kHuman, card)) return std::string("the creature did not go back to the hand");
                            if (instance(kHuman, land).state & STATE_TAPPED)
                                return std::string("the land tapped for the payment stays tapped");
                            if (mana_at_hand() != mana)
                                return "the mana at hand went from " + std::to_string(mana) + " to " +
                                       std::to_string(mana_at_hand());
                            return std::string();
                        });
            cast_card = -1;
            return;
        }
        if (checking && lands.size() >= 2 && payment_stage == 0) {
            if (pick(kHuman, lands.front(), "taps for the payment")) {
                payment_stage = 1;
                payment_land = lands.front();
            }
            return;
        }
        if (!lands.empty() && pick(kHuman, lands.front(), "pays with")) return;
        go_on_anyhow();
    }

    void target()
    {
        if (!checked.count(Kind::Target) && cast_card != -1 && card_id_of(kHuman, cast_card) == kOathId) {
            const int card = cast_card, mana = cast_mana, life = g_life[kComputer];
            const int serial = q.serial;
            check_click(cancel_word, "the spell goes back to the hand and no mana is spent",
                        [serial] { return g_duel_request_count != serial; },
                        [card, mana, life, this] {
                            if (!in_hand(kHuman, card)) return std::string("the spell did not go back to the hand");
                            if (mana_at_hand() != mana)
                                return "the mana at hand went from " + std::to_string(mana) + " to " +
                                       std::to_string(mana_at_hand());
                            if (g_life[kComputer] != life) return std::string("the spell was cast all the same");
                            return std::string();
                        });
            cast_card = -1;
            return;
        }
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c)
            if (is_in_play(kHuman, c) && row_has_type(kHuman, c, CARD_TYPE_CREATURE) && pick(kHuman, c, "targets")) return;
        go_on_anyhow();
    }

    void go_on_checked(const char* promise, std::function<bool()> ready, std::function<std::string()> verify)
    {
        if (checked.count(q.kind)) {
            const std::vector<std::string> named = named_buttons(q.text, labels);
            if (named.empty() || !click_caption(named.front())) go_on_anyhow();
            return;
        }
        check_click(word_for(done_word), promise, std::move(ready), std::move(verify));
    }

    void untap()
    {
        const int turn_now = turn, serial = q.serial;
        go_on_checked("the untap step is over", [serial] { return g_duel_request_count != serial; },
                      [turn_now, this] {
                          if (turn != turn_now || g_current_phase > PHASE_UNTAP) return std::string();
                          return std::string("the next question is still in the untap step");
                      });
    }

    void stop()
    {
        const int turn_now = turn, phase = g_current_phase, serial = q.serial;
        go_on_checked("the duel goes on from the stop", [serial] { return g_duel_request_count != serial; },
                      [turn_now, phase, this] {
                          if (turn != turn_now || g_current_phase > phase) return std::string();
                          return "the next question is still in phase " + std::to_string(phase);
                      });
    }

    void response()
    {
        int player = -1, card = -1;
        if (g_stack_size > 0) {
            player = global_stack_cards[g_stack_size - 1].player;
            card = global_stack_cards[g_stack_size - 1].card;
        }
        const bool spell = player == kComputer && card >= 0 && row_has_type(kComputer, card, CARD_TYPE_CREATURE);
        if (!spell && !checked.count(Kind::Response)) {
            const std::vector<std::string> named = named_buttons(q.text, labels);
            if (named.empty() || !click_caption(named.front())) go_on_anyhow();
            return;
        }
        // The spell meets a window at each step of its cast: the promise is looked at once it has left the stack.
        go_on_checked("the spell answered goes on and resolves",
                      [player, card] { return !(instance(player, card).state & STATE_ON_STACK); },
                      [player, card] {
                          if (is_in_play(player, card)) return std::string();
                          return std::string("the computer's creature did not come into play");
                      });
    }

    void answer()
    {
        switch (q.kind) {
        case Kind::Main: main_phase(); return;
        case Kind::Attackers: attackers(); return;
        case Kind::BandMate: band_mate(); return;
        case Kind::Blockers: blockers(); return;
        case Kind::BlockedAttacker: blocked_attacker(); return;
        case Kind::Payment: payment(); return;
        case Kind::Untap: untap(); return;
        case Kind::Stop: stop(); return;
        case Kind::Response: response(); return;
        case Kind::Damage: damage(); return;
        case Kind::Discard: discard(); return;
        default: break;
        }
        if (q.kind == Kind::Target) {
            target();
            return;
        }
        // Anything else the person has no plan for: the shown button the text names, or any shown button.
        const std::vector<std::string> named = named_buttons(q.text, labels);
        if (!named.empty() && click_caption(named.front())) return;
        go_on_anyhow();
    }

    // Every question: each button the text names is shown with that caption.
    void read_question()
    {
        q = Question{};
        q.serial = g_duel_request_count;
        char text[PROMPT_TEXT_CHARS + 1] = "";
        q.mask = static_cast<int>(SendMessageA(g_duel_windows.prompt, PROMPT_MSG_QUERY, reinterpret_cast<WPARAM>(text), 0));
        if (!IsWindowVisible(g_duel_windows.prompt)) text[0] = '\0';
        q.text = text;
        q.kind = kind_of(q.text);
        // The questions that ask for a card or a player to target have no colour filter.
        if (q.kind == Kind::Other && g_duel_action_request_copy.color_mask == -1) q.kind = Kind::Target;
        q.turn = turn;
        q.player = g_current_player;
        q.phase = g_current_phase;
        for (int id : {PROMPT_BUTTON_FIRST, PROMPT_BUTTON_SECOND})
            if (q.mask & id) q.caption[id] = shown_caption(g_duel_windows.prompt, id, labels);
        int hand = 0;
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c) hand += in_hand(kHuman, c) ? 1 : 0;
        note("question %d: turn %d player %d phase %d flags %d (%s) \"%s\"%s; lives %d/%d, %d cards in hand", q.serial,
             turn, g_current_player, g_current_phase, g_duel_action_request_copy.prompt_flags, kind_name(q.kind),
             q.text.c_str(), shown_captions().c_str(), g_life[kHuman], g_life[kComputer], hand);
        for (const std::string& word : named_buttons(q.text, labels)) {
            bool shown = false;
            for (int id : {PROMPT_BUTTON_FIRST, PROMPT_BUTTON_SECOND}) shown |= (q.mask & id) && q.caption[id] == word;
            if (!shown)
                fail("\"" + q.text + "\" tells the player to click " + word + ", but the prompt shows" + shown_captions());
        }
    }

    void look_at_outcomes()
    {
        for (auto it = outcomes.begin(); it != outcomes.end();) {
            if (!it->ready()) {
                ++it;
                continue;
            }
            const std::string wrong = it->verify();
            if (!wrong.empty()) fail(std::string(kind_name(it->kind)) + ": clicked for \"" + it->promise + "\", but " + wrong);
            else note("%s: %s, as promised", kind_name(it->kind), it->promise.c_str());
            it = outcomes.erase(it);
        }
    }

    bool all_checked(const std::vector<Kind>& kinds) const
    {
        for (Kind k : kinds)
            if (!checked.count(k)) return false;
        return outcomes.empty();
    }

    std::vector<Kind> wanted;
    bool stops_set = false;
    std::string hidden;  // the cards in play whose name or figures a question found hidden

    void look()
    {
        ++frames;
        // The duel's start reads the stops from the registry: the person's own are set once its screen is up.
        if (!stops_set && g_duel_windows.main != nullptr) {
            g_duel_phase_stop_settings.stops[kHuman][PHASE_UNTAP] = 1;
            g_duel_phase_stop_settings.stops[kHuman][PHASE_END_OF_TURN] = 1;
            stops_set = true;
        }
        if (g_current_player != last_turn_player && g_current_player >= 0) {
            last_turn_player = g_current_player;
            ++turn;
            blocked_once = false;
        }
        if (frames > kPromptFrameBudget || (all_checked(wanted) && !closed)) {
            if (!closed && g_duel_windows.main != nullptr) PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
            budget_spent |= frames > kPromptFrameBudget;
            closed = true;
            return;
        }
        if (dialogs.answer()) return;
        if (!g_duel_modal_action_active) return;
        if (g_duel_request_count != seen_request) {
            seen_request = g_duel_request_count;
            frames_in_request = 0;
            look_at_outcomes();
        }
        ++frames_in_request;
        // A few frames into a question every window has painted it.
        if (frames_in_request == 3) {
            read_question();
            const std::string seen = boardsight::hidden_cards();
            if (!seen.empty()) hidden += "question " + std::to_string(q.serial) + " \"" + q.text + "\":\n" + seen;
            answer();
        } else if (frames_in_request > 3 && (frames_in_request - 3) % kFramesBeforeGivingUp == 0) {
            note("question %d not taken after %d frames", q.serial, frames_in_request);
            go_on_anyhow();
        }
    }
};

class PromptButtons : public playkit::PlayedDuel {
protected:
    PromptButtons() : playkit::PlayedDuel("11") {}
};

TEST_F(PromptButtons, EveryButtonATextNamesIsShownAndDoesWhatTheTextAndItsCaptionSay)
{
    Person person;
    person.labels = {line_of("BUTTONLABELS", 0), line_of("BUTTONLABELS", 1)};
    person.cancel_word = line_of("DIALOGBUTTONS", 1);
    person.done_word = line_of("DIALOGBUTTONS", 2);
    ASSERT_FALSE(person.labels[0].empty());
    ASSERT_FALSE(person.labels[1].empty());
    ASSERT_NE(person.cancel_word, person.done_word);
    person.wanted = {Kind::Main,    Kind::Attackers, Kind::BandMate, Kind::Blockers, Kind::Damage,  Kind::Payment,
                     Kind::Target,  Kind::Untap,     Kind::Stop,     Kind::Response, Kind::Discard};

    playkit::prepare_duel();
    playkit::load_deck(0, {{kMeadowId, 17}, {kOathId, 6}, {kVeteranId, 10}, {kPikeguardId, 7}});
    playkit::load_deck(1, {{kGroveId, 18}, {kDryadId, 11}, {kHunterId, 11}});
    const ComputerSideChooser computer{&ComputerSide::main_phase_action, &ComputerSide::attackers, &ComputerSide::blockers,
                                       nullptr};
    duel_set_computer_side_chooser(&computer);

    playkit::play([&person] { person.look(); });
    person.look_at_outcomes();

    // What the person read and did, kept beside the other test pictures and logs.
    if (FILE* out = std::fopen((vtest::artifact_dir() + "/prompt_buttons_duel.txt").c_str(), "w")) {
        std::fputs(person.log.c_str(), out);
        std::fclose(out);
    }
    EXPECT_FALSE(person.budget_spent) << "the duel ran past its frame budget";
    for (Kind k : person.wanted) EXPECT_TRUE(person.checked.count(k)) << "no " << kind_name(k) << " question was checked";
    for (const Outcome& o : person.outcomes) ADD_FAILURE() << kind_name(o.kind) << ": \"" << o.promise << "\" never looked at";
    for (const std::string& f : person.failures) ADD_FAILURE() << f;
    EXPECT_EQ(person.hidden, "") << "a card in play must show its name and figures at every question";
    if (HasFailure()) std::printf("What the person read and did:\n%s", person.log.c_str());
}

}  // namespace
