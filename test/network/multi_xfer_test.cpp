// The file transfer and the pilot data that travels with it, against fake
// peers on reliable loopback connections: this machine's packets are read
// where the peer receives them, and the peer's packets are handed to the
// transfer's handler with the peer's socket.
#include "network/multi_data.h"
#include "network/multi_ingame_services.h"
#include "network/multi_packet.h"
#include "network/multi_players.h"
#include "network/multi_xfer.h"
#include "network/vlnet2.h"

#include "net_game.h"

#include "cfile/cfile.h"
#include "io/timer.h"
#include "playerman/player.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace net_game_testing;

// Low byte first, whatever the byte order of the machine: 1000 is 0x03E8 and becomes E8 03.
std::string u16(unsigned value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// The same order over four bytes, so 1000 becomes E8 03 00 00.
std::string u32(unsigned value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// The casts matter where char is signed. A length of 474 is 0x01DA, and its low byte 0xDA would
// otherwise widen to a negative number and spoil the result. The caller must make sure that two
// bytes exist at the offset.
unsigned u16_at(const std::string& bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// PKT_FILE_XFER packets as a peer sends them.
std::string xfer_code(int code, unsigned sig)
{
    // Each transfer packet opens with these four bytes: packet type, code and the signature. The
    // tests compare that prefix when the rest varies.
    return std::string(1, '\xD7') + static_cast<char>(code) + u16(sig);
}
std::string xfer_header(unsigned sig, const std::string& name, int size, unsigned checksum)
{
    // After the common prefix come one byte of name length, the name without a terminator, the
    // size in four bytes and the checksum in two. For "good.pcx" that is 4 + 1 + 8 + 4 + 2 = 19
    // bytes.
    return xfer_code(MULTI_XFER_CODE_HEADER, sig) + static_cast<char>(name.size()) + name + u32(size) + u16(checksum);
}
std::string xfer_data(unsigned sig, const std::string& bytes)
{
    // The length takes two bytes, so the file's bytes begin at offset 6.
    return xfer_code(MULTI_XFER_CODE_DATA, sig) + u16(static_cast<unsigned>(bytes.size())) + bytes;
}

// Distinct bytes, so that a chunk out of place shows.
std::string pattern(int size)
{
    std::string bytes;
    for (int i = 0; i < size; ++i) {
        // Steps of 7 run through all 256 byte values before repeating, and i / 256 shifts each
        // further run by one: byte 0 is 0, while byte 256 is 1. A swapped or repeated chunk
        // therefore changes the contents.
        bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    }
    return bytes;
}

// The file layer's 16-bit checksum, which sums in blocks of 512 bytes.
ushort checksum_of(const std::string& bytes)
{
    ushort sum = 0;
    // The sum so far is carried from block to block, so 1000 bytes take two updates, of 512 and
    // then 488. Empty input takes none and gives 0.
    for (std::size_t at = 0; at < bytes.size(); at += 512) {
        const std::string block = bytes.substr(at, 512);
        sum = cfile_sum16_update(sum, reinterpret_cast<const ubyte*>(block.data()), static_cast<int>(block.size()));
    }
    return sum;
}

void write_game_file(const std::string& name, int path_type, const std::string& bytes)
{
    cfile_stream* file = cfile_open(LOCATION, name.c_str(), "wb", CFILE_NORMAL, path_type);
    ASSERT_NE(file, nullptr);
    // An empty string still creates the file, because opening it for writing is enough. The test
    // of an empty transfer depends on that.
    if (!bytes.empty()) {
        ASSERT_EQ(cfile_write(bytes.data(), 1, static_cast<int>(bytes.size()), file), static_cast<int>(bytes.size()));
    }
    cfile_close(file);
}

// The file's bytes, or "(missing)".
std::string read_game_file(const std::string& name, int path_type)
{
    // A missing file and an empty one give different answers, "(missing)" and "". The tests need
    // this to see that a temporary file exists before any data have come.
    if (!cfile_exists(name.c_str(), path_type)) {
        return "(missing)";
    }
    cfile_stream* file = cfile_open(LOCATION, name.c_str(), "rb", CFILE_NORMAL, path_type);
    if (file == nullptr) {
        return "(missing)";
    }
    std::string bytes(static_cast<std::size_t>(cfilelength(file)), '\0');
    if (!bytes.empty()) {
        cfread(&bytes[0], 1, static_cast<int>(bytes.size()), file);
    }
    cfile_close(file);
    return bytes;
}

// A peer on an accepted reliable connection, and what it has been sent.
struct ConnectedPeer {
    std::unique_ptr<FakeReliablePeer> peer;
    // This machine's end of the connection, which is how the transfer code knows who a packet came
    // from.
    int socket = -1;
    // Packets by their sequence number, so one that arrives early waits here for its turn.
    std::map<ushort, std::string> seen;
    // The first sequence number that received() has not yet handed to a test.
    ushort next_seq = 0;
};

// Sets up a master with one connected player, "Pilot", at index 1 with id 11. A test starts or
// feeds a transfer, runs the frame functions itself, and reads through received() what the peer
// got over the real loopback connection.
class TransferTest : public NetGameTest
{
protected:
    void SetUp() override
    {
        NetGameTest::SetUp();
        make_master(false);
        multi_xfer_setup();
        multi_data_clear_all();
        ASSERT_NO_FATAL_FAILURE(connect(1, "Pilot", 11));
    }

    void TearDown() override
    {
        // Transfers and pilot data go first, while the connections they refer to are still up; the
        // base class ends the game after that.
        multi_xfer_clear_all();
        multi_data_clear_all();
        NetGameTest::TearDown();
    }

    // A participant at the index on an accepted connection of its own.
    ConnectedPeer& connect(int index, const char* callsign, short id)
    {
        // The reference stays good when further peers are added, since a std::map does not move
        // its elements.
        ConnectedPeer& c = peers[index];
        c.peer = std::make_unique<FakeReliablePeer>(LoopbackFamily::V4Mapped);
        EXPECT_TRUE(c.peer->valid());
        net_player_record& np = add_participant(index, c.peer->address(), callsign, id);
        c.socket = connect_peer(*c.peer);
        EXPECT_GT(c.socket, 0);
        // The listener must report the very socket that was just connected. This also takes it off
        // the list of new connections, so the next peer's check sees its own.
        EXPECT_EQ(vlnet_rel_check_for_listen(nullptr), c.socket);
        // Ties the player's record to the socket, so that a packet or a transfer on it can be
        // traced back to this player.
        np.reliable_socket = c.socket;
        np.flags |= NETINFO_FLAG_RELIABLE_CONNECTED;
        return c;
    }

    // The peer's packet, read by the transfer as from the peer's socket.
    void feed(const std::string& packet, int index = 1)
    {
        multi_packet_reader reader(reinterpret_cast<const ubyte*>(packet.data()), static_cast<int>(packet.size()));
        multi_xfer_handle_packet(reader, peers[index].socket);
        EXPECT_FALSE(reader.failed());
        // Each packet must be read to its last byte, even one that is refused or belongs to no
        // transfer. A handler that stopped short would leave the reader in the middle of a packet.
        EXPECT_EQ(reader.offset(), static_cast<int>(packet.size()));
    }

    // The transfer packets the peer has received since the last call; waits
    // until at least `at_least` have come.
    std::vector<std::string> received(std::size_t at_least = 1, int index = 1)
    {
        ConnectedPeer& c = peers[index];
        std::vector<std::string> packets;
        pump_until(
            [&] {
                vlnet_rel_work();
                reliable_data(*c.peer, &c.seen);
                // Takes packets strictly in sequence and stops at a gap until the missing one has
                // come. All that is ready goes out in one pass, so more than `at_least` may be
                // returned, and fewer after a timeout; callers check the count.
                for (auto it = c.seen.find(c.next_seq); it != c.seen.end(); it = c.seen.find(c.next_seq)) {
                    packets.push_back(it->second);
                    ++c.next_seq;
                }
                return packets.size() >= at_least;
            },
            at_least == 0 ? 50 : 2000);
        return packets;
    }

    std::map<int, ConnectedPeer> peers;
};

// ---- File transfer ----

using FileTransfer = TransferTest;

TEST_F(FileTransfer, AThousandByteFileGoesInThreeChunksAfterItsHeaderAndEndsOnTheLastAcknowledgement)
{
    const std::string contents = pattern(1000);
    ASSERT_NO_FATAL_FAILURE(write_game_file("pilot_12.pcx", CF_TYPE_MULTI_CACHE, contents));
    // A fixed signature lets the test spell out in full the packets it expects.
    multi_xfer_set_next_signature(41);
    const int handle = multi_xfer_start_send(peers[1].socket, "pilot_12.pcx", CF_TYPE_MULTI_CACHE, 0);
    ASSERT_GE(handle, 0);
    // Without XFER_ONE_AT_A_TIME the transfer counts as in progress at once, although its header
    // waits for the next frame.
    EXPECT_EQ(multi_xfer_status(handle), MULTI_XFER_IN_PROGRESS);
    EXPECT_TRUE(received(0).empty()); // nothing before the frame

    multi_xfer_frame();
    std::vector<std::string> got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], xfer_header(41, "pilot_12.pcx", 1000, checksum_of(contents)));

    std::string arrived;
    std::vector<int> chunks;
    // The sender moves one step for each acknowledgement. The first one here answers the header
    // and brings chunk 1, and the next two bring chunks 2 and 3: 474 + 474 + 52 = 1000.
    for (int i = 0; i < 3; ++i) {
        feed(xfer_code(MULTI_XFER_CODE_ACK, 41));
        got = received();
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].substr(0, 4), xfer_code(MULTI_XFER_CODE_DATA, 41));
        const unsigned length = u16_at(got[0], 4);
        ASSERT_EQ(got[0].size(), 6 + length);
        chunks.push_back(static_cast<int>(length));
        arrived += got[0].substr(6);
    }
    EXPECT_EQ(chunks, (std::vector<int>{474, 474, 52}));
    EXPECT_EQ(arrived, contents);

    // The fourth acknowledgement answers the last chunk and brings the final. The transfer is
    // still in progress then, and it takes a fifth, for the final itself, to make it a success.
    feed(xfer_code(MULTI_XFER_CODE_ACK, 41));
    got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], xfer_code(MULTI_XFER_CODE_FINAL, 41));
    EXPECT_EQ(multi_xfer_status(handle), MULTI_XFER_IN_PROGRESS);
    feed(xfer_code(MULTI_XFER_CODE_ACK, 41));
    EXPECT_EQ(multi_xfer_status(handle), MULTI_XFER_SUCCESS);
    // The entry keeps its result until it is released, and the handle then reads as none.
    multi_xfer_release(handle);
    EXPECT_EQ(multi_xfer_status(handle), MULTI_XFER_NONE);
}

