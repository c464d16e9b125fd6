// The movies: animated WebP pictures drawn frame by frame and assembled with libwebp's mux library, each with a
// synthesised WAV of the same base name, all in "statwin_sdl". The movie window looks names up there in lower
// case, so every name here is lower case. The duel's coin-toss movies and "coin" give some frames no duration,
// as movies made at 15 frames a second do; the window shows such a frame for 67 ms.
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "datagen.h"
#include "wav_synth.h"

namespace {

using synth::Buffer;
using synth::Rng;
using synth::Wave;

constexpr double kPi = synth::kPi;

// An RGBA canvas with the few shapes the movies need; shapes blend over what is there.
class Canvas {
public:
    Canvas(int width, int height, uint32_t rgba = 0) : w_(width), h_(height), px_(static_cast<size_t>(width) * height)
    {
        std::fill(px_.begin(), px_.end(), rgba);
    }
    int width() const { return w_; }
    int height() const { return h_; }
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(px_.data()); }

    // colour as 0xAABBGGRR in memory order R, G, B, A.
    void blend(int x, int y, uint32_t colour, double coverage = 1.0)
    {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        double a = ((colour >> 24) & 0xFF) / 255.0 * std::clamp(coverage, 0.0, 1.0);
        if (a <= 0) return;
        uint32_t& d = px_[static_cast<size_t>(y) * w_ + x];
        double da = ((d >> 24) & 0xFF) / 255.0;
        double oa = a + da * (1 - a);
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            double s = ((colour >> (8 * c)) & 0xFF) / 255.0;
            double t = ((d >> (8 * c)) & 0xFF) / 255.0;
            double v = oa > 0 ? (s * a + t * da * (1 - a)) / oa : 0;
            out |= static_cast<uint32_t>(std::lround(v * 255)) << (8 * c);
        }
        d = out | static_cast<uint32_t>(std::lround(oa * 255)) << 24;
    }

    void rect(int x0, int y0, int x1, int y1, uint32_t colour)
    {
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) blend(x, y, colour);
    }

    // An ellipse with a one-pixel soft edge.
    void ellipse(double cx, double cy, double rx, double ry, uint32_t colour)
    {
        if (rx <= 0.2 || ry <= 0.2) return;
        int x0 = static_cast<int>(std::floor(cx - rx - 1)), x1 = static_cast<int>(std::ceil(cx + rx + 1));
        int y0 = static_cast<int>(std::floor(cy - ry - 1)), y1 = static_cast<int>(std::ceil(cy + ry + 1));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                double d = std::sqrt(dx * dx + dy * dy);
                double edge = (1 - d) * std::min(rx, ry);
                if (edge > -0.5) blend(x, y, colour, edge + 0.5);
            }
        }
    }

    void line(double x0, double y0, double x1, double y1, double thickness, uint32_t colour)
    {
        double length = std::hypot(x1 - x0, y1 - y0);
        int steps = std::max(1, static_cast<int>(length * 2));
        for (int i = 0; i <= steps; ++i) {
            double t = static_cast<double>(i) / steps;
            ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2, thickness / 2, colour);
        }
    }

private:
    int w_;
    int h_;
    std::vector<uint32_t> px_;
};

uint32_t rgba(int r, int g, int b, int a = 255)
{
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return c(r) | c(g) << 8 | c(b) << 16 | c(a) << 24;
}

struct Frame {
    Canvas canvas;
    int duration_ms;
};

// One frame as a lossless still picture, with the fastest preset: the generator writes many frames and the
// pictures are flat drawings that compress well anyway.
bool encode_frame(const Canvas& canvas, WebPMemoryWriter* out)
{
    WebPConfig config;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, 0)) return false;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return false;
    picture.use_argb = 1;
    picture.width = canvas.width();
    picture.height = canvas.height();
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = out;
    bool ok = WebPPictureImportRGBA(&picture, canvas.bytes(), canvas.width() * 4) && WebPEncode(&config, &picture);
    WebPPictureFree(&picture);
    return ok;
}

