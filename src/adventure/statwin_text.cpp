/*
 * Renders strings with SDL_ttf into ARGB surfaces, keeps each surface's alpha as coverage and
 * uploads it as a texture, so that drawing a frame touches no font. Callers measure with width and
 * wrap, then hand the result to add or add_lines; both end in keep, the one place that appends to
 * lines_. The textures belong to renderer_, so a writer must be destroyed while that renderer
 * still exists. Text whose font, surface or texture cannot be made is left out without an error.
 */
#include "adventure/statwin_text.h"

#include <SDL3_ttf/SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "win32/asset_manager.h"
#include "win32/file_io.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"

namespace {

// A face of the font folder the window layer draws with (the data folder when none is set).
TTF_Font* open_face(const char* file, int size)
{
    char path[VALDRENNE_PATH_BUFFER];
    const char* root = valdrenne_default_font_root();
    if (root != nullptr && root[0] != '\0') {
        // snprintf returns the length it wanted to write, so a result of the buffer's size or more
        // means a cut path, which is refused rather than opened.
        const int n = std::snprintf(path, sizeof path, "%s/%s", root, file);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return nullptr;
    } else if (!valdrenne_assets_join_path(path, sizeof path, file)) {
        return nullptr;
    }
    SDL_IOStream* io = valdrenne_open_file_io(path, "rb");
    if (io == nullptr) {
        SDL_Log("statwin: could not open font %s", path);
        return nullptr;
    }
    // The true hands the stream to SDL_ttf, which closes it with the font, or at once if loading
    // fails; closing io here as well would free it twice.
    TTF_Font* font = TTF_OpenFontIO(io, true, static_cast<float>(size));
    if (font == nullptr) SDL_Log("statwin: could not load font %s: %s", path, SDL_GetError());
    return font;
}

}  // namespace

StatwinWriter::StatwinWriter(SDL_Renderer* renderer, int size) : renderer_(renderer)
{
    // Returning early leaves both fonts null: ready() is then false, width gives 0 and the add
    // methods do nothing. SDL_ttf stays initialised after the writer is gone.
    if (renderer_ == nullptr || (!TTF_WasInit() && !TTF_Init())) return;
    regular_ = open_face(kFontFileSans, size);
    bold_ = open_face(kFontFileZurichBold, size);
    if (regular_ != nullptr) line_height_ = TTF_GetFontHeight(regular_);
}

StatwinWriter::~StatwinWriter()
{
    for (StatwinLine& line : lines_)
        if (line.texture != nullptr) SDL_DestroyTexture(line.texture);
    if (regular_ != nullptr) TTF_CloseFont(regular_);
    if (bold_ != nullptr) TTF_CloseFont(bold_);
}

int StatwinWriter::width(const std::string& text, bool bold) const
{
    TTF_Font* font = bold ? bold_ : regular_;
    int w = 0, h = 0;
    // The length 0 tells SDL_ttf to read up to the terminating null.
    if (font == nullptr || text.empty() || !TTF_GetStringSize(font, text.c_str(), 0, &w, &h)) return 0;
    return w;
}