TEST_F(FileTransfer, AnEmptyFileAnswersTheHeadersAcknowledgementWithTheFinal)
{
    ASSERT_NO_FATAL_FAILURE(write_game_file("empty.pcx", CF_TYPE_MULTI_CACHE, ""));
    const int handle = multi_xfer_start_send(peers[1].socket, "empty.pcx", CF_TYPE_MULTI_CACHE, 0);
    ASSERT_GE(handle, 0);
    const ushort sig = Multi_xfer_entry[handle].signature;
    multi_xfer_frame();
    ASSERT_EQ(received().size(), 1u);
    // With no bytes to send, the step that would bring a data chunk brings the final at once.
    feed(xfer_code(MULTI_XFER_CODE_ACK, sig));
    const std::vector<std::string> got = received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], xfer_code(MULTI_XFER_CODE_FINAL, sig));
}

TEST_F(FileTransfer, AReceivedFileTakesItsNameOnlyWhenItsChecksumMatches)
{
    const std::string contents = pattern(600);
    struct Row {
        const char* name;
        unsigned checksum;
        bool kept;
    };
    // Both rows send the same 600 bytes. The second flips two bits of the checksum, so it is
    // certain to differ from the right one.
    const Row rows[] = {
        {"good.pcx", checksum_of(contents), true},
        {"bad.pcx", checksum_of(contents) ^ 0x0101u, false},
    };
    unsigned sig = 7;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        feed(xfer_header(sig, row.name, 600, row.checksum));
        ASSERT_EQ(received(), std::vector<std::string>{xfer_code(MULTI_XFER_CODE_ACK, sig)});
        const int handle = multi_xfer_find_by_name(row.name);
        ASSERT_GE(handle, 0);
        // The header alone creates a file under the "_mvx_" name, still empty. The real name must
        // not appear until the checksum has been compared.
        EXPECT_EQ(read_game_file(std::string("_mvx_") + row.name, CF_TYPE_MULTI_CACHE), "");
        feed(xfer_data(sig, contents.substr(0, 474)));
        feed(xfer_data(sig, contents.substr(474)));
        // One acknowledgement for each chunk, of 474 and 126 bytes. Reading them here leaves the
        // answer to the final as the next thing to arrive.
        EXPECT_EQ(received(2).size(), 2u);
        feed(xfer_code(MULTI_XFER_CODE_FINAL, sig));

        // The temporary name is gone either way: the good file has been renamed and the bad one
        // deleted.
        EXPECT_EQ(read_game_file(std::string("_mvx_") + row.name, CF_TYPE_MULTI_CACHE), "(missing)");
        EXPECT_EQ(read_game_file(row.name, CF_TYPE_MULTI_CACHE), row.kept ? contents : "(missing)");
        // A good file is acknowledged; a bad one gets no answer at all.
        const std::vector<std::string> answer = received(row.kept ? 1 : 0);
        EXPECT_EQ(answer, row.kept ? std::vector<std::string>{xfer_code(MULTI_XFER_CODE_ACK, sig)}
                                   : std::vector<std::string>{});
        // The pilot data took both with release when done: nothing is left.
        EXPECT_EQ(multi_xfer_find_by_name(row.name), -1);
        ++sig;
    }
}