// Assembles an animated WebP: every frame covers the canvas, is stored losslessly and replaces the one before.
bool assemble_webp(const std::vector<Frame>& frames, std::string* out)
{
    if (frames.empty()) return false;
    WebPMux* mux = WebPMuxNew();
    if (mux == nullptr) return false;
    bool ok = WebPMuxSetCanvasSize(mux, frames[0].canvas.width(), frames[0].canvas.height()) == WEBP_MUX_OK;
    WebPMuxAnimParams params{};
    params.bgcolor = 0x00000000u;
    params.loop_count = 1;
    ok = ok && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK;
    for (const Frame& frame : frames) {
        if (!ok) break;
        WebPMemoryWriter encoded;
        WebPMemoryWriterInit(&encoded);
        if (!encode_frame(frame.canvas, &encoded)) {
            WebPMemoryWriterClear(&encoded);
            ok = false;
            break;
        }
        WebPMuxFrameInfo info{};
        info.bitstream.bytes = encoded.mem;
        info.bitstream.size = encoded.size;
        info.x_offset = 0;
        info.y_offset = 0;
        info.duration = frame.duration_ms;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = WEBP_MUX_NO_BLEND;
        ok = WebPMuxPushFrame(mux, &info, 1) == WEBP_MUX_OK;
        WebPMemoryWriterClear(&encoded);
    }
    WebPData assembled{};
    if (ok) ok = WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    if (ok) out->assign(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return ok;
}

// ---- the coin -------------------------------------------------------------------------------------------------

enum class Face { Heads, Tails };

// A coin seen at spin angle a (0 = face on) at (cx, cy) of radius r.
void draw_coin(Canvas& c, double cx, double cy, double r, double angle, Face face)
{
    double squash = std::fabs(std::cos(angle));
    double rx = std::max(1.0, r * squash);
    c.ellipse(cx + 1.5, cy, rx, r, rgba(120, 80, 10));       // the rim
    c.ellipse(cx, cy, rx, r, rgba(235, 185, 50));
    c.ellipse(cx, cy, rx * 0.82, r * 0.82, rgba(250, 215, 90));
    if (squash < 0.35) return;
    bool heads_side = std::cos(angle) > 0 ? face == Face::Heads : face == Face::Tails;
    uint32_t ink = rgba(150, 100, 20);
    if (heads_side) {
        // A crown: a band and three points.
        double w = r * 0.5 * squash, top = cy - r * 0.35, base = cy + r * 0.25;
        c.line(cx - w, base, cx + w, base, r * 0.12, ink);
        for (int i = -1; i <= 1; ++i) c.line(cx + i * w, base, cx + i * w * 0.9, top + (i == 0 ? -r * 0.1 : 0), r * 0.1, ink);
    } else {
        // A star of five strokes.
        for (int i = 0; i < 5; ++i) {
            double a = -kPi / 2 + i * 2 * kPi / 5;
            c.line(cx, cy, cx + std::cos(a) * r * 0.5 * squash, cy + std::sin(a) * r * 0.5, r * 0.09, ink);
        }
    }
}

std::vector<Frame> coin_frames(Rng& rng)
{
    const int size = 96;
    uint32_t felt = rgba(20, 70 + rng.pick(30), 35);
    std::vector<Frame> frames;
    for (int i = 0; i < 12; ++i) {
        Canvas c(size, size, felt);
        draw_coin(c, size / 2.0, size / 2.0, 36, i * kPi / 6, Face::Heads);
        int duration = i == 0 ? 0 : i == 11 ? 200 : 60;
        frames.push_back({c, duration});
    }
    return frames;
}

// The duel's coin toss: the coin lies showing the other face, rises spinning, falls, and settles on the face
// the movie is named after. Its first frame is what the duel's coin-toss dialog shows of the other movie when
// the animation is off, so each movie starts where the other one ends. The top of the picture is left plain
// for the caption the dialog writes over it.
std::vector<Frame> coin_toss_frames(Rng& rng, Face face)
{
    const int width = 320, height = 240, count = 26, flight = count - 5;
    // Both movies share their backdrop, so that either one's first frame is the other's last.
    const uint32_t backdrop = rgba(30, 25, 55);
    double turns = 5 + rng.pick(2);
    const double rest = height - 60;
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        double t = std::min(1.0, static_cast<double>(i) / flight);
        Canvas c(width, height, backdrop);
        c.ellipse(width / 2.0, rest + 40, 46, 8, rgba(10, 10, 15, 160));  // the shadow
        // Half a turn more than whole turns: it leaves on one face and lands on the other.
        const double angle = i < flight ? kPi + t * (turns * 2 * kPi - kPi) : 0;
        const double cy = rest - std::sin(t * kPi) * (rest - 80);
        draw_coin(c, width / 2.0, cy, 40, angle, face);
        frames.push_back({c, 0});
    }
    return frames;
}

// ---- the stats window's defeat animations and the ending --------------------------------------------------

using Painter = std::function<void(Canvas&, int frame, Rng&)>;

std::vector<Frame> painted(int width, int height, int count, int duration, Rng& rng, const Painter& paint)
{
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        Canvas c(width, height);
        Rng frame_rng{rng.state + static_cast<uint32_t>(i) * 7919u};
        paint(c, i, frame_rng);
        frames.push_back({c, duration});
    }
    return frames;
}

