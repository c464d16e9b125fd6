// The inert two-machine layer: what its entry points answer, the card-list packet reader and the packet trace.
#include "duel/network.h"
#include "scripted_cards.h"
#include "support/test_support.h"
#include "win32/file_io.h"

namespace duelfx {
namespace {

// Checks the networking entry points of the duel in a program that sends nothing: fixed answers,
// the reader of card-list packets, the packet trace, and the routines that hand a received card or
// mana pool to player 1. Packets are built by hand as bytes or written straight into the global
// packet structs, and results are read back from globals. The fixture sets the next expected
// packet number to 4 before each test, and a recording screen collects the sounds that a wrong
// number causes.
class NetworkTest : public StackDuelTest {
protected:
    RecordingScreen screen;
    void SetUp() override
    {
        StackDuelTest::SetUp();
        screen.install();
        g_next_expected_network_packet_number = 4;
    }
};

// Builds a six-byte header (type, zero, number, count) and then two bytes per card, low byte
// first, so card 1000 becomes 0xe8 0x03. A stated_count of zero or more replaces the real count in
// the header only, which lets a test claim cards that the packet does not hold.
std::vector<uint8_t> card_list_packet(int type, int number, const std::vector<int>& cards, int stated_count = -1)
{
    const int count = stated_count >= 0 ? stated_count : static_cast<int>(cards.size());
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(type), 0, static_cast<uint8_t>(number & 0xff),
                                  static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(count & 0xff),
                                  static_cast<uint8_t>(count >> 8)};
    for (int card_id : cards) {
        bytes.push_back(static_cast<uint8_t>(card_id & 0xff));
        bytes.push_back(static_cast<uint8_t>((card_id >> 8) & 0xff));
    }
    return bytes;
}

TEST_F(NetworkTest, TheInertEntryPointsGiveTheirFixedAnswers)
{
    // Filled with known values so that the checks below can show that both calls leave the packet
    // untouched.
    g_network_result_packet = {5, 77};
    EXPECT_EQ(TENTATIVE_send_network_result(0, 1), nullptr);
    EXPECT_EQ(TENTATIVE_wait_for_network_result(1, 5), nullptr);
    EXPECT_EQ(g_network_result_packet.code, 5);
    EXPECT_EQ(g_network_result_packet.value, 77);
    AddCardToCLPacket(12);
    EXPECT_EQ(GetCardFromCLPacket(0), -1);
    EXPECT_EQ(ReportUnexpectedNetworkPacketType(), 0);
    EXPECT_EQ(legacy_blit_graphics_rect_stub(), 0);
    EXPECT_EQ(legacy_load_pcx_into_page_stub(), 1);
    EXPECT_EQ(legacy_load_pcx_into_page_no_palette_stub(), 1);
    EXPECT_STREQ(g_network_packet_type_names[5], "PLAYORDRAW");
    EXPECT_STREQ(g_network_packet_type_names[19], "PHASESTOPPER");
}

TEST_F(NetworkTest, ACardListPacketIsReadWithItsTypeNumberAndCards)
{
    const std::vector<uint8_t> packet = card_list_packet(3, 4, {239, 126, 1000});
    EXPECT_EQ(read_card_list_packet(0, 3, packet.data(), packet.size()), 1);
    EXPECT_EQ(g_card_list_packet_type, 3);
    EXPECT_EQ(g_card_list_packet_number, 4);
    EXPECT_EQ(g_card_list_packet_card_count, 3);
    EXPECT_EQ(g_card_list_packet_cards[2], 1000);
    EXPECT_EQ(g_next_expected_network_packet_number, 5);
    EXPECT_TRUE(screen.sounds.empty());
}

TEST_F(NetworkTest, AnUnexpectedPacketNumberIsReportedAndThenAccepted)
{
    // Number 9 arrives where 4 is expected. The cards are still taken, and the expected number
    // steps from 4 to 5 instead of jumping to 10.
    const std::vector<uint8_t> packet = card_list_packet(2, 9, {239});
    EXPECT_EQ(read_card_list_packet(1, 2, packet.data(), packet.size()), 1);
    EXPECT_EQ(screen.sounds, (std::vector<int>{4, 4}));
    EXPECT_EQ(g_card_list_packet_card_count, 1);
    EXPECT_EQ(g_next_expected_network_packet_number, 5);
}

TEST_F(NetworkTest, PacketsThatClaimTooManyCardsOrMoreThanTheyHoldAreRefused)
{
    const std::vector<uint8_t> huge = card_list_packet(4, 4, {}, 501);
    EXPECT_EQ(read_card_list_packet(0, 4, huge.data(), huge.size()), 0);
    // States three cards, which need 12 bytes with the header, but holds two and so has only 10.
    const std::vector<uint8_t> short_packet = card_list_packet(4, 5, {1, 2}, 3);
    EXPECT_EQ(read_card_list_packet(0, 4, short_packet.data(), short_packet.size()), 0);
    const uint8_t header_only[3] = {1, 0, 6};
    EXPECT_EQ(read_card_list_packet(0, 1, header_only, sizeof(header_only)), 0);
}

TEST_F(NetworkTest, TheTraceAppendsThePacketsTypeNumberAndSignedBytes)
{
    vtest::TempDir dir;
    vtest::ScopedChdir in_dir(dir.path());
    // After the four bytes of type and number come 1, 0xff and 12. The trace prints them as signed
    // numbers without separators, hence 1, -1, 12 as "1-112".
    const uint8_t packet[] = {7, 0, 3, 0, 1, 0xff, 12};
    trace_network_packet(packet, sizeof(packet));
    trace_network_packet(packet, sizeof(packet));
    const std::string one = "   packet type: 7\n   packet number: 3\n   1-112\n";
    EXPECT_EQ(dir.read("Trace.txt"), one + one);
    // While this state is nonzero the trace writes nothing, so the file must still hold just the
    // two earlier entries.
    g_duel_ai_mode_state = 1;
    trace_network_packet(packet, sizeof(packet));
    g_duel_ai_mode_state = 0;
    EXPECT_EQ(dir.read("Trace.txt"), one + one);
}

TEST_F(NetworkTest, TheReceivedCardAndPoolGoToTheComputer)
{
    const int row = define_creature(2, 2);
    g_network_result_packet = {18, row};
    EXPECT_EQ(apply_cheat_card_packet(), 1);
    EXPECT_EQ(card(1, 0).internal_card_id, row);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 1);
    // The amounts 2 and 3 stand at positions 3 and 7 and must arrive as player 1's green and
    // any-colour mana.
    g_xpool_network_packet = {17, {0, 1, 0, 2, 0, 0, 0, 3}};
    EXPECT_EQ(apply_xpool_packet_to_active_player(), 1);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_GREEN], 2);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 3);
}

}  // namespace
}  // namespace duelfx
