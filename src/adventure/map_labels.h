// Where the world map's labels stand: each town's label block is set beside its town's picture, at the first of a
// few places around it (below, above, right, left, then the corners and a line further out) that lies inside the
// map's free area and clear of the panels, of every town's picture and of the labels set before it; when no place
// is clear, at the one that covers least. A label set on its town as the map was first laid out covers the pictures
// and the names of its neighbours, and towns stand close on a small map.
#pragma once

#include <vector>

struct MapLabelBox {
    int x, y, w, h;  // screen pixels
};

// One label to set: the picture of its town (which it is set beside) and its size.
struct MapLabelRequest {
    MapLabelBox picture;
    int w, h;
};

// The labels' top-left corners in their request's order (the boxes of the answer carry the labels' sizes). area is
// where labels may stand; obstacles are the panels and buttons over the map and every town's picture.
std::vector<MapLabelBox> PlaceMapLabels(const std::vector<MapLabelRequest>& labels, const std::vector<MapLabelBox>& obstacles,
                                        const MapLabelBox& area);