TEST_F(FileTransfer, AReceivedMissionReplacesTheOldCopyWhichGoesWhenTheHeaderArrives)
{
    // This machine is a client; its server sends the mission.
    become_fresh_machine();
    FakeReliablePeer server(LoopbackFamily::V4Mapped);
    // Both answers of the handshake are sent before the connect call. Nothing else runs while that
    // call is under way, so it has to find them already there.
    ASSERT_TRUE(server.send_ack(transport_port(), REL_CONNECT_SEQ));
    ASSERT_TRUE(server.send_ack(transport_port(), REL_IAMHERE_SEQ));
    int socket = -1;
    vlnet_rel_connect_to_server(&socket, &server.address());
    ASSERT_GT(socket, 0);
    make_client(2, server);
    Net_player->reliable_socket = socket;
    // Just the socket is filled in, which is all feed() uses. Slot 9 has no peer object, so
    // received() must not be called for it.
    peers[9].socket = socket;
    multi_xfer_setup();

    const std::string contents = pattern(300);
    ASSERT_NO_FATAL_FAILURE(write_game_file("duel.mv2", CF_TYPE_MISSIONS, "the old copy"));
    // The checksum is wrong on purpose. The old copy goes as soon as the header is taken, and the
    // failed transfer puts nothing in its place, so no mission is left at the end of this round.
    // The name also matches in spite of its capitals.
    feed(xfer_header(3, "Duel.MV2", 300, checksum_of(contents) ^ 1), 9);
    EXPECT_EQ(read_game_file("duel.mv2", CF_TYPE_MISSIONS), "(missing)");
    EXPECT_EQ(Net_player->state, NETPLAYER_STATE_MISSION_XFER);
    EXPECT_EQ(Net_player->s_info.xfer_handle, multi_xfer_find_by_name("duel.mv2"));
    feed(xfer_data(3, contents), 9);
    feed(xfer_code(MULTI_XFER_CODE_FINAL, 3), 9);
    EXPECT_EQ(read_game_file("duel.mv2", CF_TYPE_MISSIONS), "(missing)");

    // Cleared so that the success checked below can come only from the handle that the second
    // header stores. Unlike pilot data, the finished mission stays readable until it is released.
    Net_player->s_info.xfer_handle = -1;
    feed(xfer_header(4, "duel.mv2", 300, checksum_of(contents)), 9);
    feed(xfer_data(4, contents), 9);
    feed(xfer_code(MULTI_XFER_CODE_FINAL, 4), 9);
    EXPECT_EQ(read_game_file("duel.mv2", CF_TYPE_MISSIONS), contents);
    EXPECT_EQ(multi_xfer_status(Net_player->s_info.xfer_handle), MULTI_XFER_SUCCESS);
    // This socket was opened outside connect(), so the test closes it itself and removes the entry
    // that has no peer.
    vlnet_rel_close_socket(socket);
    peers.erase(9);
}

