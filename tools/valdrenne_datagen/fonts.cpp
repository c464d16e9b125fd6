// The DejaVu fonts of Debian's font packages stand in for the game's TrueType fonts.
#include <string>

#include "datagen.h"
#include "file_bytes.h"

namespace {

bool copy_font(const DatagenContext& ctx, const std::string& source, const std::string& target)
{
    std::string bytes;
    return read_file_bytes(source, &bytes) && datagen_write(ctx, target, bytes);
}

bool write_fonts(const DatagenContext& ctx)
{
    // The smoke program and tests read this copy; the game's own font file names are added by the font layer.
    return copy_font(ctx, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Fonts/DejaVuSans.ttf");
}

}  // namespace

DATAGEN_FAMILY("fonts", 0, write_fonts);
