// The test a card must pass to be offered in the library (the list box and the card strip).
#pragma once

// True when the card may be listed: its record exists and is not named "Blank", and, in visits on a pool
// (run flags 0x01, 0x20 or 0x40), a pool row of it lies in the library (with no pool rows every card fails).
// The filter bar's own choices (colours, sets, types, costs, rarities, abilities) join this test with the filter
// bar's settings.
int check_filters(int card_id);
