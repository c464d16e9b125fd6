// What the game does as it is played for real, told to whoever listens (the headless tool's transcript, tests):
// each card cast, each ability used, each card that leaves play, each card drawn and each attack a cost called
// off, as it happens. The computer's simulated
// trials are never told. Without an observer nothing is told and nothing is kept.
#pragma once

enum class DuelPlay {
    Cast,         // a spell paid for and on the stack (a land played is cast as well)
    Activated,    // an ability used
    ManaPaid,     // a mana source used to pay a cost
    UpkeepPaid,   // an upkeep cost paid through the card's own entry
    UntapPaid,    // an untap cost paid
    LeftPlay,     // a card leaves play, or a spell leaves the stack without resolving
    Drew,         // a card drawn into its player's hand (told once it is there)
    AttackCalledOff,  // a creature's attack called off by an attack cost it could not or would not pay
};

struct DuelPlayEvent {
    DuelPlay kind;
    int player;      // the card's controller
    int card;        // its slot
    int row;         // its internal card id
    int kill_mode;   // LeftPlay: 1 and 2 destroyed, 3 sacrificed, 4 removed from the game
    bool moved;      // LeftPlay: the card left its slot without a trace, for another (a change of control)
    bool from_stack; // LeftPlay: a spell that had not resolved
};

using DuelPlayObserver = void (*)(void* context, const DuelPlayEvent& event);
// Installs the observer (null removes it).
void duel_set_play_observer(DuelPlayObserver observer, void* context);
// The engine's report; nothing while the computer simulates or without an observer. The card is named by the
// row it has now, or by the row given (a spell that took another row as it was cast is named as it was cast).
void duel_note_play(DuelPlay kind, int player, int card, int row = -1);