TEST_F(FileTransfer, ANameThatIsNoPlainFileNameIsRefusedBeforeAnythingIsWritten)
{
    // Each name breaks one rule: a parent path, either kind of separator, a drive colon, two dots
    // in a row, too many characters, or no characters at all.
    const char* names[] = {
        "../escape.pcx",
        "data/face.pcx",
        "data\\face.pcx",
        "c:face.pcx",
        "a..b.pcx",
        "abcdefghijklmnopqrstuvwxyz012.pcx", // 33 characters
        "",
    };
    unsigned sig = 100;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        feed(xfer_header(sig, name, 10, 0));
        EXPECT_EQ(received(), std::vector<std::string>{xfer_code(MULTI_XFER_CODE_NAK, sig)});
        // Flags of 0 mark an unused entry, so the refusal must not leave a half-opened transfer
        // behind.
        for (const multi_xfer_entry& xe : Multi_xfer_entry) {
            EXPECT_EQ(xe.flags, 0);
        }
        ++sig;
    }
    // Listing both directories with "*" would also show a leftover temporary file, not just one
    // under the name that was sent.
    for (int type : {CF_TYPE_MULTI_CACHE, CF_TYPE_MISSIONS}) {
        std::vector<std::string> files;
        cf_get_file_list(files, type, "*");
        EXPECT_TRUE(files.empty());
    }
}

