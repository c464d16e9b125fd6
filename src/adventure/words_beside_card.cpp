/*
 * Fits words into the strip of screen beside a card, either as a dark plate or as a box that waits
 * for the player. A caller first turns the card's rectangle into a room and then hands that room
 * to one of the two showing functions. The plate breaks its text with the wrapper here and
 * measures it in the same font slot, while the box leaves wrapping and measuring to the text
 * menu's functions. Nothing is kept between calls.
 */
#include "adventure/words_beside_card.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "adventure/adventure_ui.h"
#include "adventure/screen_kit.h"
#include "art/opt57_valdrenne_core.h"
#include "art/text.h"

namespace {

// From the screen's edge and from the card: the frame of a box or the plate's dark edge keeps clear of both.
int margin()
{
    return ScaleUiCoordinate(8);
}

// The result has at least one entry: an empty text gives one empty line, and a text that ends in a
// line break gives an empty last line.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (;;) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

}  // namespace

WordsRoom WordsRoomBesideCard(const int* card_rect)
{
    const int gap = margin(), width = global_screen_width;
    if (card_rect == nullptr) return {gap, width - gap};
    // Each side loses two margins. With a margin of 8, a width of 640 and a card from column 400
    // to 600, the left side has 384 and the right 24, so the room is 8 to 392. A tie goes to the
    // left.
    const int left_room = card_rect[0] - 2 * gap, right_room = width - card_rect[2] - 2 * gap;
    if (left_room >= right_room) return {gap, std::max(gap, card_rect[0] - gap)};
    return {card_rect[2] + gap, width - gap};
}

std::string WrapWordsToWidth(int font_slot, const char* text, int width)
{
    const PageBounds page = ScreenKitPage(0, font_slot);
    auto measure = [&page](const std::string& s) { return MeasureTextSpanWidth(&page, s.c_str(), static_cast<int>(s.size())); };
    std::string out;
    for (const std::string& given : lines_of(text != nullptr ? text : "")) {
        std::string line;
        size_t p = 0;
        while (p < given.size()) {
            const size_t start = given.find_first_not_of(' ', p);
            if (start == std::string::npos) break;
            size_t end = given.find(' ', start);
            if (end == std::string::npos) end = given.size();
            const std::string word = given.substr(start, end - start);
            // Runs of blanks shrink to a single one, and blanks at the start or end of a line are
            // dropped.
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && measure(longer) > width) {
                out += line + "\n";
                line = word;
            } else {
                line = longer;
            }
            p = end;
        }
        out += line + "\n";
    }
    // Every line was closed with a break, so the last break goes; otherwise lines_of would see an
    // extra empty line.
    if (!out.empty()) out.pop_back();
    return out;
}

void DrawWordsOnDarkPlateWithin(int font_slot, int colour, int x, int y, const char* text, WordsRoom room)
{
    PageBounds screen = ScreenKitPage(0, font_slot);
    const int pad = ScaleUiCoordinate(8), leading = 2;
    const std::vector<std::string> lines = lines_of(WrapWordsToWidth(font_slot, text, room.right - room.left - 2 * pad));
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, MeasureTextSpanWidth(&screen, line.c_str(), static_cast<int>(line.size())));
    const int step = GetFontLineHeight(screen.font_slot) + leading;
    const int block = static_cast<int>(lines.size()) * step - leading;
    const int w = widest + 2 * pad, h = block + ScaleUiCoordinate(6);
    // The upper bound is raised to the lower one because std::clamp needs them in order; a plate
    // wider than the room then starts at its left edge. For an odd width of 101 in the room 8 to
    // 392 the centre stays within 58 to 341, and the plate ends exactly at 392.
    const int centre = std::clamp(ScaleUiCoordinate(x), room.left + w / 2, std::max(room.left + w / 2, room.right - (w - w / 2)));
    const int plate_left = centre - w / 2, plate_top = y * global_screen_height / 480 - h / 2;
    FillGraphicsRect(&screen, plate_left, plate_top, w, h, 0);
    const PageTextBox plate(&screen, plate_left, plate_top, w, h);
    int top = plate_top + (h - block) / 2;
    for (const std::string& line : lines) {
        const int left = centre - MeasureTextSpanWidth(&screen, line.c_str(), static_cast<int>(line.size())) / 2;
        // The shadow, one pixel right and down, has to be drawn first so that the coloured words
        // cover it.
        screen.text_colour = 0;
        DrawTextLine(&screen, left + 1, top + 1, line.c_str());
        screen.text_colour = colour;
        DrawTextLine(&screen, left, top, line.c_str());
        top += step;
    }
}

int ShowMessageWithin(const std::string& text, int x640, int y640, WordsRoom room)
{
    // The box's lines stand 10 pixels in from its left edge and it is 16 wider than they are; its frame reaches
    // past it on every side.
    const int reach = TEXT_MENU_FRAME_REACH;
    std::vector<char> wrapped(text.size() * 2 + 64);
    WrapTextMenuCaption((text + "\n").c_str(), wrapped.data(), wrapped.size(), room.right - room.left - 2 * reach - 16);
    int width = 0;
    MeasureTextMenuBox(wrapped.data(), &width, nullptr);
    // The left bound is applied last, so it wins when the box is too wide for the room.
    const int left = std::max(room.left + reach, std::min(ScaleUiCoordinate(x640), room.right - reach - width));
    return RunTextMenuAt(wrapped.data(), left, ScaleUiCoordinate(y640));
}
