// The duel's records and the bit meanings the engine and the card behaviours share. Every record here is
// copied whole (the duel screen's displayed copy, the computer opponent's snapshots) or stored raw in saved
// games, so its layout is a stored format: sizes and offsets are pinned below and must never move.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "data/carddata.h"

constexpr int DUEL_PLAYERS = 2;
constexpr int DUEL_INSTANCE_SLOTS = 151;     // per player; slot 150 is never handed out
constexpr int DUEL_USABLE_SLOTS = 150;       // slots 0-149
constexpr int DUEL_ZONE_ENTRIES = 500;       // library, graveyard and exile lists
constexpr int DUEL_ANTE_ENTRIES = 16;
constexpr int DUEL_DECK_LIST_PAIRS = 200;    // {card id, count} pairs of a deck list
constexpr int DUEL_TARGET_PAIRS = 20;
constexpr int DUEL_TIMESTAMP_ENTRIES = 500;
constexpr int DUEL_CONTEXT_LEVELS = 32;
constexpr int DUEL_STACK_ENTRIES = 32;
constexpr int DUEL_SUMMARY_ENTRIES = 24;

// Colour indexes (pools, charges, choices). Card rows, instance colour bytes and mana colour bytes hold
// bits, 1 << index; never mix the two.
constexpr int COLOR_COLORLESS = 0;
constexpr int COLOR_BLACK = 1;
constexpr int COLOR_BLUE = 2;
constexpr int COLOR_GREEN = 3;
constexpr int COLOR_RED = 4;
constexpr int COLOR_WHITE = 5;
constexpr int COLOR_ARTIFACT = 6;   // colourless mana that only artifacts may spend
constexpr int COLOR_ANY = 7;        // pool total; "any colour" in has_mana
constexpr int MANA_POOL_SLOTS = 8;

// A mana pool by colour index; [7] is the total of [0..6].
typedef int32_t ManaPool[MANA_POOL_SLOTS];
// A zone list of internal card ids, ended by the first -1; every entry after it is -1 too.
typedef int32_t ZoneList[DUEL_ZONE_ENTRIES];

struct CardTargetPair {
    int32_t player;
    int32_t card;   // -1: the player itself
};