TEST_F(FileTransfer, DataBeyondTheAnnouncedSizeRefuseTheTransfer)
{
    feed(xfer_header(5, "small.pcx", 10, checksum_of(pattern(10))));
    ASSERT_EQ(received().size(), 1u);
    feed(xfer_data(5, pattern(8)));
    ASSERT_EQ(received(), std::vector<std::string>{xfer_code(MULTI_XFER_CODE_ACK, 5)});
    // 8 bytes have been written and 3 more would make 11 of the 10 announced. The transfer is
    // dropped there and then, together with its temporary file, without waiting for the final.
    feed(xfer_data(5, pattern(3)));
    EXPECT_EQ(received(), std::vector<std::string>{xfer_code(MULTI_XFER_CODE_NAK, 5)});
    EXPECT_EQ(read_game_file("_mvx_small.pcx", CF_TYPE_MULTI_CACHE), "(missing)");
    EXPECT_EQ(multi_xfer_find_by_name("small.pcx"), -1);
}

TEST_F(FileTransfer, OneAtATimeSendsToOneSocketWaitUntilTheFirstIsReleased)
{
    ASSERT_NO_FATAL_FAILURE(write_game_file("first.pcx", CF_TYPE_MULTI_CACHE, "1"));
    ASSERT_NO_FATAL_FAILURE(write_game_file("second.pcx", CF_TYPE_MULTI_CACHE, "2"));
    const int first = multi_xfer_start_send(peers[1].socket, "first.pcx", CF_TYPE_MULTI_CACHE, XFER_ONE_AT_A_TIME);
    const int second = multi_xfer_start_send(peers[1].socket, "second.pcx", CF_TYPE_MULTI_CACHE, XFER_ONE_AT_A_TIME);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Even the first send is queued at the start. The frame function is what picks the next one
    // for a socket.
    EXPECT_EQ(multi_xfer_status(first), MULTI_XFER_QUEUED);
    EXPECT_EQ(multi_xfer_status(second), MULTI_XFER_QUEUED);

    multi_xfer_frame();
    EXPECT_EQ(multi_xfer_status(first), MULTI_XFER_IN_PROGRESS);
    EXPECT_EQ(multi_xfer_status(second), MULTI_XFER_QUEUED);
    const ushort sig = Multi_xfer_entry[first].signature;
    // A one-byte file needs three acknowledgements: for the header, for its single chunk and for
    // the final.
    feed(xfer_code(MULTI_XFER_CODE_ACK, sig));
    feed(xfer_code(MULTI_XFER_CODE_ACK, sig));
    feed(xfer_code(MULTI_XFER_CODE_ACK, sig));
    ASSERT_EQ(multi_xfer_status(first), MULTI_XFER_SUCCESS);
    multi_xfer_frame();
    // Success is not enough to let the next one start. The finished entry still holds the socket's
    // turn until its owner releases it.
    EXPECT_EQ(multi_xfer_status(second), MULTI_XFER_QUEUED);

    multi_xfer_release(first);
    multi_xfer_frame();
    EXPECT_EQ(multi_xfer_status(second), MULTI_XFER_IN_PROGRESS);
    const std::vector<std::string> got = received(2);
    ASSERT_FALSE(got.empty());
    // The peer has not been read before, so the list begins with the first file's packets. The
    // last one must be the header of the second.
    EXPECT_EQ(got.back().substr(0, 4), xfer_code(MULTI_XFER_CODE_HEADER, Multi_xfer_entry[second].signature));
}

TEST_F(FileTransfer, TenSecondsWithoutAPacketTimeOut)
{
    ASSERT_NO_FATAL_FAILURE(write_game_file("slow.pcx", CF_TYPE_MULTI_CACHE, "x"));
    const int kept = multi_xfer_start_send(peers[1].socket, "slow.pcx", CF_TYPE_MULTI_CACHE, 0);
    const int released =
        multi_xfer_start_send(peers[1].socket, "slow.pcx", CF_TYPE_MULTI_CACHE, XFER_RELEASE_WHEN_DONE);
    multi_xfer_frame();
    // 9000 ms is inside the limit and 1100 more make 10100, just past it. The entry that releases
    // itself then reads as none, while the other keeps the timeout for its owner to see.
    stamp_ticker += 9000;
    multi_xfer_frame();
    EXPECT_EQ(multi_xfer_status(kept), MULTI_XFER_IN_PROGRESS);
    stamp_ticker += 1100;
    multi_xfer_frame();
    EXPECT_EQ(multi_xfer_status(kept), MULTI_XFER_TIMEDOUT);
    EXPECT_EQ(multi_xfer_status(released), MULTI_XFER_NONE);
}

