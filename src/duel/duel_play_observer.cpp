/*
 * Holds a single observer with its context and passes it each reported play as an event built on
 * the spot, within the caller's own call.
 */
#include "duel/duel_play_observer.h"

#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"

namespace {

DuelPlayObserver g_play_observer = nullptr;
void* g_play_observer_context = nullptr;

}  // namespace

void duel_set_play_observer(DuelPlayObserver observer, void* context)
{
    g_play_observer = observer;
    g_play_observer_context = context;
}

void duel_note_play(DuelPlay kind, int player, int card, int row)
{
    if (g_play_observer == nullptr || duel_in_simulation() || !duel_valid_card(player, card)) return;
    const CardInstance& instance = global_card_instances[player][card];
    DuelPlayEvent event{kind, player, card, row != -1 ? row : instance.internal_card_id, 0, false, false};
    // These fields are read from the instance as it stands, so a departure must be reported before
    // the slot's kill mode, flags and state are cleared.
    if (kind == DuelPlay::LeftPlay) {
        event.kill_mode = instance.kill_mode;
        event.moved = (instance.flags & FLAG_LEAVE_WITHOUT_TRACE) != 0;
        event.from_stack = (instance.state & STATE_ON_STACK) != 0 && !(instance.state & STATE_IN_PLAY);
    }
    g_play_observer(g_play_observer_context, event);
}