// One card of one player in a duel (hand, stack, play, or an effect/damage/proxy pseudo-card). The player
// index of the table holding it is its controller; the owner is state bit STATE_OWNER_IS_PLAYER1.
struct CardInstance {
    int32_t counters;               // 0: low byte = counters; 255 = takes no counters
    int32_t attached_to_card;       // 4: slot of the card this one is attached to or aimed at, -1 none
    uint32_t state;                 // 8: STATE_* bits
    uint8_t source_player;          // 12: player of the source card, 255 none
    uint8_t pad_13;
    int16_t toughness;              // 14: current toughness as last computed
    int16_t damage;                 // 16: damage marked on the card
    int16_t power_bonus;            // 18
    int32_t pending_trigger_code;   // 20: trigger under which a pending action waits (214: dying)
    uint32_t flags;                 // 24: FLAG_* bits; bits the engine does not name belong to behaviours
    int16_t toughness_bonus;        // 28
    uint8_t color;                  // 30: current colour bits (damage cards add 0x40 for an artifact source)
    uint8_t color_destroy_mask;     // 31: colours this card destroys in combat; 0x80 walls too
    int32_t scratch;                // 32: free for the behaviour function
    uint8_t combat_link;            // 36: blocker -> attacker it blocks; banded attacker -> leader; 255 none
    uint8_t pad_37[3];
    uint32_t abilities;             // 40: ability bits as last computed + ABILITY_MARK_* recompute marks
    int8_t untap_cost[7];           // 44: by colour index 0-6
    uint8_t pad_51;
    int16_t power;                  // 52: current power as last computed
    uint8_t target_count;           // 54
    int8_t adjustment;              // 55: damage card: signed amount added when trample is worked out
    int32_t amount;                 // 56: damage of a damage card; otherwise free for the behaviour
    int32_t base_internal_card_id;  // 60: what the instance was created as; graveyard and exile get this
    uint8_t color_word_map[6];      // 64: [c] = colour index replacing colour c in the text, 0 unchanged
    uint8_t plus_one_counters[2];   // 70: +1/+1 counters of two kinds; the bonus that goes with them is the giver's
    int32_t source_card;            // 72: slot of the source card, -1 none
    int32_t scratch2;               // 76: free for the behaviour; damage card: its source's row type byte
    uint8_t attached_to_player;     // 80: 255 none
    uint8_t pad_81[3];
    int32_t timestamp_index;        // 84: the card's entry in the dispatch order list, -1 none
    uint8_t mana_color;             // 88: colours of mana a source makes; dual land: its land types (1 << t)
    uint8_t pad_89[3];
    uint32_t cost_flags;            // 92: COST_* bits
    int32_t attack_rating;          // 96
    uint32_t display_id;            // 100: art version << 16 | card id drawn for the instance
    uint8_t kill_mode;              // 104: pending death mode, 0 none
    uint8_t pad_105[3];
    int32_t internal_card_id;       // 108: current card-table row; -1 = free slot
    int32_t available_actions;      // 112: code of the last battlefield reassessment
    CardTargetPair targets[DUEL_TARGET_PAIRS];  // 116: a stack proxy's 20th pair names its source
    uint8_t land_word_map[6];       // 276: [t] = land type replacing land type t in the text, 0 unchanged
    uint8_t pad_282[2];
    uint32_t untap_status;          // 284: 0x1 can untap, 0x2 will untap
    int32_t copy_identity;          // 288: the row a copy creature answers the identity query with, 0 none
    int8_t upkeep_cost[7];          // 292: by colour index 0-6
    uint8_t pad_299;
};
static_assert(std::endian::native == std::endian::little, "instances are stored as they lie in memory");
static_assert(std::is_trivially_copyable_v<CardInstance> && std::is_standard_layout_v<CardInstance>);
static_assert(sizeof(CardInstance) == 300);
static_assert(offsetof(CardInstance, attached_to_card) == 4);
static_assert(offsetof(CardInstance, state) == 8);
static_assert(offsetof(CardInstance, source_player) == 12);
static_assert(offsetof(CardInstance, toughness) == 14);
static_assert(offsetof(CardInstance, damage) == 16);
static_assert(offsetof(CardInstance, power_bonus) == 18);
static_assert(offsetof(CardInstance, pending_trigger_code) == 20);
static_assert(offsetof(CardInstance, flags) == 24);
static_assert(offsetof(CardInstance, toughness_bonus) == 28);
static_assert(offsetof(CardInstance, color) == 30);
static_assert(offsetof(CardInstance, color_destroy_mask) == 31);
static_assert(offsetof(CardInstance, scratch) == 32);
static_assert(offsetof(CardInstance, combat_link) == 36);
static_assert(offsetof(CardInstance, abilities) == 40);
static_assert(offsetof(CardInstance, untap_cost) == 44);
static_assert(offsetof(CardInstance, power) == 52);
static_assert(offsetof(CardInstance, target_count) == 54);
static_assert(offsetof(CardInstance, adjustment) == 55);
static_assert(offsetof(CardInstance, amount) == 56);
static_assert(offsetof(CardInstance, base_internal_card_id) == 60);
static_assert(offsetof(CardInstance, color_word_map) == 64);
static_assert(offsetof(CardInstance, source_card) == 72);
static_assert(offsetof(CardInstance, scratch2) == 76);
static_assert(offsetof(CardInstance, attached_to_player) == 80);
static_assert(offsetof(CardInstance, timestamp_index) == 84);
static_assert(offsetof(CardInstance, mana_color) == 88);
static_assert(offsetof(CardInstance, cost_flags) == 92);
static_assert(offsetof(CardInstance, attack_rating) == 96);
static_assert(offsetof(CardInstance, display_id) == 100);
static_assert(offsetof(CardInstance, kill_mode) == 104);
static_assert(offsetof(CardInstance, internal_card_id) == 108);
static_assert(offsetof(CardInstance, available_actions) == 112);
static_assert(offsetof(CardInstance, targets) == 116);
static_assert(offsetof(CardInstance, land_word_map) == 276);
static_assert(offsetof(CardInstance, untap_status) == 284);
static_assert(offsetof(CardInstance, plus_one_counters) == 70);
static_assert(offsetof(CardInstance, copy_identity) == 288);
static_assert(offsetof(CardInstance, upkeep_cost) == 292);
static_assert(sizeof(CardInstance[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS]) == 90600, "save item size");

