// The deck builder's two right-click menus (the main window's and the deck surface's) read as the player reads
// them: built from the "menus" texts the generator ships, each caption must name the command its item carries,
// and choosing it the way the popup reports a choice must do what the caption says.
#include "deck_fixture.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deck/card_moves.h"
#include "deck/deck_text.h"
#include "deck/deck_windows.h"
#include "deck/dialog_resources.h"
#include "deck/filtermenus.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

using namespace decktest;

namespace {

std::vector<std::string> g_dialogs;   // the captions of the dialogs that opened
std::vector<std::string> g_messages;  // the texts of the message boxes
std::vector<WPARAM> g_syscommands;    // what the main window was asked as a system command
WNDPROC g_main_proc = nullptr;

HWND g_seen_dialog = nullptr;

// The player's part in a dialog: its caption noted, then Cancel, once per dialog.
int32_t cancel_dialogs(int32_t)
{
    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog == nullptr) return 0;
    if (dialog != g_seen_dialog) {
        g_seen_dialog = dialog;
        char caption[128] = "";
        GetWindowTextA(dialog, caption, sizeof caption);
        g_dialogs.push_back(caption);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    return 1;
}

bool record_message(const SDL_MessageBoxData* box, int* button)
{
    g_messages.push_back(box->message != nullptr ? box->message : "");
    *button = box->buttons[0].buttonID;
    return true;
}

LRESULT recording_main_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_SYSCOMMAND) g_syscommands.push_back(wparam & 0xFFF0);
    return CallWindowProcA(g_main_proc, window, message, wparam, lparam);
}

std::string menus_line(const char* section, int line)
{
    char text[DECK_TEXT_LINE_BYTES];
    return deckdll_text_line("menus", section, line, text, sizeof text);
}

int children(HWND window)
{
    int n = 0;
    for (HWND c = GetTopWindow(window); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT)) ++n;
    return n;
}

// The card of the oldest small card of the surface (the bottom of its window order), -1 for none.
int bottom_card(HWND surface)
{
    HWND last = nullptr;
    for (HWND c = GetTopWindow(surface); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT)) last = c;
    return last != nullptr ? static_cast<int>(SendMessageA(last, DECK_MSG_CARD, 0, 0)) : -1;
}

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Item {
    int id = 0;  // 0 for a separator
    std::string caption;
};

// The kinds of visit, the commands their two menus carry, in order (0 a separator), and where leaving the visit
// leads, in the words of the exit commands and the exit button.
struct MenuKind {
    const char* name;
    int flags;
    int mode;
    std::vector<int> main_menu;
    std::vector<int> surface_menu;
    const char* leads_to;
};

const MenuKind kKinds[] = {
    {"adventure, editing", DECK_RUN_HOST, DECK_MODE_EDIT, {4001, 200, 0, 16}, {212, 213, 0, 200, 208, 209, 210, 207},
     "back to the adventure"},
    {"adventure, only shown", DECK_RUN_HOST, 0, {4001, 200, 0, 16}, {200, 208, 209, 210, 207}, "back to the adventure"},
    {"adventure, before the final duel", DECK_RUN_HOST, DECK_MODE_EDIT | DECK_MODE_FINAL, {4001, 200, 0, 16},
     {212, 213, 0, 200, 208, 209, 210, 207}, "final duel"},
    {"standalone", DECK_RUN_STANDALONE, DECK_MODE_EDIT, {11, 12, 13, 0, 4001, 200, 0, 18, 14, 15, 16},
     {204, 205, 206, 0, 200, 202, 208, 0, 211, 209, 210, 207}, "exit"},
    {"gauntlet", DECK_RUN_GAUNTLET, DECK_MODE_EDIT, {11, 12, 13, 0, 4001, 200, 0, 14, 15, 16},
     {204, 205, 206, 0, 200, 202, 208, 0, 209, 210, 207}, "exit"},
};

