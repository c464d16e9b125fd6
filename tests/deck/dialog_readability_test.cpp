// Every dialog of the deck builder opened through the call the deck builder itself makes, on the texts and fonts
// the generator ships, and drawn by the ImGui bridge as a visit draws it: each caption, static label, push button,
// check box and one-line edit the dialog fills shows its whole text inside its rectangle in the font it is drawn
// with, and each dialog ends when a player clicks its closing button with the mouse alone, the press and the
// release arriving in one batch.
#include <gtest/gtest.h>

#include <cctype>

#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "deck_dialog_kit.h"
#include "support/screen_measures.h"
#include "win32/imgui_controls.h"
#include "win32/winbase_compat.h"
#include "win32/wincontrols_compat.h"
#include "win32/imgui_text.h"

namespace {

using namespace deckdialogs;

// ---- what the player reads ----------------------------------------------------------------------------------------

std::string class_of(HWND window)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The window's text in UTF-8, as an edit shows it.
std::string windows_to_utf8(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    char utf8[VALDRENNE_IMGUI_TEXT_BUFFER];
    imgui_text_from_windows(text, utf8, sizeof utf8);
    return utf8;
}

// The text of a label as the bridge draws it: mnemonic markers taken out, in UTF-8.
std::string drawn_text(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    char stripped[1024];
    strip_mnemonic_markers(text, 1023, stripped, sizeof stripped);
    char utf8[VALDRENNE_IMGUI_TEXT_BUFFER];
    imgui_text_from_windows(stripped, utf8, sizeof utf8);
    return utf8;
}

float measure(const char* begin, const char* end, void*)
{
    return ImGui::CalcTextSize(begin, end).x;
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The reason a static text is not shown whole in its rectangle, as the bridge lays it out; empty when it is.
std::string static_misfit(const std::string& text, uint32_t style, float width, float height)
{
    const float line_height = ImGui::GetTextLineHeight();
    const std::vector<StaticTextLine> lines =
        layout_static_text(text.c_str(), style, width, height, line_height, measure, nullptr);
    std::vector<bool> shown(text.size(), false);
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t start = static_cast<size_t>(lines[i].start);
        const size_t end = start + static_cast<size_t>(lines[i].length);
        const std::string line = "line " + std::to_string(i + 1) + " \"" + text.substr(start, end - start) + "\"";
        if (static_cast<float>(i + 1) * line_height > height) return line + " runs below the bottom";
        if (lines[i].x < 0 || lines[i].x + measure(text.c_str() + start, text.c_str() + end, nullptr) > width)
            return line + " runs past the sides";
        if (end < text.size() && !blank(text[end]) && end > start && !blank(text[end - 1]))
            return line + " cuts a word";
        for (size_t k = start; k < end; ++k) shown[k] = true;
    }
    std::string hidden;
    for (size_t k = 0; k < text.size(); ++k)
        if (!shown[k] && !blank(text[k])) hidden += text[k];
    if (!hidden.empty()) return "\"" + hidden + "\" is not shown";
    return "";
}

std::string size_text(float w, float h)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.0fx%.0f", w, h);
    return text;
}