TEST_F(FileTransfer, ARefusedSendStaysReadableAsFailedUntilItsOwnerReleasesIt)
{
    ASSERT_NO_FATAL_FAILURE(write_game_file("refused.pcx", CF_TYPE_MULTI_CACHE, "abc"));
    const int handle = multi_xfer_start_send(peers[1].socket, "refused.pcx", CF_TYPE_MULTI_CACHE, 0);
    multi_xfer_frame();
    // The receiver refuses the header. A further frame must neither retry the send nor clear the
    // entry, since the owner learns of the failure by asking for its status.
    feed(xfer_code(MULTI_XFER_CODE_NAK, Multi_xfer_entry[handle].signature));
    EXPECT_EQ(multi_xfer_status(handle), MULTI_XFER_FAIL);
    multi_xfer_frame();
    EXPECT_EQ(multi_xfer_status(handle), MULTI_XFER_FAIL);
    multi_xfer_release(handle);
    EXPECT_EQ(multi_xfer_status(handle), MULTI_XFER_NONE);
}

TEST_F(FileTransfer, TheSignatureAfter0xFFFFIs0)
{
    ASSERT_NO_FATAL_FAILURE(write_game_file("wrap.pcx", CF_TYPE_MULTI_CACHE, "w"));
    multi_xfer_set_next_signature(0xFFFF);
    const int last = multi_xfer_start_send(peers[1].socket, "wrap.pcx", CF_TYPE_MULTI_CACHE, 0);
    const int wrapped = multi_xfer_start_send(peers[1].socket, "wrap.pcx", CF_TYPE_MULTI_CACHE, 0);
    // The counter is 16 bits wide and wraps, and 0 is an ordinary transfer signature. Two sends of
    // one file also get an entry each.
    EXPECT_EQ(Multi_xfer_entry[last].signature, 0xFFFF);
    EXPECT_EQ(Multi_xfer_entry[wrapped].signature, 0);
    EXPECT_EQ(multi_xfer_next_signature(), 1);
}

TEST_F(FileTransfer, PacketsOfNoTransferAreLoggedAndIgnored)
{
    auto log = capture_network_log();
    // An acknowledgement, a refusal from a receiver and data and a final for
    // no transfer; then a code no transfer knows.
    feed(xfer_code(MULTI_XFER_CODE_ACK, 12));
    feed(xfer_data(13, "abc"));
    feed(xfer_code(9, 14));
    // An answer to an unknown signature could set off an exchange about a transfer that neither
    // side has, so nothing goes back.
    EXPECT_TRUE(received(0).empty());
    const std::string text = log->text();
    EXPECT_NE(text.find("MULTI XFER : Could not find xfer entry for incoming data!\n"), std::string::npos);
    EXPECT_NE(text.find("unknown code 9"), std::string::npos);
    // Counting the log lines shows that the details are written once for each packet that found no
    // entry: two lines name the player, one says sending and one says receiving.
    EXPECT_EQ(multi_log_count(": sig == 12"), 1);
    EXPECT_EQ(multi_log_count(": player == Pilot"), 2);
    EXPECT_EQ(multi_log_count(": sending"), 1);
    EXPECT_EQ(multi_log_count(": receiving"), 1);
}

