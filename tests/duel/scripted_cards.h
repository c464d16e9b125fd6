// Test kit of the stack, response and target tests: card rows whose behaviour is a lambda written in the test
// (found through the row, so an Activation proxy forwarding to its source reaches the same lambda), and a
// duel screen table that records the dialogs, taunts and prompts it is given and answers do_dialog from a
// script.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "data/global_other.h"
#include "duel/duel_ai_support.h"
#include "duel_fixture.h"

namespace duelfx {

using Script = std::function<int(int player, int card, int event)>;

inline std::map<int, Script>& card_scripts()
{
    static std::map<int, Script> scripts;
    return scripts;
}

// The row a behaviour call is about: a proxy stands for its source's row.
inline int script_row(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    if (self.internal_card_id == g_stack_proxy_internal_card_id) return self.base_internal_card_id;
    return self.internal_card_id;
}

inline int scripted_behaviour(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    const auto it = card_scripts().find(script_row(player, card));
    return it == card_scripts().end() ? 0 : it->second(player, card, event);
}

// A new row from the recipe whose behaviour is the script.
inline int define_scripted(CardRecipe recipe, Script script)
{
    recipe.function = scripted_behaviour;
    const int row = define_card(recipe);
    card_scripts()[row] = std::move(script);
    return row;
}

// The rows' events in the order they were heard: (player, card) calls with that event.
inline int heard(int player, int card, int event)
{
    int n = 0;
    for (const Call& call : call_log()) n += call.player == player && call.card == card && call.event == event;
    return n;
}

// Index in the call log of the first call of the event to (player, card), -1 none.
inline int first_heard(int player, int card, int event)
{
    const std::vector<Call>& log = call_log();
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].player == player && log[i].card == card && log[i].event == event) return static_cast<int>(i);
    return -1;
}

// ---- the computer's kept line -----------------------------------------------------------------------------------
// One entry of the line a finished search keeps: what the choice names (slot with the AI_TARGET_* bits, -1
// nothing) and its code.
struct KeptChoice {
    int target;
    int code;
};

// Leaves the kept line as a finished search leaves it for the real play: the entries in order, then the end
// code, the replay available and the cursor on the first entry. Each replayed choice reads the next entry.
inline void keep_ai_line(const std::vector<KeptChoice>& entries)
{
    int i = 0;
    for (const KeptChoice& entry : entries) {
        g_recorded_action_targets[i] = entry.target;
        g_recorded_action_codes[i] = entry.code;
        g_recorded_action_types[i] = 0;
        ++i;
    }
    g_recorded_action_targets[i] = -1;
    g_recorded_action_codes[i] = AI_LINE_END;
    g_recorded_action_count = 0;
    g_ai_action_replay_available = 1;
}

// ---- a recording screen -----------------------------------------------------------------------------------------
struct RecordingScreen {
    std::deque<int> dialog_answers;        // do_dialog answers; the default option when empty
    std::vector<std::string> dialog_texts; // do_dialog and raw_do_dialog texts
    std::vector<std::string> taunts;
    std::vector<std::string> prompts;      // set_duel_prompt_text, empty texts included
    std::vector<int> sounds;
    DuelScreenInterface table{};

    static RecordingScreen*& current()
    {
        static RecordingScreen* screen = nullptr;
        return screen;
    }
    static int do_dialog(int, int, int, int, int, const char* text, int default_option)
    {
        RecordingScreen* self = current();
        self->dialog_texts.push_back(text ? text : "");
        if (self->dialog_answers.empty()) return default_option;
        const int answer = self->dialog_answers.front();
        self->dialog_answers.pop_front();
        return answer;
    }
    static int raw_do_dialog(int, int, int, int, const char* text, int)
    {
        current()->dialog_texts.push_back(text ? text : "");
        return 0;
    }
    static void taunt(const char* text)
    {
        current()->taunts.push_back(text ? text : "");
    }
    static void prompt(const char* text)
    {
        current()->prompts.push_back(text ? text : "");
        headless_duel_screen()->set_duel_prompt_text(text);
    }
    static int sound(int number)
    {
        current()->sounds.push_back(number);
        return 1;
    }
    void install()
    {
        table = *headless_duel_screen();
        table.do_dialog = &RecordingScreen::do_dialog;
        table.raw_do_dialog = &RecordingScreen::raw_do_dialog;
        table.show_opponent_taunt = &RecordingScreen::taunt;
        table.set_duel_prompt_text = &RecordingScreen::prompt;
        table.play_sound_effect = &RecordingScreen::sound;
        current() = this;
        duel_screen_install(&table);
    }
    ~RecordingScreen()
    {
        if (current() == this) {
            duel_screen_install(nullptr);
            current() = nullptr;
        }
    }
};

// ---- a duel for the stack tests ---------------------------------------------------------------------------------
class StackDuelTest : public DuelTest {
protected:
    void SetUp() override
    {
        DuelTest::SetUp();
        card_scripts().clear();
        std::memset(&g_duel_phase_stop_settings, 0, sizeof(g_duel_phase_stop_settings));
        std::snprintf(g_duel_message_text, sizeof(g_duel_message_text), "%s", "Orrin");
    }
    void TearDown() override
    {
        card_scripts().clear();
        DuelTest::TearDown();
    }
};

}  // namespace duelfx
