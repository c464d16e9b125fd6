// The catalogue text of content/cards, compiled in: each file there is one raw string literal, and the
// literals of catalogue.inc join into one.
#include "data/card_catalogue.h"

namespace {

const char kCatalogueText[] =
#include "../../content/cards/catalogue.inc"
    ;

}  // namespace

std::string_view builtin_card_catalogue_text()
{
    return std::string_view(kCatalogueText, sizeof kCatalogueText - 1);
}
