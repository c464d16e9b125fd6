// The ImGui frame's texts and window pictures for the record of drawn text, read from the frame's draw data as the
// renderer will draw it: a glyph is a quad of the font atlas whose corner in the atlas names it, so the glyphs of
// a label come back as its string (the gaps between them as its blanks), with its colour, its clip and its ink
// taken from the atlas's own coverage; a window picture is a quad of a compositor texture. Whatever ImGui drew in
// between (button faces, popups) is left to the frame's pixels, where the record sees what it covers.
#include "win32/imgui_text_record.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "win32/text_record.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_sdl_compositor.h"

namespace {

struct GlyphRef {
    const ImFontGlyph* glyph;
    ImFontBaked* baked;
};

uint64_t corner_key(float u, float v)
{
    uint32_t a, b;
    std::memcpy(&a, &u, sizeof a);
    std::memcpy(&b, &v, sizeof b);
    return (uint64_t)a << 32 | b;
}

// The glyphs of every size baked so far, by the corner of their picture in the atlas.
struct GlyphIndex {
    std::unordered_map<uint64_t, GlyphRef> by_corner;
    std::vector<GlyphRef> all;

    explicit GlyphIndex(ImFontAtlas* atlas)
    {
        if (atlas == nullptr || atlas->Builder == nullptr) return;
        ImStableVector<ImFontBaked, 32>& pool = atlas->Builder->BakedPool;
        for (int i = 0; i < pool.Size; ++i) {
            ImFontBaked& baked = pool[i];
            if (baked.WantDestroy) continue;
            for (const ImFontGlyph& g : baked.Glyphs) {
                if (!g.Visible) continue;
                by_corner[corner_key(g.U0, g.V0)] = GlyphRef{&g, &baked};
                all.push_back(GlyphRef{&g, &baked});
            }
        }
    }
    // A glyph cut by ImGui's own clipping keeps part of its picture: found by the picture that holds the part.
    const GlyphRef* find(ImVec2 uv0, ImVec2 uv1, bool* cut) const
    {
        *cut = false;
        auto it = by_corner.find(corner_key(uv0.x, uv0.y));
        if (it != by_corner.end() && it->second.glyph->U1 == uv1.x && it->second.glyph->V1 == uv1.y) return &it->second;
        for (const GlyphRef& r : all) {
            const ImFontGlyph& g = *r.glyph;
            if (uv0.x >= g.U0 && uv1.x <= g.U1 && uv0.y >= g.V0 && uv1.y <= g.V1) {
                *cut = true;
                return &r;
            }
        }
        return nullptr;
    }
};

// One glyph quad on the screen.
struct Quad {
    ImVec2 p0, p1, uv0, uv1;
    ImU32 col;
};

// The glyphs of one label as they are gathered.
struct Run {
    bool open = false;
    std::string text;
    ImFontBaked* baked = nullptr;
    ImU32 col = 0;
    float baseline = 0, start = 0, pen_end = 0, scale = 1;
    int cut = 0;
    std::vector<Quad> quads;
    ImVec4 clip;
};

uint8_t atlas_alpha(const ImTextureData* tex, int x, int y)
{
    if (tex == nullptr || tex->Pixels == nullptr || x < 0 || y < 0 || x >= tex->Width || y >= tex->Height) return 0;
    const unsigned char* p = tex->Pixels + ((size_t)y * (size_t)tex->Width + (size_t)x) * (size_t)tex->BytesPerPixel;
    return tex->Format == ImTextureFormat_Alpha8 ? p[0] : p[3];
}

// A label of this frame whose pen runs past its clip: where its pen starts (its line's top) and where it ends.
struct LongLabel {
    int frame;
    float x, y, right;
};
std::vector<LongLabel> g_long_labels;

// Whether ImGui's own clipping of a glyph took ink away: letter pixels of the glyph's picture outside the part drawn.
bool lost_ink(const ImFontGlyph& g, const ImVec2& uv0, const ImVec2& uv1, const ImTextureData* tex)
{
    if (tex == nullptr || tex->Width <= 0 || tex->Height <= 0) return true;
    const float w = (float)tex->Width, h = (float)tex->Height;
    for (int y = (int)std::floor(g.V0 * h); y < (int)std::ceil(g.V1 * h); ++y)
        for (int x = (int)std::floor(g.U0 * w); x < (int)std::ceil(g.U1 * w); ++x) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            const bool drawn = u >= uv0.x && u < uv1.x && v >= uv0.y && v < uv1.y;
            if (!drawn && atlas_alpha(tex, x, y) >= 64) return true;
        }
    return false;
}

