/*
 * Unpacks received card-list packets into globals, writes raw packets to a text trace, and copies
 * received results into player 1's hand and mana. The card-list reader checks the packet number
 * against a running counter, then fills the type, number, count and card globals that later code
 * reads. The two apply routines take no packet: they read g_network_result_packet and
 * g_xpool_network_packet, which must be filled before the call. The remaining functions are stubs
 * with fixed answers.
 */
#include "duel/network.h"

#include <cstdio>
#include <cstring>

#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "win32/file_io.h"
#include "win32/winbase_compat.h"

const char g_network_packet_type_names[NETWORK_PACKET_TYPES][NETWORK_PACKET_NAME_BYTES] = {
    "NULL",           "COINTOSS",     "ANTE",      "HAND",       "LIBRARY",     "PLAYORDRAW", "MULLIGAN",
    "DUELPARAMETERS", "GUESTRESPONSE", "STARTDUEL", "DUELRESULTS", "SAVEDGAME",  "PICKACARD",  "NEWFULLCARD",
    "QUESTION",       "QUESTIONMANA", "GRABMANA",  "XPOOL",      "CHEATCARD",   "PHASESTOPPER",
};

XPoolNetworkPacket g_xpool_network_packet = {};
int g_card_list_packet_type = 0;
int g_card_list_packet_number = 0;
int g_card_list_packet_card_count = 0;
int16_t g_card_list_packet_cards[CARD_LIST_PACKET_MAX_CARDS];
int g_next_expected_network_packet_number = 0;

namespace {

constexpr uint32_t MESSAGE_BOX_ERROR_ICON = 0x10;

int read_u16(const uint8_t* bytes)
{
    // Low byte first: 0x2C, 0x01 gives 44 + 256 = 300. The result is 0 to 65535, never negative.
    return bytes[0] | (bytes[1] << 8);
}

}  // namespace

void* TENTATIVE_send_network_result(int, int)
{
    return nullptr;
}

void* TENTATIVE_wait_for_network_result(int, int)
{
    return nullptr;
}

void AddCardToCLPacket(int) {}

int GetCardFromCLPacket(int)
{
    return -1;
}

void send_battlefield_status_packet(int) {}

void receive_battlefield_status_packet(int) {}

void append_to_trace_txt(const char*) {}

int ReportUnexpectedNetworkPacketType()
{
    return 0;
}

void legacy_clear_graphics_page_stub() {}

int legacy_blit_graphics_rect_stub()
{
    return 0;
}

int legacy_load_pcx_into_page_stub()
{
    return 1;
}

int legacy_load_pcx_into_page_no_palette_stub()
{
    return 1;
}

int report_unexpected_network_packet_number(int expected, int received)
{
    duel_screen()->play_sound_effect(4);
    duel_screen()->play_sound_effect(4);
    char text[128];
    std::snprintf(text, sizeof(text), "Was expecting packet number %d but got packet number %d !\n", expected,
                  received);
    return ValdrenneMessageBoxA(nullptr, text, "Multiplayer duel error", MESSAGE_BOX_ERROR_ICON);
}

int read_card_list_packet(int player, int, const uint8_t* packet, size_t length)
{
    // The header test comes before any read of bytes 0 to 5; a packet refused here leaves every
    // global and the expected number unchanged.
    if (packet == nullptr || length < CARD_LIST_PACKET_HEADER_BYTES) return 0;
    g_card_list_packet_type = packet[0];
    g_card_list_packet_number = read_u16(packet + 2);
    if (g_card_list_packet_number == g_next_expected_network_packet_number) {
        char line[160];
        // A type past the table borrows name 0 for the trace line, while the global keeps the raw
        // byte.
        const int type = g_card_list_packet_type < NETWORK_PACKET_TYPES ? g_card_list_packet_type : 0;
        std::snprintf(line, sizeof(line), "Player %d is receiving a %.19s packet. This is packet number %d.\n", player,
                      g_network_packet_type_names[type], g_card_list_packet_number);
        append_to_trace_txt(line);
    } else {
        report_unexpected_network_packet_number(g_next_expected_network_packet_number, g_card_list_packet_number);
    }
    // Counts packets read, whatever number arrived: expecting 5 and getting 7, the next expected
    // is 6. A packet refused below has already used up its number.
    ++g_next_expected_network_packet_number;
    const int count = read_u16(packet + 4);
    // A refusal from here on leaves the previous count and cards in place beside the new type and
    // number. A full list of 500 cards needs 6 + 1000 bytes.
    if (count > CARD_LIST_PACKET_MAX_CARDS) return 0;
    if (length < CARD_LIST_PACKET_HEADER_BYTES + 2 * static_cast<size_t>(count)) return 0;
    g_card_list_packet_card_count = count;
    // The cast restores the sign: an entry of 0xFFFF is stored as -1.
    for (int i = 0; i < count; ++i)
        g_card_list_packet_cards[i] = static_cast<int16_t>(read_u16(packet + CARD_LIST_PACKET_HEADER_BYTES + 2 * i));
    return 1;
}

void trace_network_packet(const uint8_t* packet, size_t length)
{
    // Three bytes are the least that make packet[2] readable.
    if (duel_in_simulation() || packet == nullptr || length < 3) return;
    FILE* file = valdrenne_fopen("Trace.txt", "at");
    if (file == nullptr) return;
    std::fprintf(file, "   packet type: %1d\n", packet[0]);
    std::fprintf(file, "   packet number: %1d\n", packet[2]);
    std::fputs("   ", file);
    // Bytes print as signed and without separators, so 1, 255 appears as "1-1".
    for (size_t i = 4; i < length; ++i) std::fprintf(file, "%1d", static_cast<int8_t>(packet[i]));
    std::fputc('\n', file);
    valdrenne_fclose(file);
}

int apply_cheat_card_packet()
{
    add_card_to_hand(1, g_network_result_packet.value);
    ++g_duel_summary[SUMMARY_HAND + 1];
    return 1;
}

int apply_xpool_packet_to_active_player()
{
    // Replaces the pool rather than adding to it; MANA_POOL_SLOTS must not exceed the packet's
    // eight amounts.
    for (int k = 0; k < MANA_POOL_SLOTS; ++k) g_raw_mana_available[1][k] = g_xpool_network_packet.pool[k];
    if (!duel_in_simulation()) duel_screen()->notify_mana_pools_changed();
    return 1;
}