void paint_bubbles(Canvas& c, int frame, Rng&)
{
    for (int b = 0; b < 9; ++b) {
        double speed = 3 + b % 4;
        double y = std::fmod(c.height() - frame * speed * 2 - b * 23 + 1000.0, c.height());
        double x = 20 + (b * 37) % (c.width() - 40) + std::sin(frame * 0.6 + b) * 5;
        double r = 4 + b % 5;
        c.ellipse(x, y, r, r, rgba(120, 200, 255, 150));
        c.ellipse(x - r * 0.3, y - r * 0.3, r * 0.3, r * 0.3, rgba(255, 255, 255, 200));
    }
}

void paint_fire(Canvas& c, int frame, Rng& rng)
{
    int tongues = 7;
    for (int k = 0; k < tongues; ++k) {
        double x = c.width() * (k + 0.5) / tongues;
        double height = c.height() * (0.45 + 0.35 * std::fabs(std::sin(frame * 0.7 + k * 1.3))) * rng.between(0.85, 1.0);
        for (int s = 0; s < 12; ++s) {
            double t = s / 12.0;
            double y = c.height() - t * height;
            double r = (1 - t) * c.width() / tongues * 0.8 + 2;
            c.ellipse(x + std::sin(frame + s * 0.5 + k) * 3 * t, y, r, r, rgba(255, static_cast<int>(200 * (1 - t)) + 40, 20, 170));
        }
    }
}

void paint_water(Canvas& c, int frame, Rng&)
{
    for (int y = 0; y < c.height(); y += 2) {
        for (int x = 0; x < c.width(); ++x) {
            double wave = std::sin(x * 0.08 + frame * 0.5 + y * 0.05) + std::sin(x * 0.03 - frame * 0.3 + y * 0.11);
            int shade = static_cast<int>(60 + 30 * wave);
            c.blend(x, y, rgba(20, 80 + shade, 160 + shade / 2, 150));
            c.blend(x, y + 1, rgba(20, 80 + shade, 160 + shade / 2, 150));
        }
    }
}

void paint_vine(Canvas& c, int frame, Rng&)
{
    double grown = std::min(1.0, (frame + 1) / 12.0);
    for (int v = 0; v < 3; ++v) {
        double x = c.width() * (0.25 + 0.25 * v), y = c.height();
        int segments = static_cast<int>(20 * grown);
        for (int s = 0; s < segments; ++s) {
            double nx = x + std::sin(s * 0.6 + v) * 6, ny = y - c.height() / 22.0;
            c.line(x, y, nx, ny, 4, rgba(40, 130, 40));
            if (s % 4 == 2) c.ellipse(nx + 6, ny, 6, 3, rgba(70, 180, 60));
            x = nx;
            y = ny;
        }
    }
}

void paint_smoke(Canvas& c, int frame, Rng&)
{
    for (int p = 0; p < 8; ++p) {
        double life = std::fmod(frame / 16.0 + p / 8.0, 1.0);
        double y = c.height() - life * c.height();
        double x = c.width() / 2.0 + std::sin(life * 6 + p) * c.width() * 0.2;
        double r = 10 + life * 30;
        c.ellipse(x, y, r, r * 0.8, rgba(90, 90, 95, static_cast<int>(170 * (1 - life))));
    }
}

void paint_ending(Canvas& c, int frame, Rng&)
{
    double t = frame / 23.0;
    for (int y = 0; y < c.height(); ++y) {
        double k = static_cast<double>(y) / c.height();
        uint32_t sky = rgba(static_cast<int>(40 + 180 * t * (1 - k)), static_cast<int>(30 + 120 * t), static_cast<int>(90 + 100 * k));
        for (int x = 0; x < c.width(); ++x) c.blend(x, y, sky);
    }
    double sun_y = c.height() * (0.85 - 0.45 * t);
    for (int ray = 0; ray < 12; ++ray) {
        double a = ray * kPi / 6 + t;
        c.line(c.width() / 2.0, sun_y, c.width() / 2.0 + std::cos(a) * 200, sun_y + std::sin(a) * 200, 6, rgba(255, 230, 120, 90));
    }
    c.ellipse(c.width() / 2.0, sun_y, 50, 50, rgba(255, 220, 90));
    for (int x = 0; x < c.width(); ++x) {
        int hill = static_cast<int>(c.height() * 0.72 + std::sin(x * 0.015) * 30 + std::sin(x * 0.041) * 12);
        for (int y = hill; y < c.height(); ++y) c.blend(x, y, rgba(30, 60 + (y - hill) / 4, 30));
    }
}

// ---- the movies' sounds ---------------------------------------------------------------------------------------