class DeckMenus : public DeckTest {
protected:
    static void SetUpTestSuite()
    {
        DataFolder::get();
        texts_ = new vtest::TempDir();
        std::string log;
        ASSERT_TRUE(vtest::generate_data(texts_->path(), "text,playdecks", -1, &log)) << log;
    }
    static void TearDownTestSuite()
    {
        delete texts_;
        texts_ = nullptr;
    }
    void SetUp() override
    {
        DeckTest::SetUp();
        // The developer switches (a debug item in the surface's menu) are read from the player's folder.
        user_data_ = std::make_unique<vtest::ScopedEnv>("VALDRENNE_USER_DATA_DIR", user_folder_.path().c_str());
        valdrenne_copy_paths(texts_->path());
        valdrenne_win32_reset();
        ASSERT_TRUE(deck_register_window_classes(nullptr));
        deck_register_dialog_resources();
        valdrenne_win32_set_pump_proc(cancel_dialogs);
        valdrenne_set_message_box_presenter(record_message);
        global_filters = deck_initial_filters();
        global_cfg = DeckBuilderConfig{};
        global_cfg.music = global_cfg.effects = 1;
    }
    void TearDown() override
    {
        close_visit();
        valdrenne_set_message_box_presenter(nullptr);
        valdrenne_win32_set_pump_proc(nullptr);
        valdrenne_win32_reset();
        user_data_.reset();
    }

    // A visit of the kind with a deck of twenty Fens and twenty Isles, from the host's pool where the kind reads
    // one, else put into the edited deck directly.
    void open_visit(const MenuKind& kind)
    {
        close_visit();
        std::memset(global_deck, 0, sizeof global_deck);
        global_deck_num_entries = 0;
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        clear_packs();
        clear_packs_copy();
        global_deck_was_edited = 0;
        global_cfg_consolidate = 1;
        global_db_flags_1 = kind.flags;
        global_db_flags_2 = kind.mode;
        for (int32_t& entry : pool_) entry = -1;
        for (int i = 0; i < 40; ++i) pool_[i] = CardTypeFromID(i < 20 ? kFen : kIsle) | 1 << 16;
        deckdll_host = DeckHostExports{};
        deckdll_host.CardIDFromType = CardIDFromType;
        deckdll_host.CardTypeFromID = CardTypeFromID;
        deckdll_host.deck = pool_;
        deckdll_host.Gold = &gold_;
        deckdll_host.currentDeck = &current_;
        g_dialogs.clear();
        g_seen_dialog = nullptr;
        g_messages.clear();
        g_syscommands.clear();
        main_ = ValdrenneCreateWindowExA(0, DECK_MAIN_CLASS, "Deck Maker", 0x90040000, 0, 0, 1024, 768, nullptr,
                                         nullptr, nullptr, nullptr);
        ASSERT_NE(main_, nullptr);
        g_main_proc = reinterpret_cast<WNDPROC>(ValdrenneGetWindowLongPtrA(main_, GWLP_WNDPROC));
        ValdrenneSetWindowLongPtrA(main_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recording_main_proc));
        if (global_edited_deck.total == 0) {
            insert_cards_into_deck(kFen, 20, &global_edited_deck);
            insert_cards_into_deck(kIsle, 20, &global_edited_deck);
        }
        // A gauntlet's surface starts from empty piles; every kind here shows the deck it holds.
        count_packs();
        SendMessageA(global_decksurface_hwnd, DECK_MSG_COUNT, 0, 0);
        ASSERT_EQ(global_edited_deck.total, 40);
    }

    void close_visit()
    {
        valdrenne_win32_dismiss_popup();
        if (main_ != nullptr && IsWindow(main_)) ValdrenneDestroyWindow(main_);
        main_ = nullptr;
        valdrenne_win32_clear_quit_message();
    }

    // The menu the player sees on a right click on the window: its items as the open popup holds them.
    static std::vector<Item> open_menu(HWND owner)
    {
        valdrenne_win32_dismiss_popup();
        SendMessageA(owner, WM_RBUTTONDOWN, 0, MAKELPARAM(40, 40));
        std::vector<Item> items;
        HWND popup_owner = nullptr;
        HMENU popup = valdrenne_win32_active_popup(&popup_owner, nullptr, nullptr);
        EXPECT_EQ(popup_owner, owner);
        for (int i = 0; i < valdrenne_win32_menu_item_count(popup); ++i) {
            UINT flags = 0;
            UINT_PTR id = 0;
            const char* text = nullptr;
            valdrenne_win32_menu_item(popup, i, &flags, &id, &text);
            items.push_back(Item{(flags & MF_SEPARATOR) ? 0 : static_cast<int>(id), text != nullptr ? text : ""});
        }
        return items;
    }

    // Chooses the item the way the bridge reports a click on it, and lets the owner hear the command.
    static void choose(int id)
    {
        valdrenne_win32_choose_menu_item(static_cast<UINT_PTR>(id));
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) DispatchMessageA(&msg);
    }

    vtest::TempDir user_folder_;
    std::unique_ptr<vtest::ScopedEnv> user_data_;
    HWND main_ = nullptr;
    int32_t pool_[DECK_POOL_HOST_ENTRIES]{};
    int32_t gold_ = 100;
    int32_t current_ = 0;
    static vtest::TempDir* texts_;
};
vtest::TempDir* DeckMenus::texts_ = nullptr;

