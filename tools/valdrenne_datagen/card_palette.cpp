// The card-art palette "DUELPALall.TR": the 256 colours every picture of the card drawing, the duel screen
// and the deck builder is drawn in (card_art_painter.h), each with its octree path.
#include "card_art_painter.h"
#include "datagen.h"
#include "palette_writer.h"

namespace {

bool write_card_palette(const DatagenContext& ctx)
{
    return datagen_write(ctx, "DUELPALall.TR", palette_text(duel_palette_colours()));
}

}  // namespace

DATAGEN_FAMILY("card_palette", 25, write_card_palette);
