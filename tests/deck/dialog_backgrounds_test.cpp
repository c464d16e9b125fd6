// The pictures behind the deck builder's dialogs, as the generator ships them: each dialog that draws one is
// opened through the deck builder's own call, and its client size and the rectangles and ink of the texts it
// writes transparently on the picture are read while it is open. Each picture must exist, decode, be as large as
// the largest dialog that stretches it (so a stretch never blows it up), and give every pixel behind a text a
// clear contrast with that text's ink. And each dialog really stands on its picture: its client area, redrawn as a
// player sees it, shows the picture's pixels wherever no control covers it.
#include "deck_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/gfx_palette.h"
#include "art/pic.h"
#include "art/rpbits.h"
#include "deck/dialog_resources.h"
#include "deck/filtermenus.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

using namespace decktest;

namespace {

const std::string& shipped_duel_art()
{
    static std::unique_ptr<vtest::TempDir> folder;
    static std::string path;
    if (!folder) {
        folder = std::make_unique<vtest::TempDir>();
        std::string log;
        // The card art's palette, which the dialogs draw their pictures in.
        path = vtest::generate_data(folder->path(), "deck_dialogs,card_palette", -1, &log) ? folder->path() + "/DuelArt" : "";
        EXPECT_FALSE(path.empty()) << log;
    }
    return path;
}

// A text the dialog writes on its background, in client coordinates, with the ink it is written in.
struct Text {
    std::string name;
    RECT rect;
    COLORREF ink;
};

struct Seen {
    int width = 0, height = 0;
    std::vector<Text> texts;
    std::vector<RECT> controls;     // every visible control, in client coordinates
    std::vector<uint32_t> pixels;   // the client area as drawn, 0xRRGGBB, width x height
};

std::function<void(HWND)> g_look;
HWND g_seen = nullptr;

int32_t look_once(int32_t)
{
    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog == nullptr) return 0;
    if (dialog != g_seen) {
        g_seen = dialog;
        if (g_look) g_look(dialog);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    return 1;
}

std::string class_of(HWND window)
{
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The statics and check boxes: the controls whose text the dialogs draw with no plate of their own. The ink is
// what the dialog procedure leaves on the control's device context when asked for its colours.
Seen look_at(HWND dialog)
{
    Seen seen;
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    seen.width = client.right - client.left;
    seen.height = client.bottom - client.top;
    POINT corner{0, 0};
    ValdrenneClientToScreen(dialog, &corner);
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
    int stride = 0;
    const uint8_t* bgra = valdrenne_dc_pixels(valdrenne_window_backing_dc(dialog), &stride);
    if (bgra != nullptr) {
        for (int y = 0; y < seen.height; ++y)
            for (int x = 0; x < seen.width; ++x) {
                const uint8_t* p = bgra + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x);
                seen.pixels.push_back(static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0]);
            }
    }
    for (HWND child = GetTopWindow(dialog); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT bounds{};
        ValdrenneGetWindowRect(child, &bounds);
        OffsetRect(&bounds, -corner.x, -corner.y);
        seen.controls.push_back(bounds);
        const std::string cls = class_of(child);
        const uint32_t style = static_cast<uint32_t>(GetWindowLongA(child, GWL_STYLE));
        const bool check_box = cls == "BUTTON" && ((style & 0xF) == BS_CHECKBOX || (style & 0xF) == BS_AUTOCHECKBOX);
        if (cls != "STATIC" && !check_box) continue;
        HDC dc = valdrenne_window_backing_dc(child);
        if (dc == nullptr) {
            ADD_FAILURE() << cls << " " << GetDlgCtrlID(child) << " has no device context";
            continue;
        }
        SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
        RECT rect{};
        ValdrenneGetWindowRect(child, &rect);
        OffsetRect(&rect, -corner.x, -corner.y);
        seen.texts.push_back({cls + " " + std::to_string(GetDlgCtrlID(child)), rect,
                              valdrenne_dc_resolve_color(dc, GetTextColor(dc))});
    }
    return seen;
}