// Every caption, static label, push button, check box and filled one-line edit of the dialog whose text does not
// lie whole inside its rectangle, measured with the font the bridge draws it in; *checked counts the texts measured.
std::vector<std::string> misfits(HWND dialog, int* checked)
{
    std::vector<std::string> faults;
    const ImGuiStyle& style = ImGui::GetStyle();
    // The caption strip: the bridge's own font, from 6 pixels in, up to the close box when there is one.
    {
        RECT rect{};
        ValdrenneGetWindowRect(dialog, &rect);
        const std::string caption = drawn_text(dialog);
        const ImVec2 size = ImGui::CalcTextSize(caption.c_str());
        const bool close_box = (GetWindowLongA(dialog, GWL_STYLE) & WS_SYSMENU) != 0;
        const float room = static_cast<float>(rect.right - rect.left) - 6 - (close_box ? VALDRENNE_IMGUI_CAPTION_HEIGHT : 0);
        ++*checked;
        if (size.x > room) faults.push_back("caption \"" + caption + "\" needs " + size_text(size.x, size.y) +
                                            ", has " + size_text(room, VALDRENNE_IMGUI_CAPTION_HEIGHT));
    }
    for (HWND child = GetTopWindow(dialog); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        const std::string cls = class_of(child);
        const bool is_static = cls == "STATIC";
        const uint32_t control_style = static_cast<uint32_t>(GetWindowLongA(child, GWL_STYLE));
        // A one-line edit scrolls what the player types, but the text the dialog puts in it must show whole.
        const bool is_edit = cls == "EDIT" && (control_style & ES_MULTILINE) == 0;
        if (cls == "LISTBOX") {
            // Every item of a list, in the list's font, inside the list less its padding and, when the items
            // outrun the list, its scroll bar.
            RECT rect{};
            ValdrenneGetWindowRect(child, &rect);
            const int font = dialog_font_index_for_control(child);
            if (font >= 0) ImGui::PushFont(g_dialog_fonts[font].font, static_cast<float>(g_dialog_fonts[font].size));
            const int count = static_cast<int>(SendMessageA(child, LB_GETCOUNT, 0, 0));
            const float height = static_cast<float>(rect.bottom - rect.top) - 2 * style.FramePadding.y;
            const bool scrolls = count * ImGui::GetTextLineHeightWithSpacing() > height;
            const float room = static_cast<float>(rect.right - rect.left) - 2 * style.FramePadding.x -
                               (scrolls ? style.ScrollbarSize : 0);
            for (int i = 0; i < count; ++i) {
                char item[1024] = "";
                valdrenne_control_item_text(child, i, item, sizeof item);
                char utf8[VALDRENNE_IMGUI_TEXT_BUFFER];
                imgui_text_from_windows(item, utf8, sizeof utf8);
                const ImVec2 size = ImGui::CalcTextSize(utf8);
                ++*checked;
                if (size.x > room)
                    faults.push_back("LISTBOX " + std::to_string(GetDlgCtrlID(child)) + " item \"" + utf8 + "\" needs " +
                                     size_text(size.x, size.y) + ", has " + size_text(room, height));
            }
            if (font >= 0) ImGui::PopFont();
            continue;
        }
        if (!is_static && !is_edit && cls != "BUTTON") continue;
        const std::string text = is_edit ? windows_to_utf8(child) : drawn_text(child);
        RECT rect{};
        ValdrenneGetWindowRect(child, &rect);
        const float w = static_cast<float>(rect.right - rect.left);
        const float h = static_cast<float>(rect.bottom - rect.top);
        const int font = dialog_font_index_for_control(child);
        if (font >= 0) ImGui::PushFont(g_dialog_fonts[font].font, static_cast<float>(g_dialog_fonts[font].size));
        const ImVec2 size = ImGui::CalcTextSize(text.c_str());
        const std::string name = cls + " " + std::to_string(GetDlgCtrlID(child)) + " \"" + text + "\"";
        std::string fault;
        if (is_static) {
            fault = static_misfit(text, control_style, w, h);
        } else if (is_edit) {
            const float need_w = size.x + 2 * style.FramePadding.x;
            if (need_w > w) fault = "needs " + size_text(need_w, size.y) + ", has " + size_text(w, h);
        } else if ((control_style & 0xE) == BS_CHECKBOX) {
            const float box = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x;
            if (box + size.x > w || size.y > h)
                fault = "needs " + size_text(box + size.x, size.y) + " with its box, has " + size_text(w, h);
        } else if ((control_style & 0xF) <= BS_DEFPUSHBUTTON) {
            const float need_w = size.x + 2 * style.FramePadding.x, need_h = size.y + 2 * style.FramePadding.y;
            if (need_w > w || need_h > h) fault = "needs " + size_text(need_w, need_h) + ", has " + size_text(w, h);
        }
        if (font >= 0) ImGui::PopFont();
        ++*checked;
        if (!fault.empty()) faults.push_back(name + ": " + fault);
    }
    return faults;
}

// The visible push button whose drawn text is the caption; NULL when there is none.
HWND button_named(HWND dialog, const std::string& caption)
{
    for (HWND child = GetTopWindow(dialog); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child) && class_of(child) == "BUTTON" &&
            (GetWindowLongA(child, GWL_STYLE) & 0xF) <= BS_DEFPUSHBUTTON && drawn_text(child) == caption)
            return child;
    return nullptr;
}

using DeckDialogReadability = DeckDialogTest;

TEST_F(DeckDialogReadability, EveryCaptionLabelButtonCheckBoxAndFilledEditShowsItsWholeText)
{
    for (const DialogCase& c : dialogs()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> faults;
        int checked = 0;
        g_frames = 0;
        g_on_frame = [&](HWND dialog) {
            // The second frame: the first has laid every control out.
            if (g_frames != 1) return;
            faults = misfits(dialog, &checked);
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        };
        c.open();
        EXPECT_GE(checked, 2) << "the caption and at least one control were measured";
        for (const std::string& fault : faults) ADD_FAILURE() << fault;
    }
}

