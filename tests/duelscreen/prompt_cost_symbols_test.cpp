// The casting prompt's cost as a player reads it: the strip, drawn over the generated data in both layouts with
// each set of buttons, writes "Casting: <name>, ... to pay" and the cost's symbols after it, for the longest card
// names of the shipped cards and costs of many symbols. Whatever the strip draws for its text (the words and the
// symbols, found as what differs from the same strip drawn without text) ends inside the text's room and the
// strip's bevel, so that no symbol is cut at the right end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board_kit.h"
#include "duel/duel_texts.h"
#include "duelscreen/duel_prompt_window.h"

DUELSCREEN_TEST_FILE();

namespace {

class PromptCostSymbols : public boardkit::BoardScreen {
protected:
    static std::vector<COLORREF> client_pixels(HWND window, const RECT& client)
    {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        HDC dc = valdrenne_window_backing_dc(window);
        std::vector<COLORREF> out;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) out.push_back(GetPixel(dc, x, y));
        return out;
    }
    static std::vector<std::string> longest_names(size_t count)
    {
        std::vector<std::string> names;
        for (int id = 0; id < global_available_slots; ++id)
            if (global_raw_cards_storage[id].name != nullptr) names.push_back(global_raw_cards_storage[id].name);
        std::stable_sort(names.begin(), names.end(),
                         [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        names.resize(std::min(names.size(), count));
        return names;
    }
};

TEST_F(PromptCostSymbols, TheCostsSymbolsEndInsideTheStrip)
{
    const std::vector<std::string> names = longest_names(6);
    ASSERT_EQ(names.size(), 6u);
    const char* const costs[] = {"|2|G|G", "|10|B|B|B|X", "|1|W|U|B|R|G"};
    const std::string casting = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_ACTION", 0);
    const std::string pay = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_GRABMANA", 0);
    for (int layout : {1, 2}) {
        open(layout);
        HWND prompt = g_duel_windows.prompt;
        for (const std::string& name : names)
            for (const char* cost : costs)
                for (int flags : {1, 2, 3}) {
                    const std::string text = casting + ": " + name + ", " + pay + cost;
                    SCOPED_TRACE("layout " + std::to_string(layout) + ", flags " + std::to_string(flags) + ": " + text);
                    set_duel_prompt_context(prompt, text.c_str(), flags);
                    RECT client{};
                    ValdrenneGetClientRect(prompt, &client);
                    HDC dc = valdrenne_GetDC(prompt);
                    const int saved = SaveDC(dc);
                    RECT room = client;
                    setup_duel_prompt_context_text_dc(prompt, dc, &room);
                    RestoreDC(dc, saved);
                    ValdrenneReleaseDC(prompt, dc);

                    const std::vector<COLORREF> with = client_pixels(prompt, client);
                    SetWindowTextA(prompt, "");
                    const std::vector<COLORREF> without = client_pixels(prompt, client);
                    int last = -1;
                    for (int y = 4; y < client.bottom - 4; ++y)
                        for (int x = 0; x < client.right; ++x) {
                            const size_t i = static_cast<size_t>(y) * client.right + x;
                            if (with[i] != without[i]) last = std::max(last, x);
                        }
                    ASSERT_GT(last, room.left) << "the text is drawn";
                    // The room's right edge is where the strip cuts what it draws; the bevel is 4 pixels deep.
                    EXPECT_LT(last, room.right - 1) << "the last symbol reaches the edge the strip cuts at";
                    EXPECT_LT(last, client.right - 4) << "the last symbol reaches the strip's bevel";
                }
    }
}

}  // namespace
