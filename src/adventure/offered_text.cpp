#include "adventure/offered_text.h"

#include <cstring>

#include "adventure/name_entry.h"

void OfferText(const char* text, int32_t* caret, int32_t* offered)
{
    *caret = static_cast<int32_t>(std::strlen(text));
    *offered = text[0] != '\0' ? 1 : 0;
}

int ApplyOfferedTextKey(char* text, int key, int32_t* caret, int32_t* offered)
{
    if (*offered == 0) return 0;
    switch (key) {
    // Backspace and Delete clear the offered text.
    case 0x0E08:
    case 0x08:
    case 0x5300:
        text[0] = '\0';
        *caret = 0;
        *offered = 0;
        return 1;
    // Tab, back-tab, Home, Left, Right and End move the caret in the text, which is kept.
    case 0x0F09:
    case 0x09:
    case 0x0F0F:
    case 0x0F:
    case 0x4700:
    case 0x4B00:
    case 0x4D00:
    case 0x4F00: *offered = 0; return 0;
    default: break;
    }
    // Any other key but a character the box takes leaves the text and its offer as they are.
    if ((key & ~0xFF) != 0 || !IsNameCharacter(key & 0xFF)) return 0;
    text[0] = '\0';
    *caret = 0;
    *offered = 0;
    return 0;
}