// ---- state word ------------------------------------------------------------------------------------------------
constexpr uint32_t STATE_NEWLY_DRAWN = 0x1;
constexpr uint32_t STATE_IN_PLAY = 0x2;
constexpr uint32_t STATE_ATTACKING = 0x4;
constexpr uint32_t STATE_BLOCKING = 0x8;
constexpr uint32_t STATE_TAPPED = 0x10;
constexpr uint32_t STATE_ON_STACK = 0x20;
constexpr uint32_t STATE_HAS_ATTACKED = 0x40;
constexpr uint32_t STATE_CAST = 0x80;
constexpr uint32_t STATE_ACTED_IN_TRIGGER = 0x100;
constexpr uint32_t STATE_BLOCKED = 0x200;
constexpr uint32_t STATE_RESOLVED_IN_MAIN = 0x400;
constexpr uint32_t STATE_ACTION_SCANNED = 0x800;
constexpr uint32_t STATE_OWNER_IS_PLAYER1 = 0x1000;
constexpr uint32_t STATE_ATTACKS_WITHOUT_TAPPING = 0x2000;
constexpr uint32_t STATE_MUST_ATTACK = 0x8000;
constexpr uint32_t STATE_SUMMONING_SICK = 0x10000;
constexpr uint32_t STATE_SUMMONING_SICK2 = 0x20000;
constexpr uint32_t STATE_HELD_FROM_AUTOPAY = 0x40000;
constexpr uint32_t STATE_UNTARGETABLE = 0x100000;
constexpr uint32_t STATE_CHOSEN_MARK = 0x200000;
constexpr uint32_t STATE_CAST_BY_PLAYER1 = 0x400000;
constexpr uint32_t STATE_PHASED_OUT = 0x800000;
constexpr uint32_t STATE_MAY_ATTACK = 0x1000000;
constexpr uint32_t STATE_MAY_BLOCK = 0x2000000;

// ---- flag word --------------------------------------------------------------------------------------------------
constexpr uint32_t FLAG_LAND_WORDS_CHANGED = 0x02;
constexpr uint32_t FLAG_COLOR_WORDS_CHANGED = 0x04;
constexpr uint32_t FLAG_LEAVE_WITHOUT_TRACE = 0x08;
constexpr uint32_t FLAG_NO_GRAVEYARD = 0x10;
constexpr uint32_t FLAG_ANIMATED = 0x40;
constexpr uint32_t FLAG_DYING = 0x80;
constexpr uint32_t FLAG_WALL_MAY_ATTACK = 0x800;
constexpr uint32_t FLAG_POWER_DOUBLED = 0x4000;
constexpr uint32_t FLAG_MAY_NOT_ATTACK = 0x8000;
// An effect card the duel screen leaves out unless the player asks to see such cards.
constexpr uint32_t FLAG_HIDDEN_EFFECT = 0x10000;
constexpr uint32_t FLAG_SPLIT_HIGHLIGHT = 0x20000;
constexpr uint32_t FLAG_COMBAT_DAMAGE = 0x40000;
constexpr uint32_t FLAG_TRAMPLE_DAMAGE = 0x80000;
constexpr uint32_t FLAG_FIRST_STRIKE_DAMAGE = 0x100000;
constexpr uint32_t FLAG_HOLDS_CONTROL = 0x1000000;
constexpr uint32_t FLAG_SURVIVES_ZERO_TOUGHNESS = 0x4000000;
constexpr uint32_t FLAG_MULTIBLOCKER = 0x8000000;

// ---- ability word -----------------------------------------------------------------------------------------------
constexpr uint32_t ABILITY_LANDWALK_MASK = 0x1f;   // 1 << (land type - 1)
constexpr uint32_t ABILITY_FLYING = 0x20;
constexpr uint32_t ABILITY_BANDING = 0x40;
constexpr uint32_t ABILITY_TRAMPLE = 0x80;
constexpr uint32_t ABILITY_FIRST_STRIKE = 0x100;
constexpr uint32_t ABILITY_REGENERATION = 0x200;
constexpr uint32_t ABILITY_REACH = 0x400;          // may block flying creatures
constexpr uint32_t ABILITY_PROTECTION_BLACK = 0x800;  // 0x800 << (colour index - 1)
constexpr uint32_t ABILITY_PROTECTION_ARTIFACTS = 0x10000;
constexpr uint32_t ABILITY_PROTECTION_MASK = 0x1ff800;
constexpr uint32_t ABILITY_REWRITTEN_MASK = 0x1ff81f;  // landwalks and protections, rewritten by word changes
constexpr uint32_t ABILITY_MARK_IDENTITY = 0x1000000;
constexpr uint32_t ABILITY_MARK_TOUGHNESS = 0x2000000;
constexpr uint32_t ABILITY_MARK_POWER = 0x4000000;
constexpr uint32_t ABILITY_MARK_ABILITIES = 0x8000000;
constexpr uint32_t ABILITY_MARKS_ALL = 0xF000000;

