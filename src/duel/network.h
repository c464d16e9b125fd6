// The entry points of a two-machine duel and of an older graphics-page library. Neither exists in this
// program: the two-machine flag (bit value 2 of g_duel_network_flags) is never set, every send and wait does
// nothing and the page entry points answer fixed values. The engine keeps calling them where a two-machine
// duel would exchange a value, so that the single-machine behaviour stays exactly the one of the other
// parts; a few routines still produce output (the card-list packet reader and the packet trace).
#pragma once

#include <cstddef>
#include <cstdint>

// Packet types: the index into g_network_packet_type_names.
constexpr int NETWORK_PACKET_TYPES = 20;
constexpr int NETWORK_PACKET_NAME_BYTES = 20;
extern const char g_network_packet_type_names[NETWORK_PACKET_TYPES][NETWORK_PACKET_NAME_BYTES];

// A received mana pool: a code word and the pool's eight amounts.
struct XPoolNetworkPacket {
    int32_t code;
    int32_t pool[8];
};
extern XPoolNetworkPacket g_xpool_network_packet;

// The last card-list packet read: byte 0 type, bytes 2-3 number, bytes 4-5 card count (at most 500), then
// count 16-bit entries.
constexpr int CARD_LIST_PACKET_MAX_CARDS = 500;
constexpr int CARD_LIST_PACKET_HEADER_BYTES = 6;
extern int g_card_list_packet_type;
extern int g_card_list_packet_number;
extern int g_card_list_packet_card_count;
extern int16_t g_card_list_packet_cards[CARD_LIST_PACKET_MAX_CARDS];
extern int g_next_expected_network_packet_number;

// ---- inert entry points --------------------------------------------------------------------------------------------
void* TENTATIVE_send_network_result(int player, int code);
// The caller then reads the unchanged g_network_result_packet.
void* TENTATIVE_wait_for_network_result(int player, int code);
void AddCardToCLPacket(int internal_card_id);
// -1: an empty list.
int GetCardFromCLPacket(int index);
void send_battlefield_status_packet(int player);
void receive_battlefield_status_packet(int player);
// The trace lines of the two-machine mode are formatted by their callers and dropped here.
void append_to_trace_txt(const char* text);
int ReportUnexpectedNetworkPacketType();
void legacy_clear_graphics_page_stub();
int legacy_blit_graphics_rect_stub();
int legacy_load_pcx_into_page_stub();
int legacy_load_pcx_into_page_no_palette_stub();

// ---- routines that still act -----------------------------------------------------------------------------------------
// Plays duel sound 4 twice and shows the "Multiplayer duel error" message box; answers the box's answer.
int report_unexpected_network_packet_number(int expected, int received);
// Reads a card-list packet of length bytes: 1, or 0 when the packet is shorter than its header and its
// entries, or holds more than 500 cards. A packet number other than the expected one is reported and then
// accepted.
int read_card_list_packet(int player, int packet_type, const uint8_t* packet, size_t length);
// Appends the packet to "Trace.txt" (nothing during the computer's simulation or when the file cannot be
// opened).
void trace_network_packet(const uint8_t* packet, size_t length);
// The computer's hand gets the card of the received packet (its value); 1.
int apply_cheat_card_packet();
// The received pool becomes the computer's floating mana; 1.
int apply_xpool_packet_to_active_player();