// What a caption says, the command number it belongs to in the main window's menu and in the surface's (0 where
// that menu has no such item), and what choosing it must do to the visit.
using Choose = std::function<void()>;
struct Meaning {
    std::vector<const char*> words;  // lower-case; a caption naming this command holds one of them
    int main_id;
    int surface_id;
    std::function<void(HWND main, const Choose& choose_it)> does;
};

std::vector<Meaning> meanings()
{
    const auto toggles = [](int8_t* flag) {
        return [flag](HWND, const Choose& choose_it) {
            const int8_t before = *flag;
            choose_it();
            EXPECT_EQ(*flag, before ? 0 : 1);
        };
    };
    const auto opens_dialog = [](const char* section) {
        return [section](HWND, const Choose& choose_it) {
            choose_it();
            ASSERT_FALSE(g_dialogs.empty()) << "no dialog opened";
            EXPECT_EQ(g_dialogs.back(), menus_line(section, 1));
        };
    };
    const auto opens_group_move = [](int line, const char* way) {
        return [line, way](HWND, const Choose& choose_it) {
            choose_it();
            ASSERT_FALSE(g_dialogs.empty()) << "no dialog opened";
            EXPECT_EQ(g_dialogs.back(), menus_line("GROUPMOVE", line));
            EXPECT_NE(lower(g_dialogs.back()).find(way), std::string::npos) << "the caption names the way";
        };
    };
    return {
        {{"new deck"},
         11,
         204,
         [](HWND, const Choose& choose_it) {
             choose_it();
             EXPECT_EQ(global_edited_deck.total, 0);
             ASSERT_EQ(g_dialogs.size(), 1u);
             EXPECT_EQ(g_dialogs[0], menus_line("TITLEDIALOG", 1)) << "the new deck is named next";
         }},
        {{"open deck"}, 12, 205, opens_dialog("LOADDECKDIALOG")},
        {{"save deck"},
         13,
         206,
         [](HWND, const Choose& choose_it) {
             choose_it();
             ASSERT_FALSE(g_messages.empty());
             EXPECT_EQ(g_messages[0], menus_line("NAMEYOURDECK", 1)) << "an untitled deck is named before saving";
         }},
        {{"whole text"},
         4001,
         0,
         [](HWND, const Choose& choose_it) {
             const bool before = SendMessageA(global_fullcard_hwnd, DECK_MSG_GET_EXPAND, 0, 0) != 0;
             choose_it();
             EXPECT_NE(SendMessageA(global_fullcard_hwnd, DECK_MSG_GET_EXPAND, 0, 0) != 0, before);
         }},
        {{"stack identical"},
         200,
         200,
         [](HWND, const Choose& choose_it) {
             ASSERT_EQ(children(global_decksurface_hwnd), 2) << "twenty Fens and twenty Isles, stacked";
             choose_it();
             EXPECT_EQ(global_cfg_consolidate, 0);
             EXPECT_EQ(children(global_decksurface_hwnd), 40) << "one card window per copy";
         }},
        {{"clear the deck"},
         0,
         202,
         [](HWND, const Choose& choose_it) {
             choose_it();
             EXPECT_EQ(global_edited_deck.total, 0);
             EXPECT_EQ(children(global_decksurface_hwnd), 0);
         }},
        {{"arrange by colo"},
         0,
         208,
         [](HWND, const Choose& choose_it) {
             // A white land dropped last lies on top; the white lands' pile comes first.
             ASSERT_EQ(SendMessageA(global_decksurface_hwnd, DECK_MSG_DROP, kMeadow, MAKELPARAM(300, 300)), 1);
             count_packs();
             ASSERT_NE(bottom_card(global_decksurface_hwnd), kMeadow);
             choose_it();
             EXPECT_EQ(bottom_card(global_decksurface_hwnd), kMeadow);
         }},
        {{"minimi"},
         18,
         211,
         [](HWND, const Choose& choose_it) {
             choose_it();
             EXPECT_EQ(std::count(g_syscommands.begin(), g_syscommands.end(), static_cast<WPARAM>(SC_MINIMIZE)), 1);
         }},
        {{"music"}, 14, 209, toggles(&global_cfg.music)},
        {{"sound"}, 15, 210, toggles(&global_cfg.effects)},
        {{"exit", "back to the adventure", "final duel"},
         16,
         207,
         [](HWND main, const Choose& choose_it) {
             choose_it();
             EXPECT_FALSE(IsWindow(main)) << "the deck builder closed";
         }},
        // Both open the group move; its caption says which way the cards go, in the words of the item.
        {{"into the deck"}, 0, 212, opens_group_move(8, "into the deck")},
        {{"aside"}, 0, 213, opens_group_move(9, "aside")},
    };
}

}  // namespace