struct DialogCase {
    const char* name;
    const char* picture;
    int texts;  // statics and check boxes shown on it
    std::function<int()> open;
};

const std::vector<DialogCase>& dialogs()
{
    static const std::vector<DialogCase> cases = {
        {"number", "GAUN_Options.pic", 0, [] { return show_dialog_askx("NUMBERTOMOVE", 2); }},
        {"colour move", "GAUN_Options.pic", 6, [] { return show_dialog_groupmove(1); }},
        {"artist list", "GAUN_Options.pic", 0, [] { return show_dialog_filter_subtype(0); }},
        {"creature kind list", "GAUN_Options.pic", 1, [] { return show_dialog_filter_subtype(1); }},
        {"deck information", "GAUN_Results.pic", 8, [] { return show_dialog_deckinfo(); }},
        {"extra cards", "GAUN_Results.pic", 1, [] { return show_dialog_infobox(); }},
        {"load deck", "GAUN_Results.pic", 1, [] { return show_dialog_loaddeck(); }},
    };
    return cases;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    PaletteChunk palette{};
};

float channel(uint8_t value)
{
    const float c = static_cast<float>(value) / 255.0f;
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(uint8_t r, uint8_t g, uint8_t b)
{
    return 0.2126f * channel(r) + 0.7152f * channel(g) + 0.0722f * channel(b);
}

float contrast(float a, float b)
{
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

class DeckDialogBackgrounds : public DeckTest {
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        art_ = shipped_duel_art();
        ASSERT_FALSE(art_.empty());
        std::snprintf(deckdll_global_duelart_path, sizeof deckdll_global_duelart_path, "%s", art_.c_str());
        std::snprintf(g_cardartlib_base_directory, sizeof g_cardartlib_base_directory, "%s",
                      art_.substr(0, art_.rfind('/')).c_str());
        ASSERT_EQ(InitCardArtGdiResources(), 1) << "the card art's palette and drawing surface";
        valdrenne_win32_reset();
        deck_register_dialog_resources();
        valdrenne_win32_set_pump_proc(look_once);
        g_seen = nullptr;
        global_filters = deck_initial_filters();
        deckdll_global_main_hwnd = nullptr;
        global_excessive_cards[0] = ExcessCardEntry{kFen, 2, global_raw_cards_storage[kFen].name};
        global_excessive_cards[1] = ExcessCardEntry{-1, 0, nullptr};
        global_dlg_parameter = 0x3F;
    }
    void TearDown() override
    {
        ShutdownCardArtGdiResources();
        g_look = nullptr;
        valdrenne_win32_set_pump_proc(nullptr);
        valdrenne_win32_reset();
    }

    std::string art_;
};

TEST_F(DeckDialogBackgrounds, EachPictureDecodesAtTheLargestSizeItIsDrawnAndEveryTextOnItContrasts)
{
    std::map<std::string, std::vector<std::pair<std::string, Seen>>> by_picture;
    for (const DialogCase& c : dialogs()) {
        SCOPED_TRACE(c.name);
        Seen seen;
        bool looked = false;
        g_seen = nullptr;
        g_look = [&](HWND dialog) {
            seen = look_at(dialog);
            looked = true;
        };
        c.open();
        ASSERT_TRUE(looked) << "the dialog opened";
        ASSERT_GT(seen.width, 0);
        EXPECT_EQ(static_cast<int>(seen.texts.size()), c.texts) << "the labels and check boxes written on the picture";
        by_picture[c.picture].push_back({c.name, seen});
    }
    ASSERT_EQ(by_picture.size(), 2u);

    for (const auto& [name, uses] : by_picture) {
        SCOPED_TRACE(name);
        const std::string path = art_ + "/" + name;
        // The dialogs' own loader reads it from the folder they are given.
        HBITMAP loaded = load_pic((std::string(deckdll_global_duelart_path) + "\\" + name).c_str());
        ASSERT_NE(loaded, nullptr) << "the dialogs cannot load " << path;
        ValdrenneDeleteObject(loaded);

        const std::string bytes = vtest::read_file(path);
        Picture pic;
        ASSERT_EQ(DecodeRpBitsPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pic.pixels, &pic.width,
                                      &pic.height, &pic.palette, size_t{1} << 24),
                  1);
        int widest = 0, tallest = 0;
        for (const auto& [dialog, seen] : uses) {
            widest = std::max(widest, seen.width);
            tallest = std::max(tallest, seen.height);
        }
        EXPECT_EQ(pic.width, widest) << "as wide as the widest dialog drawing it";
        EXPECT_EQ(pic.height, tallest) << "as tall as the tallest dialog drawing it";
        EXPECT_GE(std::set<uint8_t>(pic.pixels.begin(), pic.pixels.end()).size(), 8u) << "a drawn sheet, not a flat fill";

        // Each text's rectangle, carried through the stretch onto the picture: every pixel there against the ink.
        for (const auto& [dialog, seen] : uses) {
            for (const Text& text : seen.texts) {
                const float ink = luminance(GetRValue(text.ink), GetGValue(text.ink), GetBValue(text.ink));
                const int x0 = text.rect.left * pic.width / seen.width, x1 = text.rect.right * pic.width / seen.width;
                const int y0 = text.rect.top * pic.height / seen.height, y1 = text.rect.bottom * pic.height / seen.height;
                ASSERT_GE(x0, 0);
                ASSERT_LE(x1, pic.width);
                ASSERT_GE(y0, 0);
                ASSERT_LE(y1, pic.height);
                float worst = 1e9f;
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        const uint8_t* rgb = pic.palette.colours[pic.pixels[static_cast<size_t>(y) * pic.width + x]];
                        worst = std::min(worst, contrast(ink, luminance(rgb[0], rgb[1], rgb[2])));
                    }
                }
                EXPECT_GE(worst, 4.5f) << dialog << ": " << text.name << " at (" << text.rect.left << ", " << text.rect.top
                                       << ") on " << name;
            }
        }

        // The dialog as drawn: away from its controls, each pixel is one of the picture's pixels at the stretched
        // place (a neighbour of it, for the stretch's rounding), never the plain grey fill of a dialog without one.
        for (const auto& [dialog, seen] : uses) {
            ASSERT_EQ(seen.pixels.size(), static_cast<size_t>(seen.width) * seen.height) << dialog << " was drawn";
            int looked = 0, wrong = 0;
            for (int y = 0; y < seen.height; y += 3) {
                for (int x = 0; x < seen.width; x += 3) {
                    bool covered = false;
                    for (const RECT& c : seen.controls)
                        covered |= x >= c.left - 1 && x <= c.right && y >= c.top - 1 && y <= c.bottom;
                    if (covered) continue;
                    ++looked;
                    const uint32_t drawn = seen.pixels[static_cast<size_t>(y) * seen.width + x];
                    const int px = x * pic.width / seen.width, py = y * pic.height / seen.height;
                    bool found = false;
                    for (int dy = -1; dy <= 1 && !found; ++dy)
                        for (int dx = -1; dx <= 1 && !found; ++dx) {
                            const int qx = std::clamp(px + dx, 0, pic.width - 1), qy = std::clamp(py + dy, 0, pic.height - 1);
                            const uint8_t* rgb = pic.palette.colours[pic.pixels[static_cast<size_t>(qy) * pic.width + qx]];
                            found = drawn == (static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2]);
                        }
                    wrong += found ? 0 : 1;
                }
            }
            EXPECT_GT(looked, 100) << dialog << ": the picture shows between the controls";
            EXPECT_LE(wrong, looked / 50) << dialog << ": " << wrong << " of " << looked << " pixels are not " << name;
        }
    }
}

}  // namespace
