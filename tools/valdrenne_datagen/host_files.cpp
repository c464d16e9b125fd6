// The files the host's start-up needs in the data folder: the six TrueType fonts under the names the font
// layer maps the game's face names to, copied from Debian's DejaVu fonts.
#include <cstdio>
#include <string>

#include "datagen.h"
#include "file_bytes.h"
#include "win32/font_faces.h"

namespace {

constexpr const char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu/";

bool write_host_fonts(const DatagenContext& ctx)
{
    for (const FontFileStandIn& font : g_font_file_stand_ins) {
        std::string bytes;
        if (!read_file_bytes(std::string(kDejaVuFolder) + font.dejavu, &bytes)) {
            std::fprintf(stderr, "valdrenne_datagen: cannot read %s%s (fonts-dejavu-core, fonts-dejavu-extra)\n",
                         kDejaVuFolder, font.dejavu);
            return false;
        }
        if (!datagen_write(ctx, font.file, bytes)) return false;
    }
    return true;
}

}  // namespace

DATAGEN_FAMILY("host", 1, write_host_fonts);