void append_utf8(std::string* out, unsigned int c)
{
    char bytes[5] = {};
    const int n = ImTextCharToUtf8(bytes, c);
    out->append(bytes, (size_t)n);
}

void flush(Run* run, const ImTextureData* tex, const ImVec2& origin)
{
    if (!run->open || run->quads.empty()) {
        *run = Run{};
        return;
    }
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // the quads' box
    for (const Quad& q : run->quads) {
        x0 = std::min(x0, q.p0.x);
        y0 = std::min(y0, q.p0.y);
        x1 = std::max(x1, q.p1.x);
        y1 = std::max(y1, q.p1.y);
    }
    TextRecordScreenText t;
    t.text = run->text;
    t.ink = RECT{(LONG)std::floor(x0 - origin.x), (LONG)std::floor(y0 - origin.y), (LONG)std::ceil(x1 - origin.x),
                 (LONG)std::ceil(y1 - origin.y)};
    const int w = t.ink.right - t.ink.left, h = t.ink.bottom - t.ink.top;
    t.coverage.assign((size_t)std::max(0, w) * (size_t)std::max(0, h), 0);
    // The renderer draws a quad from the whole pixels its corners fall in.
    for (const Quad& q : run->quads) {
        const float left = std::floor(q.p0.x), top = std::floor(q.p0.y);
        const float qw = std::floor(q.p1.x) - left, qh = std::floor(q.p1.y) - top;
        if (qw <= 0 || qh <= 0) continue;
        for (int y = (int)top; y < (int)(top + qh); ++y)
            for (int x = (int)left; x < (int)(left + qw); ++x) {
                const float fx = (x + 0.5f - left) / qw, fy = (y + 0.5f - top) / qh;
                if (fx < 0 || fx >= 1 || fy < 0 || fy >= 1) continue;
                const int tx = (int)std::floor((q.uv0.x + fx * (q.uv1.x - q.uv0.x)) * tex->Width);
                const int ty = (int)std::floor((q.uv0.y + fy * (q.uv1.y - q.uv0.y)) * tex->Height);
                const int cx = x - (int)origin.x - t.ink.left, cy = y - (int)origin.y - t.ink.top;
                if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
                uint8_t& c = t.coverage[(size_t)cy * (size_t)w + (size_t)cx];
                c = std::max(c, atlas_alpha(tex, tx, ty));
            }
    }
    // The quads carry a margin of bare atlas round each glyph, and the smoothing a faint fringe: the ink is where
    // the coverage is a quarter or more.
    int left = w, top = h, right = 0, bottom = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (t.coverage[(size_t)y * (size_t)w + (size_t)x] >= 64) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    if (right <= left) {
        *run = Run{};
        return;
    }
    std::vector<uint8_t> ink((size_t)(right - left) * (size_t)(bottom - top));
    for (int y = top; y < bottom; ++y)
        std::copy(t.coverage.begin() + (long)((size_t)y * (size_t)w + (size_t)left),
                  t.coverage.begin() + (long)((size_t)y * (size_t)w + (size_t)right),
                  ink.begin() + (long)((size_t)(y - top) * (size_t)(right - left)));
    t.coverage = std::move(ink);
    t.ink = RECT{t.ink.left + left, t.ink.top + top, t.ink.left + right, t.ink.top + bottom};
    t.colour = run->col;
    t.line_height = (int)std::lround(run->baked->Size * run->scale);
    t.clip = RECT{(LONG)std::floor(run->clip.x - origin.x), (LONG)std::floor(run->clip.y - origin.y),
                  (LONG)std::ceil(run->clip.z - origin.x), (LONG)std::ceil(run->clip.w - origin.y)};
    // Cut: a glyph ImGui's clipping cut ink from, glyphs it left out at the end of a label the bridge laid out,
    // or ink the renderer's scissor cuts (a smoothed edge a pixel past the clip is the fraction a glyph is placed at).
    for (const LongLabel& label : g_long_labels)
        if (std::fabs(label.x - run->start) < 0.5f && std::fabs(label.y - run->baseline) < 0.5f &&
            label.right > run->pen_end + 0.5f)
            run->cut = 1;
    t.cut = run->cut || t.ink.left < t.clip.left - 1 || t.ink.top < t.clip.top - 1 || t.ink.right > t.clip.right + 1 ||
            t.ink.bottom > t.clip.bottom + 1;
    // Trailing blanks are not drawn, and a label that is only blanks is nothing to read.
    while (!t.text.empty() && t.text.back() == ' ') t.text.pop_back();
    if (!t.text.empty()) valdrenne_text_record_frame_text(&t);
    *run = Run{};
}