// ---- cost flags -------------------------------------------------------------------------------------------------
constexpr uint32_t COST_UPKEEP_DUE = 0x1;
constexpr uint32_t COST_UPKEEP_KILLS = 0x2;
constexpr uint32_t COST_UPKEEP_HANDLED = 0x4;
constexpr uint32_t COST_UPKEEP_ON_STACK = 0x8;
constexpr uint32_t COST_UNTAP_DUE = 0x10;
constexpr uint32_t COST_UNTAP_ON_RESOLVE = 0x40;
constexpr uint32_t COST_UNTAP_PAID = 0x80;
constexpr uint32_t COST_UPKEEP_FORCED = 0x100;
constexpr uint32_t COST_UPKEEP_PAID = 0x200;

// ---- card table row flags the engine reads ----------------------------------------------------------------------
constexpr uint32_t ROW_FLAG_ACTIVATED_INSTANT = 0x1;
constexpr uint32_t ROW_FLAG_ACTIVATED_INTERRUPT = 0x2;
constexpr uint32_t ROW_FLAG_DAMAGE_PREVENTION = 0x4;
constexpr uint32_t ROW_FLAG_PUMP_POWER = 0x8;
constexpr uint32_t ROW_FLAG_PUMP_TOUGHNESS = 0x10;
constexpr uint32_t ROW_FLAG_BATTLEFIELD_RULES = 0x1ffc0000;

// ---- g_land_can_be_played (turn-state bits) ---------------------------------------------------------------------
constexpr int TURN_LAND_PLAYED = 0x1;
constexpr int TURN_DAMAGE_PENDING = 0x2;
constexpr int TURN_PREVENTION_WINDOW = 0x4;
constexpr int TURN_COMBAT_DAMAGE_DEALT = 0x8;
constexpr int TURN_CASTING_WINDOW = 0x20;
constexpr int TURN_REGENERATION_WINDOW = 0x200;
constexpr int TURN_RESTRICTED_WINDOW = 0x224;
constexpr int TURN_FREE_COPY = 0x400;
constexpr int TURN_SKIP_NEXT = 0x8000;
constexpr int TURN_IDENTITY_REPLACED = 0x10000;
constexpr int TURN_IDENTITY_SECOND_PASS = 0x20000;

// ---- g_battlefield_extra_ability_flags --------------------------------------------------------------------------
constexpr int BATTLEFIELD_EFFECT_KILLED = 0x1;
constexpr int BATTLEFIELD_PHASE_END_TRIGGERS = 0x2;
constexpr int BATTLEFIELD_MULTIBLOCK = 0x4;
constexpr int BATTLEFIELD_PREVENTION_END_TRIGGER = 0x40000;
constexpr int BATTLEFIELD_ATTACKER_TRIGGER = 0x80000;
constexpr int BATTLEFIELD_BLOCKER_TRIGGER = 0x100000;
constexpr int BATTLEFIELD_LIFE_GAIN_TRIGGER = 0x200000;
constexpr int BATTLEFIELD_ATTACK_COST_TRIGGER = 0x400000;
constexpr int BATTLEFIELD_BLOCK_COST_TRIGGER = 0x800000;
constexpr int BATTLEFIELD_BEFORE_ATTACK_EVENT = 0x1000000;
constexpr int BATTLEFIELD_BEFORE_ATTACK_EVENT2 = 0x2000000;
constexpr int BATTLEFIELD_ATTACKS_RESTRICTED = 0x4000000;
constexpr int BATTLEFIELD_SECOND_MANA_PASS = 0x8000000;
constexpr int BATTLEFIELD_CONTROL_CHANGE_EVENT = 0x10000000;

