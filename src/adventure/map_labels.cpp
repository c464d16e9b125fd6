#include "adventure/map_labels.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// How far from its town's picture a label is set, and how far it may go when nothing nearer is clear, and the grid
// its places are tried on (screen pixels).
constexpr int kNear = 36, kFarthest = 72;
constexpr int kGrid = 3;
constexpr int kSpacing = 2;

// The area two boxes share, 0 when they do not meet.
long shared_area(const MapLabelBox& a, const MapLabelBox& b)
{
    const int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? static_cast<long>(w) * h : 0;
}

// The space between two boxes across and down, 0 along an axis on which they overlap.
int gap(const MapLabelBox& a, const MapLabelBox& b)
{
    const int across = std::max({0, b.x - (a.x + a.w), a.x - (b.x + b.w)});
    const int down = std::max({0, b.y - (a.y + a.h), a.y - (b.y + b.h)});
    return across + down;
}

struct Place {
    MapLabelBox box;
    long order;  // nearer first: the space to the picture, then how far the label's middle lies off the picture's
};

// The places a label may take around its town's picture, nearest first; among places as near, those with the
// label's middle under the picture's middle, and below it before above it.
std::vector<Place> places_around(const MapLabelBox& picture, int w, int h)
{
    std::vector<Place> places;
    const int px = picture.x + picture.w / 2, py = picture.y + picture.h / 2;
    for (int y = picture.y - h - kFarthest; y <= picture.y + picture.h + kFarthest; y += kGrid)
        for (int x = picture.x - w - kFarthest; x <= picture.x + picture.w + kFarthest; x += kGrid) {
            const MapLabelBox box{x, y, w, h};
            if (shared_area(box, picture) > 0) continue;
            const int space = gap(box, picture);
            if (space > kFarthest) continue;
            // Beyond the near ring only the four sides' middles: a label that far off still points at its town.
            if (space > kNear && std::labs(x + w / 2 - px) > w / 2 && std::labs(y + h / 2 - py) > h / 2) continue;
            const long off = std::labs(x + w / 2 - px) + 2L * std::labs(y + h / 2 - py) + (y + h / 2 < py ? 8 : 0);
            places.push_back(Place{box, static_cast<long>(space) * 100000 + off});
        }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.order < b.order; });
    return places;
}

}  // namespace

std::vector<MapLabelBox> PlaceMapLabels(const std::vector<MapLabelRequest>& labels, const std::vector<MapLabelBox>& obstacles,
                                        const MapLabelBox& area)
{
    // The labels with the most around them are set first, while their neighbourhood is still free.
    std::vector<MapLabelBox> reaches;
    std::vector<std::pair<int, size_t>> order;
    for (size_t i = 0; i < labels.size(); ++i) {
        const MapLabelRequest& label = labels[i];
        const MapLabelBox reach{label.picture.x - label.w - kFarthest, label.picture.y - label.h - kFarthest,
                                label.picture.w + 2 * (label.w + kFarthest), label.picture.h + 2 * (label.h + kFarthest)};
        reaches.push_back(reach);
        int crowd = 0;
        for (const MapLabelBox& o : obstacles) crowd += shared_area(o, reach) > 0 ? 1 : 0;
        order.emplace_back(-crowd, i);
    }
    std::stable_sort(order.begin(), order.end());
    std::vector<MapLabelBox> placed(labels.size(), MapLabelBox{0, 0, 0, 0});
    std::vector<MapLabelBox> set;
    for (const auto& [crowd, i] : order) {
        const MapLabelRequest& label = labels[i];
        // Only what lies within reach of the label's places can be covered by it. Labels keep a little space
        // between them, or their words run into a neighbour's.
        std::vector<MapLabelBox> near;
        for (const MapLabelBox& o : obstacles)
            if (shared_area(o, reaches[i]) > 0) near.push_back(MapLabelBox{o.x - 1, o.y - 1, o.w + 2, o.h + 2});
        for (const MapLabelBox& p : set)
            if (shared_area(p, reaches[i]) > 0) near.push_back(MapLabelBox{p.x - kSpacing, p.y - kSpacing, p.w + 2 * kSpacing, p.h + 2 * kSpacing});
        MapLabelBox best{label.picture.x + label.picture.w / 2 - label.w / 2, label.picture.y + label.picture.h + 1, label.w, label.h};
        long least = LONG_MAX;
        for (const Place& place : places_around(label.picture, label.w, label.h)) {
            long covered = static_cast<long>(label.w) * label.h - shared_area(place.box, area);
            for (const MapLabelBox& o : near) covered += shared_area(place.box, o);
            if (covered < least) {
                least = covered;
                best = place.box;
            }
            if (covered == 0) break;
        }
        placed[i] = best;
        set.push_back(best);
    }
    return placed;
}
