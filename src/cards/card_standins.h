// Routines of other behaviour files that the rows built so far call. Until those files exist, the
// definitions in card_standins.cpp do the least the callers need, as each comment says; they are weak
// symbols, so that the real definition replaces them without a clash. Whoever builds one defines it in its
// own file, deletes it here and in card_standins.cpp, and has the callers include its own header.
#pragma once

// A delayed damage effect (row 677) has just dealt its damage through a Damage card: it makes its next
// copy aimed at the player stored in the effect. Stand-in: makes nothing (no card of the catalogue built so
// far creates row 677).
int create_damage_effect_copy_for_target_player(int player, int card);