// ---- event codes ------------------------------------------------------------------------------------------------
constexpr int EVENT_UNTAP_COST_PAID = 1;
constexpr int EVENT_UPKEEP_COST_PAID = 4;
constexpr int EVENT_DRAW_COUNT = 10;
constexpr int EVENT_ATTACKERS_DECLARED = 21;
constexpr int EVENT_BLOCKERS_DECLARED = 26;
constexpr int EVENT_HAND_LIMIT = 31;
constexpr int EVENT_DAMAGE_PENDING = 33;
constexpr int EVENT_END_OF_TURN = 34;
constexpr int EVENT_PREVENTION_CLOSED = 37;
constexpr int EVENT_POWER = 50;
constexpr int EVENT_TOUGHNESS = 51;
constexpr int EVENT_ABILITIES = 52;
constexpr int EVENT_IDENTITY = 60;
constexpr int EVENT_START_OF_TURN = 106;
constexpr int EVENT_CAST = 108;
constexpr int EVENT_ACTIVATE = 109;
constexpr int EVENT_DEAL_DAMAGE = 110;
constexpr int EVENT_RESOLVE = 113;
constexpr int EVENT_RESOLVE_ABILITY = 114;
constexpr int EVENT_CAN_ACTIVATE = 115;
constexpr int EVENT_CAN_CAST = 116;
constexpr int EVENT_LEAVES_PLAY = 119;
constexpr int EVENT_MAY_BLOCK = 120;
constexpr int EVENT_MAY_ATTACK = 121;
constexpr int EVENT_WANTS_TO_ACT = 125;
constexpr int EVENT_ACT_NOW = 126;
constexpr int EVENT_DECLARE_MANA = 127;
constexpr int EVENT_BEFORE_ACTIVATION = 128;
constexpr int EVENT_TAPPED = 129;
constexpr int EVENT_ABOUT_TO_UNTAP = 130;
constexpr int EVENT_UNTAPPED = 131;
constexpr int EVENT_DECLARE_UNTAP_COST = 132;
constexpr int EVENT_DECLARE_UPKEEP_COST = 133;
constexpr int EVENT_UPKEEP_NOT_PAID = 134;
constexpr int EVENT_MAY_PAY_UNTAP_COST = 136;
constexpr int EVENT_DISCARDED = 141;
constexpr int EVENT_PREVENTION_WINDOW = 142;
constexpr int EVENT_SPEND_BEFORE_BURN = 143;
constexpr int EVENT_RESTORE_RECORDED_TARGET = 144;
constexpr int EVENT_ACTIVATED_WITHOUT_TAP = 145;
constexpr int EVENT_SECOND_MANA_PASS = 147;
constexpr int EVENT_CONTROL_CHANGED = 148;
constexpr int EVENT_SIMULATED_TURN_END = 199;

// ---- trigger codes ----------------------------------------------------------------------------------------------
constexpr int TRIGGER_FIRST = 200;   // values below make the trigger queries answer 0
constexpr int TRIGGER_UPKEEP_BEGINS = 201;
constexpr int TRIGGER_UPKEEP_ENDS = 203;
constexpr int TRIGGER_COMBAT_ENDS = 204;
constexpr int TRIGGER_TURN_ENDS = 205;
constexpr int TRIGGER_DRAW_STEP = 206;
constexpr int TRIGGER_DRAW_CARD = 207;
constexpr int TRIGGER_ABILITY_RESOLVED = 210;
constexpr int TRIGGER_SPELL_CAST = 211;
constexpr int TRIGGER_LEAVES_PLAY = 212;
constexpr int TRIGGER_TO_GRAVEYARD = 213;
constexpr int TRIGGER_GRAVEYARD_ORDER = 214;
constexpr int TRIGGER_DAMAGE_DEALT = 215;
constexpr int TRIGGER_COMES_INTO_PLAY = 219;
constexpr int TRIGGER_BLOCKER_SELECTED = 223;
constexpr int TRIGGER_LIFE_GAINED = 224;
constexpr int TRIGGER_PREVENTION_ENDS = 225;

// ---- kill modes -------------------------------------------------------------------------------------------------
constexpr int KILL_DESTROY = 1;
constexpr int KILL_RULE = 2;
constexpr int KILL_SACRIFICE = 3;
constexpr int KILL_REMOVE = 4;

// ---- available-action codes -------------------------------------------------------------------------------------
constexpr int ACTION_NOTHING = 0;
constexpr int ACTION_ATTENTION = 2;
constexpr int ACTION_CAST = 4;
constexpr int ACTION_ACTIVATE = 8;
constexpr int ACTION_ATTACK = 16;
constexpr int ACTION_BLOCK = 32;

// The callbacks of the engine's walks over the cards in play.
// A visitor gets the calling card and the visited card; a nonzero answer stops the walk.
typedef int (*CardVisitorFunction)(int player, int card, int visited_player, int visited_card,
                                   int visited_internal_card_id);
// A callback gets the visited card; its answer is ignored.
typedef int (*CardCallbackFunction)(int player, int card, int internal_card_id);