TEST_F(FileTransfer, LookupsByNameIgnoreCaseAndAnEmptyNameGivesZero)
{
    ASSERT_NO_FATAL_FAILURE(write_game_file("named.pcx", CF_TYPE_MULTI_CACHE, "n"));
    const int handle = multi_xfer_start_send(peers[1].socket, "named.pcx", CF_TYPE_MULTI_CACHE, 0);
    EXPECT_EQ(multi_xfer_find_by_name("NAMED.pcx"), handle);
    EXPECT_EQ(multi_xfer_find_by_name("other.pcx"), -1);
    // An empty or null name gives 0, not the -1 of a failed search. Since 0 is also the handle of
    // the first entry, a caller has to rule out empty names before it trusts the result.
    EXPECT_EQ(multi_xfer_find_by_name(""), 0);
    EXPECT_EQ(multi_xfer_find_by_name(nullptr), 0);
    EXPECT_EQ(multi_xfer_socket(handle), peers[1].socket);
    EXPECT_EQ(multi_xfer_socket(-1), -1);
    // MAX_XFER_ENTRIES is one past the last handle, so this checks the upper bound as the -1 above
    // checks the lower.
    EXPECT_EQ(multi_xfer_file_name(MAX_XFER_ENTRIES), nullptr);
    EXPECT_EQ(multi_xfer_start_send(peers[1].socket, "absent.pcx", CF_TYPE_MULTI_CACHE, 0), -1);
}

// ---- Pilot data ----

using PilotData = TransferTest;

TEST_F(PilotData, AnIncomingPictureIsStoredAndComparedInLowerCase)
{
    feed(xfer_header(1, "FACE.PCX", 4, checksum_of("face")));
    ASSERT_EQ(received(), std::vector<std::string>{xfer_code(MULTI_XFER_CODE_ACK, 1)});
    ASSERT_TRUE(Multi_data[0].used);
    EXPECT_STREQ(Multi_data[0].filename, "face.pcx");
    EXPECT_EQ(Multi_data[0].player_id, 11);
    // The status is kept by player index. The sender, at index 1, is marked as the owner, so that
    // the file is not sent back to where it came from.
    EXPECT_EQ(Multi_data[0].status[1], NPD_OWNER);
    const int handle = multi_xfer_find_by_name("face.pcx");
    ASSERT_GE(handle, 0);
    EXPECT_STREQ(Multi_xfer_entry[handle].filename, "face.pcx");
    EXPECT_EQ(Multi_xfer_entry[handle].flags & XFER_RELEASE_WHEN_DONE, XFER_RELEASE_WHEN_DONE);

    // The same name again, as the file is already here: refused, and kept
    // once more to pass it on.
    feed(xfer_data(1, "face"));
    feed(xfer_code(MULTI_XFER_CODE_FINAL, 1));
    // Takes the acknowledgements of the data and the final out of the way, so that the comparison
    // below sees just the answer to the second header.
    received(2);
    auto log = capture_network_log();
    feed(xfer_header(2, "Face.pcx", 4, checksum_of("face")));
    EXPECT_EQ(received(), std::vector<std::string>{xfer_code(MULTI_XFER_CODE_NAK, 2)});
    EXPECT_NE(log->text().find("Not accepting file xfer because a duplicate exists!\n"), std::string::npos);
    // The refused duplicate still gets a second record, because its sender is a further owner to
    // note.
    EXPECT_TRUE(Multi_data[1].used);
}

TEST_F(PilotData, OnlyPicturesAreTakenAndEachMachineDecidesByItsOptions)
{
    struct Row {
        const char* name;
        bool master;
        int option_flags; // server options on the master, local options on a client
        bool accepted;
        const char* logged;
    };
    const Row rows[] = {
        {"face.png", true, 3, false, "Not accepting xfer request because its not a valid data file!\n"},
        {"face.pcx.exe", true, 3, false, "Not accepting xfer request because its not a valid data file!\n"},
        {"face.pcx", true, 1, false, "Server not accepting pilot pic because we don't want 'em!\n"},
        {"face.pcx", true, 3, true, ""},
        {"logo.pcx", false, 0, false, "Client not accepting files because we don't want 'em!\n"},
        {"logo.pcx", false, 1, true, "Client receiving xfer handle"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.master ? " on the master" : " on a client"));
        // Each row starts with no transfers and no stored pilot data, so a repeated name cannot be
        // refused as a duplicate.
        multi_xfer_clear_all();
        multi_xfer_setup();
        multi_data_clear_all();
        Net_players[0].flags =
            (Net_players[0].flags & ~NETINFO_FLAG_AM_MASTER) | (row.master ? NETINFO_FLAG_AM_MASTER : 0);
        Netgame.options.flags = row.master ? row.option_flags : 3;
        // Each row varies the one flags word its machine should go by: the server options on the
        // master, its own options on a client. The other word is held at a fixed value, so reading
        // the wrong one gives the wrong answer in some row.
        Net_player->p_info.options.flags = row.master ? 5 : row.option_flags;
        auto log = capture_network_log();
        const std::string packet = xfer_header(20, row.name, 1, 0);
        multi_packet_reader reader(reinterpret_cast<const ubyte*>(packet.data()), static_cast<int>(packet.size()));
        multi_xfer_handle_packet(reader, peers[1].socket);
        // Code 0 is the acknowledgement and 1 the refusal. The header is all that is sent, so its
        // size and checksum are never put to the test.
        EXPECT_EQ(received(), std::vector<std::string>{xfer_code(row.accepted ? 0 : 1, 20)});
        // An empty text is found in any log, so the row without a message checks just the answer
        // and the entry.
        EXPECT_NE(log->text().find(row.logged), std::string::npos);
        EXPECT_EQ(multi_xfer_find_by_name(row.name) >= 0, row.accepted);
    }
}