// Fills lines greedily, and runs of blanks shrink to one. With limit 100, if "aa bb" measures 90
// and "aa bb cc" 140, the result is "aa bb" and "cc".
std::vector<std::string> StatwinWriter::wrap(const std::string& text, bool bold, int limit) const
{
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        const size_t end = text.find(' ', at);
        const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end;
        // Trailing blanks end in an empty word, which must not add a blank to the line.
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        // The check for an empty line keeps an overlong first word from pushing an empty line
        // ahead of itself.
        if (!line.empty() && width(longer, bold) > limit) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void StatwinWriter::add(const std::string& text, bool bold, float x, float y, SDL_Color colour, const SDL_Rect& box)
{
    TTF_Font* font = bold ? bold_ : regular_;
    if (font == nullptr || text.empty()) return;
    SDL_Surface* drawn = TTF_RenderText_Blended(font, text.c_str(), 0, colour);
    if (drawn == nullptr) return;
    // keep reads alpha from the top byte of 32-bit pixels, so the format is fixed here; a failed
    // conversion passes null, which keep ignores.
    SDL_Surface* argb = SDL_ConvertSurface(drawn, SDL_PIXELFORMAT_ARGB8888);
    SDL_DestroySurface(drawn);
    keep(argb, text, TTF_GetFontHeight(font), x, y, colour, box);
}

void StatwinWriter::add_lines(const std::string& text, const std::vector<std::string>& lines, bool bold, float x, float y,
                              SDL_Color colour, const SDL_Rect& box)
{
    TTF_Font* font = bold ? bold_ : regular_;
    if (font == nullptr || lines.empty()) return;
    const int lh = TTF_GetFontHeight(font);
    std::vector<SDL_Surface*> drawn;
    int widest = 0;
    for (const std::string& line : lines) {
        SDL_Surface* one = line.empty() ? nullptr : TTF_RenderText_Blended(font, line.c_str(), 0, colour);
        SDL_Surface* argb = one != nullptr ? SDL_ConvertSurface(one, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        if (one != nullptr) SDL_DestroySurface(one);
        if (argb != nullptr) widest = std::max(widest, argb->w);
        // Null is stored too, so that an index in drawn stays the line's row and a failed line
        // leaves a gap.
        drawn.push_back(argb);
    }
    SDL_Surface* block = widest > 0 ? SDL_CreateSurface(widest, lh * static_cast<int>(lines.size()), SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (block != nullptr) SDL_ClearSurface(block, 0, 0, 0, 0);
    // Runs even without a block, because every line's surface still has to be freed.
    for (size_t k = 0; k < drawn.size(); ++k) {
        if (drawn[k] == nullptr) continue;
        if (block != nullptr) {
            // Copied as it is, not blended: the block is transparent and its lines do not share a pixel.
            SDL_SetSurfaceBlendMode(drawn[k], SDL_BLENDMODE_NONE);
            // Centres the line within the widest: 80 pixels in a block of 120 start at 20.
            SDL_Rect to{(widest - drawn[k]->w) / 2, static_cast<int>(k) * lh, drawn[k]->w, std::min(drawn[k]->h, lh)};
            SDL_BlitSurface(drawn[k], nullptr, block, &to);
        }
        SDL_DestroySurface(drawn[k]);
    }
    keep(block, text, lh, x, y, colour, box);
}

void StatwinWriter::keep(SDL_Surface* argb, const std::string& text, int line_height, float x, float y, SDL_Color colour,
                         const SDL_Rect& box)
{
    if (argb == nullptr) return;
    StatwinLine line;
    line.text = text;
    line.colour = colour;
    line.box = box;
    line.line_height = line_height;
    // Whole pixels keep the texture and its coverage aligned with the output: x 100 and width 45
    // give 77.5, cut to 77.
    line.at = SDL_FRect{static_cast<float>(static_cast<int>(x - argb->w / 2.0f)), static_cast<float>(static_cast<int>(y)),
                        static_cast<float>(argb->w), static_cast<float>(argb->h)};
    line.coverage.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    for (int row = 0; row < argb->h; ++row) {
        // Rows are stepped by pitch, in bytes, since a surface may pad its rows beyond the width.
        const uint32_t* p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(row) * argb->pitch);
        for (int col = 0; col < argb->w; ++col) line.coverage[static_cast<size_t>(row) * argb->w + col] = static_cast<uint8_t>(p[col] >> 24);
    }
    line.texture = SDL_CreateTextureFromSurface(renderer_, argb);
    SDL_DestroySurface(argb);
    if (line.texture == nullptr) return;
    SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    lines_.push_back(std::move(line));
}

void StatwinWriter::draw(int output_width, int output_height) const
{
    const bool recording = valdrenne_text_record_active() != 0;
    for (const StatwinLine& line : lines_) {
        SDL_RenderTexture(renderer_, line.texture, nullptr, &line.at);
        if (!recording) continue;
        TextRecordScreenText seen;
        seen.text = line.text;
        seen.ink = RECT{static_cast<LONG>(line.at.x), static_cast<LONG>(line.at.y), static_cast<LONG>(line.at.x + line.at.w),
                        static_cast<LONG>(line.at.y + line.at.h)};
        seen.coverage = line.coverage;
        // Packed with red lowest: red 255, green 128, blue 0 gives 0xFF0080FF.
        seen.colour = 0xFF000000u | static_cast<uint32_t>(line.colour.b) << 16 | static_cast<uint32_t>(line.colour.g) << 8 | line.colour.r;
        // The box it was laid out in, within the output.
        const RECT box{std::max(0, line.box.x), std::max(0, line.box.y), std::min(output_width, line.box.x + line.box.w),
                       std::min(output_height, line.box.y + line.box.h)};
        seen.clip = box;
        // Tests the line against the output alone; overrunning its box does not count as cut.
        seen.cut = line.at.x < 0 || line.at.y < 0 || line.at.x + line.at.w > output_width || line.at.y + line.at.h > output_height;
        seen.line_height = line.line_height;
        valdrenne_text_record_frame_text(&seen);
    }
}