Buffer clink_sound(Rng& rng)
{
    Buffer b(0.9);
    for (int i = 0; i < 3; ++i) {
        double f = rng.between(2500, 3400);
        b.tone(i * 0.2, 0.5, f, f, 0.5 / (i + 1), Wave::Sine, 0.001, 0.45);
        b.tone(i * 0.2, 0.4, f * 1.5, f * 1.5, 0.2 / (i + 1), Wave::Sine, 0.001, 0.35);
    }
    return b;
}

Buffer toss_sound(Rng& rng)
{
    Buffer b(1.6);
    b.noise(0, 1.0, 0.4, 0.3, rng, 0.3, 0.5);  // the rush of the throw
    for (int i = 0; i < 14; ++i) b.tone(i * 0.07, 0.03, 2800, 2600, 0.15, Wave::Sine, 0.001, 0.02);
    double f = rng.between(2600, 3200);
    b.tone(1.05, 0.5, f, f, 0.6, Wave::Sine, 0.001, 0.45);  // landing
    b.tone(1.25, 0.3, f, f, 0.3, Wave::Sine, 0.001, 0.28);
    return b;
}

Buffer texture_sound(Rng& rng, double seconds, double smoothing, int blips, double blip_hz)
{
    Buffer b(seconds);
    b.noise(0, seconds, 0.5, smoothing, rng, 0.2, 0.3);
    for (int i = 0; i < blips; ++i) {
        double start = rng.between(0, seconds - 0.1);
        double f = blip_hz * rng.between(0.7, 1.4);
        b.tone(start, 0.06, f, f * 1.8, 0.3, Wave::Sine, 0.002, 0.04);
    }
    return b;
}

Buffer ending_sound(Rng&)
{
    Buffer b(2.6);
    static const int steps[6] = {0, 4, 7, 12, 7, 12};
    for (int i = 0; i < 6; ++i) {
        double f = synth::note(steps[i]);
        double length = i == 5 ? 1.2 : 0.3;
        b.tone(i * 0.25, length, f, f, 0.35, Wave::Square, 0.005, length * 0.5);
        b.tone(i * 0.25, length, f / 2, f / 2, 0.25, Wave::Triangle, 0.005, length * 0.5);
    }
    return b;
}

struct Movie {
    const char* name;  // lower case, without extension
    std::function<std::vector<Frame>(Rng&)> frames;
    std::function<Buffer(Rng&)> sound;
};

const std::vector<Movie>& movies()
{
    static const std::vector<Movie> list = {
        {"coin", coin_frames, clink_sound},
        {"cointoss_heads", [](Rng& r) { return coin_toss_frames(r, Face::Heads); }, toss_sound},
        {"cointoss_tails", [](Rng& r) { return coin_toss_frames(r, Face::Tails); }, toss_sound},
        {"bubbles", [](Rng& r) { return painted(120, 180, 16, 80, r, paint_bubbles); },
         [](Rng& r) { return texture_sound(r, 1.4, 0.6, 14, 700); }},
        {"fire", [](Rng& r) { return painted(140, 200, 16, 80, r, paint_fire); },
         [](Rng& r) { return texture_sound(r, 1.4, 0.2, 10, 3000); }},
        {"water", [](Rng& r) { return painted(160, 120, 16, 80, r, paint_water); },
         [](Rng& r) { return texture_sound(r, 1.4, 0.9, 4, 500); }},
        {"vine", [](Rng& r) { return painted(140, 220, 16, 80, r, paint_vine); },
         [](Rng& r) { return texture_sound(r, 1.4, 0.8, 6, 150); }},
        {"smoke", [](Rng& r) { return painted(120, 200, 16, 80, r, paint_smoke); },
         [](Rng& r) { return texture_sound(r, 1.4, 0.5, 0, 0); }},
        {"qzvend", [](Rng& r) { return painted(560, 420, 24, 100, r, paint_ending); }, ending_sound},
    };
    return list;
}

bool write_movies(const DatagenContext& ctx)
{
    for (const Movie& movie : movies()) {
        std::string base = std::string("statwin_sdl/") + movie.name;
        Rng picture_rng = synth::rng_for(ctx.seed, base + ".webp");
        std::string webp;
        if (!assemble_webp(movie.frames(picture_rng), &webp)) {
            std::fprintf(stderr, "valdrenne_datagen: cannot assemble %s.webp\n", base.c_str());
            return false;
        }
        if (!datagen_write(ctx, base + ".webp", webp)) return false;
        Rng sound_rng = synth::rng_for(ctx.seed, base + ".wav");
        if (!datagen_write(ctx, base + ".wav", movie.sound(sound_rng).wav())) return false;
    }
    return true;
}

}  // namespace

DATAGEN_FAMILY("movies", 61, write_movies);