// The deck information shows a new deck's header as the deck builder writes it: the date is today's, in the
// deck builder's own format, and the row of the builder's address is labelled in this world's words.
TEST_F(DeckDialogReadability, TheDeckInformationShowsTheHeaderTheDeckBuilderWrites)
{
    char today[32] = "";
    GetDateFormatA(0, 0, nullptr, "MMMM dd',' yyyy", today, sizeof today);
    ASSERT_NE(today[0], '\0');
    char date[32] = "", label[64] = "";
    g_frames = 0;
    g_on_frame = [&](HWND dialog) {
        if (g_frames != 1) return;
        GetDlgItemTextA(dialog, 1019, date, sizeof date);
        GetDlgItemTextA(dialog, 1031, label, sizeof label);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    show_dialog_deckinfo();
    EXPECT_STREQ(date, today);
    std::string lower = label;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_FALSE(lower.empty());
    EXPECT_EQ(lower.find("mail"), std::string::npos) << "the address row: " << label;
}

// The cards over the copy limit are listed each with the number of its copies that will be set aside.
TEST_F(DeckDialogReadability, TheSetAsideListNamesEachCardWithItsCopies)
{
    std::vector<std::string> items;
    g_frames = 0;
    g_on_frame = [&](HWND dialog) {
        if (g_frames != 1) return;
        HWND list = ValdrenneGetDlgItem(dialog, 1043);
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char item[256] = "";
            valdrenne_control_item_text(list, i, item, sizeof item);
            items.push_back(item);
        }
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    show_dialog_infobox();
    int entries = 0;
    for (; global_excessive_cards[entries].card_id != -1; ++entries) {
        const ExcessCardEntry& entry = global_excessive_cards[entries];
        const std::string copies = std::to_string(entry.excess);
        int naming = 0;
        for (const std::string& item : items) {
            const size_t at = item.find(copies);
            const bool whole_number = at != std::string::npos && (at == 0 || !std::isdigit(static_cast<unsigned char>(item[at - 1]))) &&
                                      (at + copies.size() == item.size() || !std::isdigit(static_cast<unsigned char>(item[at + copies.size()])));
            naming += item.rfind(entry.name, 0) == 0 && whole_number;
        }
        EXPECT_EQ(naming, 1) << entry.name << " with " << copies << " among the items";
    }
    EXPECT_EQ(static_cast<int>(items.size()), entries);
    EXPECT_GE(entries, 2);
}

TEST_F(DeckDialogReadability, EveryDialogClosesWithOneClickOfItsButton)
{
    for (const DialogCase& c : dialogs()) {
        SCOPED_TRACE(c.name);
        const std::string caption = shipped_line(c.close_section, c.close_line);
        ASSERT_FALSE(caption.empty());
        bool clicked = false;
        g_frames = 0;
        g_on_frame = [&](HWND dialog) {
            if (clicked || g_frames != 1) return;
            clicked = true;
            g_shot_name = c.name;
            HWND button = button_named(dialog, caption);
            if (button == nullptr) {
                ADD_FAILURE() << "no button \"" << caption << "\"";
                return;
            }
            RECT rect{};
            ValdrenneGetWindowRect(button, &rect);
            const float x = static_cast<float>(rect.left + rect.right) / 2;
            const float y = static_cast<float>(rect.top + rect.bottom) / 2;
            g_events = {mouse_event(SDL_EVENT_MOUSE_MOTION, x, y), mouse_event(SDL_EVENT_MOUSE_BUTTON_DOWN, x, y),
                        mouse_event(SDL_EVENT_MOUSE_BUTTON_UP, x, y)};
        };
        const int answer = c.open();
        EXPECT_TRUE(clicked);
        EXPECT_LE(g_frames, kFrameLimit) << "the dialog stayed open after the click";
        if (c.closed_answer >= 0) {
            EXPECT_EQ(answer, c.closed_answer);
        }
        EXPECT_EQ(valdrenne_win32_active_dialog(), nullptr);
    }
}

// ---- check boxes -----------------------------------------------------------------------------------------------

// The frame as drawn, in RGB.
std::vector<vtest::Rgb> read_frame()
{
    std::vector<vtest::Rgb> pixels;
    SDL_Surface* shot = SDL_RenderReadPixels(g_renderer, nullptr);
    SDL_Surface* rgba = shot != nullptr ? SDL_ConvertSurface(shot, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (rgba != nullptr && rgba->w == 1024 && rgba->h == 768) {
        pixels.resize(1024u * 768u);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + 4 * x;
                pixels[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] = {p[0], p[1], p[2]};
            }
    }
    SDL_DestroySurface(rgba);
    SDL_DestroySurface(shot);
    return pixels;
}

// The pixels of the rectangle that differ between two frames, each as (first, second).
std::vector<std::pair<vtest::Rgb, vtest::Rgb>> frame_change(const std::vector<vtest::Rgb>& with,
                                                            const std::vector<vtest::Rgb>& without, const RECT& r)
{
    std::vector<std::pair<vtest::Rgb, vtest::Rgb>> pixels;
    if (with.empty() || without.empty()) return pixels;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, 768); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, 1024); ++x) {
            const vtest::Rgb& a = with[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
            const vtest::Rgb& b = without[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 48) pixels.emplace_back(a, b);
        }
    return pixels;
}

