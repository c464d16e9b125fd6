// The text a typed box opens with: the adventure's name entry offers the last name (a default one at first) and the
// save menu a slot's old description. Such a text is offered whole, as a selection: the first character typed
// replaces it, Backspace or Delete clears it, and a key that moves the caret keeps it and ends the offer. A key the
// box does not take (a refused character, Insert) leaves the offer standing; Enter and Escape are the box's own.
#pragma once

#include <cstdint>

// A box opening on text: the caret at its end, the text offered when there is any.
void OfferText(const char* text, int32_t* caret, int32_t* offered);
// One key of the adventure's key codes against the offer (offered 1 while the text is still offered). Answers 1 when
// the key was spent here (the text cleared), 0 when the box goes on to apply it as to any text; a typed character
// the box takes finds the text emptied and the caret at 0.
int ApplyOfferedTextKey(char* text, int key, int32_t* caret, int32_t* offered);
