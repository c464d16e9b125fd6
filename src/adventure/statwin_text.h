// The words the stats window writes on its own renderer: lines of the data's TrueType faces made into textures once
// per showing and drawn with every frame, each told to the record of drawn text as a text drawn on the screen.
#pragma once

#include <SDL3/SDL_render.h>

#include <string>
#include <vector>

// One line made ready to draw: its texture and where its top-left stands on the renderer's output.
struct StatwinLine {
    SDL_Texture* texture = nullptr;
    std::string text;
    SDL_FRect at{};
    SDL_Rect box{};  // the part of the output it was laid out in: its column, band or plaque
    SDL_Color colour{};
    std::vector<uint8_t> coverage;  // its ink (0-255) over at's size, for the record of drawn text
    int line_height = 0;
};

// The lines of one showing, in two cuts of the data's sans face (regular and bold) at one size in pixels.
class StatwinWriter {
public:
    StatwinWriter(SDL_Renderer* renderer, int size);
    ~StatwinWriter();
    StatwinWriter(const StatwinWriter&) = delete;
    StatwinWriter& operator=(const StatwinWriter&) = delete;

    bool ready() const { return regular_ != nullptr && bold_ != nullptr; }
    int line_height() const { return line_height_; }
    int width(const std::string& text, bool bold) const;
    // The text broken at blanks into lines no wider than width (a word wider than width stands alone).
    std::vector<std::string> wrap(const std::string& text, bool bold, int width) const;
    // A line centred on x with its top at y, laid out in box.
    void add(const std::string& text, bool bold, float x, float y, SDL_Color colour, const SDL_Rect& box);
    // A text broken into lines (wrap's), each centred on x, the first's top at y, one font line apart, laid out in
    // box: one text in two lines is still one text, read whole, as a name a player reads over two lines is.
    void add_lines(const std::string& text, const std::vector<std::string>& lines, bool bold, float x, float y,
                   SDL_Color colour, const SDL_Rect& box);
    // Draws every line, and tells the record of drawn text of each when it runs, with the box it was laid out in.
    void draw(int output_width, int output_height) const;
    const std::vector<StatwinLine>& lines() const { return lines_; }

private:
    // Keeps the rendering (ARGB8888) as the text's line centred on x with its top at y; frees the surface.
    void keep(SDL_Surface* argb, const std::string& text, int line_height, float x, float y, SDL_Color colour,
              const SDL_Rect& box);

    SDL_Renderer* renderer_;
    struct TTF_Font* regular_ = nullptr;
    struct TTF_Font* bold_ = nullptr;
    int line_height_ = 0;
    std::vector<StatwinLine> lines_;
};