// Each check box of the deck builder's dialogs, on the dialog's own grey: its check stands out from the box
// (the pixels that change when it is checked) and the box from the dialog (the pixels that go with the control,
// its label emptied first). Each state is set in one frame and read when the next has been drawn.
TEST_F(DeckDialogReadability, EveryCheckBoxAndItsCheckStandOutFromTheDialog)
{
    int boxes_read = 0;
    for (const DialogCase& c : dialogs()) {
        SCOPED_TRACE(c.name);
        std::vector<HWND> boxes;
        size_t box = 0;
        int phase = -1;  // 0 checked, 1 unchecked, 2 without its label, 3 hidden; 4 read
        bool listed = false;
        int wait = 0;
        std::vector<vtest::Rgb> frames[4];
        char label[256] = "";
        LRESULT state = 0;
        g_frames = 0;
        global_dlg_parameter = 0x3F;  // the group move offers every colour (a disabled box is meant to look dim)
        g_on_frame = [&](HWND dialog) {
            if (g_frames < 2 || wait > 0) return;
            if (!listed) {
                listed = true;
                for (HWND child = GetTopWindow(dialog); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT))
                    if (IsWindowVisible(child) && IsWindowEnabled(child) && class_of(child) == "BUTTON" &&
                        (GetWindowLongA(child, GWL_STYLE) & 0xE) == BS_CHECKBOX)
                        boxes.push_back(child);
            }
            if (box >= boxes.size()) {
                if (box != SIZE_MAX) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                box = SIZE_MAX;
                return;
            }
            HWND control = boxes[box];
            if (phase == -1) {
                state = SendMessageA(control, BM_GETCHECK, 0, 0);
                GetWindowTextA(control, label, sizeof label);
            }
            ++phase;
            if (phase == 0) SendMessageA(control, BM_SETCHECK, 1, 0);
            if (phase == 1) SendMessageA(control, BM_SETCHECK, 0, 0);
            if (phase == 2) SetWindowTextA(control, "");
            if (phase == 3) ValdrenneShowWindow(control, SW_HIDE);
            wait = 2;
        };
        g_after_frame = [&] {
            if (wait == 0 || --wait > 0 || phase < 0) return;
            frames[phase] = read_frame();
            if (phase < 3) return;
            HWND control = boxes[box];
            RECT r{};
            ValdrenneGetWindowRect(control, &r);
            ValdrenneShowWindow(control, SW_SHOW);
            SetWindowTextA(control, label);
            SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
            const auto mark = frame_change(frames[0], frames[1], r);
            const auto edge = frame_change(frames[2], frames[3], r);
            const std::string name = "check box " + std::to_string(GetDlgCtrlID(control)) + " \"" + label + "\"";
            EXPECT_GT(mark.size(), 15u) << name << ": the check is drawn";
            EXPECT_GE(vtest::stroke_contrast(mark, 0.25), 4.5) << name << ": the check stands out from its box";
            EXPECT_GT(edge.size(), 30u) << name << ": the box is drawn";
            EXPECT_GE(vtest::stroke_contrast(edge, 0.15), 3.0) << name << ": the box stands out from the dialog";
            ++boxes_read;
            ++box;
            phase = -1;
        };
        c.open();
        g_on_frame = nullptr;
        g_after_frame = nullptr;
    }
    EXPECT_GE(boxes_read, 6) << "the group move's six colour boxes at least";
}

}  // namespace