// Every item of both menus of every kind of visit: the caption names one command, the item carries that command's
// number, the items stand in the menu's order, and choosing the item does what its caption says.
TEST_F(DeckMenus, EachShippedCaptionCarriesItsCommandAndDoesWhatItSays)
{
    const std::vector<Meaning> table = meanings();
    for (const MenuKind& kind : kKinds) {
        for (const bool surface : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (surface ? ", deck surface menu" : ", main menu"));
            open_visit(kind);
            if (HasFatalFailure()) return;
            const std::vector<Item> items = open_menu(surface ? global_decksurface_hwnd : main_);
            std::vector<int> ids;
            for (const Item& item : items) ids.push_back(item.id);
            EXPECT_EQ(ids, surface ? kind.surface_menu : kind.main_menu);
            char button[DECK_TEXT_LINE_BYTES] = "";
            GetWindowTextA(ValdrenneGetDlgItem(main_, DECK_EXIT_BUTTON_ID), button, sizeof button);
            EXPECT_NE(lower(button).find(kind.leads_to), std::string::npos)
                << "the exit button \"" << button << "\": leaving leads to " << kind.leads_to;

            for (const Item& item : items) {
                if (item.id == 0) continue;
                SCOPED_TRACE("\"" + item.caption + "\"");
                const Meaning* named = nullptr;
                int matches = 0;
                for (const Meaning& meaning : table)
                    for (const char* word : meaning.words)
                        if (lower(item.caption).find(word) != std::string::npos) {
                            named = &meaning;
                            ++matches;
                            break;
                        }
                EXPECT_EQ(matches, 1) << "the caption names exactly one command";
                if (matches != 1) continue;
                EXPECT_EQ(item.id, surface ? named->surface_id : named->main_id)
                    << "the caption's command is not the item's";
                if (item.id == 16 || item.id == 207) {
                    EXPECT_NE(lower(item.caption).find(kind.leads_to), std::string::npos) << "leaving leads to " << kind.leads_to;
                }

                open_visit(kind);
                if (HasFatalFailure()) return;
                HWND owner = surface ? global_decksurface_hwnd : main_;
                named->does(main_, [&] {
                    open_menu(owner);
                    choose(item.id);
                });
            }
        }
    }
}