// Adds a glyph to the open run when it continues it on its line (after its blanks), else starts a new run.
void add_glyph(Run* run, const GlyphRef& ref, const Quad& q, bool cut, const ImVec4& clip, const ImTextureData* tex,
               const ImVec2& origin)
{
    const ImFontGlyph& g = *ref.glyph;
    const float scale = g.X1 > g.X0 ? (q.p1.x - q.p0.x) / (g.X1 - g.X0) : 1.0f;
    const float pen = cut ? q.p0.x : q.p0.x - g.X0 * scale;
    const float baseline = q.p0.y - (cut ? 0 : g.Y0 * scale);
    if (run->open) {
        bool same_line = run->baked == ref.baked && run->col == q.col && std::fabs(run->baseline - baseline) < 0.5f &&
                         std::memcmp(&run->clip, &clip, sizeof clip) == 0;
        const float space = ref.baked->GetCharAdvance(' ') * scale;
        const float gap = pen - run->pen_end;
        int blanks = 0;
        if (same_line && space > 0) {
            blanks = (int)std::lround(gap / space);
            same_line = gap > -0.5f && blanks <= 3 && std::fabs(gap - blanks * space) <= 1.0f;
        }
        if (same_line) {
            run->text.append((size_t)blanks, ' ');
        } else {
            flush(run, tex, origin);
        }
    }
    if (!run->open) {
        run->open = true;
        run->baked = ref.baked;
        run->col = q.col;
        run->baseline = baseline;
        run->scale = scale;
        run->clip = clip;
        run->start = pen;
    }
    append_utf8(&run->text, g.Codepoint);
    run->pen_end = pen + g.AdvanceX * scale;
    if (cut && lost_ink(g, q.uv0, q.uv1, tex)) run->cut = 1;
    run->quads.push_back(q);
}

// The four corners of the quad that starts at index e when the six indices there draw one (two triangles,
// a-b-c and a-c-d, as ImGui's rectangles are).
bool quad_at(const ImDrawList* list, const ImDrawCmd& cmd, unsigned e, Quad* q)
{
    if (e + 6 > cmd.ElemCount) return false;
    const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset + e;
    const ImDrawVert* vtx = list->VtxBuffer.Data + cmd.VtxOffset;
    if (idx[3] != idx[0] || idx[4] != idx[2]) return false;
    const ImDrawVert &a = vtx[idx[0]], &b = vtx[idx[1]], &c = vtx[idx[2]], &d = vtx[idx[5]];
    if (a.pos.y != b.pos.y || b.pos.x != c.pos.x || c.pos.y != d.pos.y || d.pos.x != a.pos.x) return false;
    if (!(c.pos.x > a.pos.x && c.pos.y > a.pos.y)) return false;
    *q = Quad{a.pos, c.pos, a.uv, c.uv, a.col};
    return true;
}