TEST_F(PilotData, AFortyFirstFileFindsNoSlot)
{
    // Fills every slot with a different name, so the next registration fails for lack of room and
    // not because of a name already held.
    for (int i = 0; i < MAX_NP_DATA; ++i) {
        ASSERT_TRUE(multi_data_register(("pic" + std::to_string(i) + ".pcx").c_str(), 1));
    }
    auto log = capture_network_log();
    EXPECT_FALSE(multi_data_register("pic40.pcx", 1));
    EXPECT_NE(log->text().find("Could not get free np_data slot! yikes!\n"), std::string::npos);
}

TEST_F(PilotData, TheMasterPassesAFileOnOnceToEachOtherPlayerAndNeverToItsOwner)
{
    ASSERT_NO_FATAL_FAILURE(connect(2, "Other", 12));
    ASSERT_NO_FATAL_FAILURE(write_game_file("face.pcx", CF_TYPE_MULTI_CACHE, "face"));
    ASSERT_TRUE(multi_data_register("face.pcx", 1));
    multi_data_clear_player(2);

    // The first call starts the transfers that are due and the second sends their headers, so this
    // order gets a header out within one pass.
    multi_data_frame();
    multi_xfer_frame();
    std::vector<std::string> to_other = received(1, 2);
    ASSERT_EQ(to_other.size(), 1u);
    EXPECT_EQ(to_other[0], xfer_header(Multi_xfer_entry[0].signature, "face.pcx", 4, checksum_of("face")));
    EXPECT_EQ(Multi_data[0].status[2], NPD_SENDING);
    EXPECT_TRUE(received(0, 1).empty());

    // Under way: the next pass starts nothing, even for a player still due.
    Multi_data[0].status[2] = NPD_TO_SEND;
    set_calendar(calendar() + 1);
    multi_data_frame();
    multi_xfer_frame();
    EXPECT_TRUE(received(0, 2).empty());
    // Entry 0 still carries the file and entry 1 is unused. So one transfer of a file runs at a
    // time, and a player who is due waits for a later pass.
    EXPECT_EQ(multi_xfer_find_by_name("face.pcx"), 0);
    EXPECT_EQ(Multi_xfer_entry[1].flags, 0);

    // Finished, it releases itself; the other has it and is not sent it again.
    Multi_data[0].status[2] = NPD_SENDING;
    // Read before the acknowledgements, since the entry releases itself on the last one and its
    // signature is of no use afterwards.
    const ushort sig = Multi_xfer_entry[0].signature;
    // These answer the header, the four bytes of data and the final in turn.
    for (int i = 0; i < 3; ++i) {
        feed(xfer_code(MULTI_XFER_CODE_ACK, sig), 2);
    }
    EXPECT_EQ(received(2, 2).size(), 2u); // the data and the final
    EXPECT_EQ(multi_xfer_find_by_name("face.pcx"), -1);
    set_calendar(calendar() + 1);
    multi_data_frame();
    multi_xfer_frame();
    // A further pass starts nothing: one player has now been sent the file and the other is its
    // owner.
    EXPECT_TRUE(received(0, 2).empty());
    EXPECT_TRUE(received(0, 1).empty());
}

TEST_F(PilotData, ALeavingPlayersFilesAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(connect(2, "Other", 12));
    ASSERT_TRUE(multi_data_register("mine.pcx", 1));
    ASSERT_TRUE(multi_data_register("theirs.pcx", 2));
    ASSERT_TRUE(multi_data_register("mylogo.pcx", 1));
    // Slots 0 and 2 belong to the player who leaves and are freed. Slot 1 keeps its place, so the
    // records are not moved together and an index held elsewhere stays right.
    multi_remove_player(1, -1);
    EXPECT_FALSE(Multi_data[0].used);
    EXPECT_TRUE(Multi_data[1].used);
    EXPECT_FALSE(Multi_data[2].used);
}

} // namespace