void place_picture(const ImDrawCmd& cmd, const Quad& q, const ImVec2& origin)
{
    auto* texture = reinterpret_cast<SDL_Texture*>(static_cast<intptr_t>(cmd.TexRef._TexID));
    HWND window = valdrenne_win32_sdl_compositor_window_of_texture(texture);
    if (window == nullptr) return;
    float tw = 0, th = 0;
    if (!SDL_GetTextureSize(texture, &tw, &th)) return;
    const RECT source{(LONG)std::lround(q.uv0.x * tw), (LONG)std::lround(q.uv0.y * th), (LONG)std::lround(q.uv1.x * tw),
                      (LONG)std::lround(q.uv1.y * th)};
    const RECT screen{(LONG)std::lround(q.p0.x - origin.x), (LONG)std::lround(q.p0.y - origin.y),
                      (LONG)std::lround(q.p1.x - origin.x), (LONG)std::lround(q.p1.y - origin.y)};
    const RECT clip{(LONG)std::floor(cmd.ClipRect.x - origin.x), (LONG)std::floor(cmd.ClipRect.y - origin.y),
                    (LONG)std::ceil(cmd.ClipRect.z - origin.x), (LONG)std::ceil(cmd.ClipRect.w - origin.y)};
    valdrenne_text_record_frame_place(window, valdrenne_window_backing_dc(window), &source, &screen, &clip);
}

}  // namespace

void record_imgui_frame(const ImDrawData* data)
{
    if (!valdrenne_text_record_active() || data == nullptr) return;
    valdrenne_text_record_frame_begin();
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const GlyphIndex glyphs(atlas);
    const ImVec2 origin = data->DisplayPos;
    const ImVec2 white = atlas != nullptr ? atlas->TexUvWhitePixel : ImVec2(-1, -1);
    for (const ImDrawList* list : data->CmdLists) {
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback != nullptr) continue;
            const ImTextureData* tex = cmd.TexRef._TexData;
            Run run;
            for (unsigned e = 0; e < cmd.ElemCount;) {
                Quad q;
                if (!quad_at(list, cmd, e, &q)) {
                    flush(&run, tex, origin);
                    e += 3;
                    continue;
                }
                e += 6;
                if (tex == nullptr) {
                    place_picture(cmd, q, origin);
                    continue;
                }
                bool cut = false;
                const GlyphRef* ref = q.uv0.x == white.x && q.uv0.y == white.y ? nullptr : glyphs.find(q.uv0, q.uv1, &cut);
                if (ref == nullptr) {
                    flush(&run, tex, origin);
                    continue;
                }
                add_glyph(&run, *ref, q, cut, cmd.ClipRect, tex, origin);
            }
            flush(&run, tex, origin);
        }
    }
    g_long_labels.clear();
}

void add_recorded_text(ImDrawList* list, const ImVec2& pos, ImU32 colour, const char* text, const char* end)
{
    list->AddText(pos, colour, text, end);
    if (!valdrenne_text_record_active() || text == nullptr) return;
    if (end == nullptr) end = text + std::strlen(text);
    // Its first line, as far as it draws ink (trailing blanks draw nothing).
    const char* line_end = std::find(text, end, '\n');
    while (line_end > text && line_end[-1] == ' ') --line_end;
    if (line_end == text) return;
    const int frame = ImGui::GetFrameCount();
    if (!g_long_labels.empty() && g_long_labels.front().frame != frame) g_long_labels.clear();
    // The pen starts where ImGui starts it, on the whole pixel.
    const float x = IM_TRUNC(pos.x), y = IM_TRUNC(pos.y);
    const float right = x + list->_Data->Font->CalcTextSizeA(list->_Data->FontSize, FLT_MAX, 0.0f, text, line_end).x;
    if (right > list->_CmdHeader.ClipRect.z) g_long_labels.push_back(LongLabel{frame, x, y, right});
}
