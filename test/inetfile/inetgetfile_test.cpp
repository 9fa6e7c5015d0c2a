/*
 * Runs InetGetFile downloads against the in-process HTTP and FTP servers and checks the state they
 * end in, the bytes written to the cache folder and the requests the servers logged. A test
 * adjusts Inet_settings first, since constructing the InetGetFile starts the transfer, and then
 * polls until it ends. Failures show at two levels: status() for a download refused at the front,
 * worker_state() for one that got past it.
 */
#include "inetfile/inetgetfile.h"

#include "cfile/cfile.h"

#include "game_folder.h"
#include "inet_servers.h"
#include "kest_testing.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using kest::testing::FtpServer;
using kest::testing::HttpServer;

class Downloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_folder.start(), 0);
        cf_create_directory(CF_TYPE_MULTI_CACHE);
        // The settings are global, so they go back to their defaults both before and after a test;
        // otherwise one test's proxy or FTP port would leak into the next.
        Inet_settings = inet_settings();
    }
    void TearDown() override { Inet_settings = inet_settings(); }

    // Where a download of the name lands: the multiplayer cache folder.
    std::string local(const char* name) const
    {
        char path[MAX_PATH_LEN];
        cfile_default_path(path, sizeof(path), CF_TYPE_MULTI_CACHE, name);
        return path;
    }
    // Reads under data/multidata, which has to be the folder that local() resolves to, or the
    // checks would look at a different file from the one downloaded.
    std::string contents(const char* name) const
    {
        return kest::testing::read_file(m_folder.file(multidata_file(name)));
    }
    void put(const char* name, const std::string& bytes) { m_folder.put(multidata_file(name), bytes); }
    static std::string multidata_file(const char* name)
    {
        std::string path = "data/multidata/";
        path += name;
        return path;
    }
    // An HTTP URL with a port is refused, so the server's port can reach the download through the
    // proxy settings alone.
    void use_proxy(const HttpServer& server)
    {
        Inet_settings.http_proxy_host = "127.0.0.1";
        Inet_settings.http_proxy_port = server.port();
    }

    // Polls until the download has ended one way or the other, for at most
    // the shared wait limit.
    static int finished_state(const InetGetFile& get)
    {
        kest::testing::wait_until([&] { return get.inet_is_file_error() || get.inet_is_file_received(); },
                                  kest::testing::Wait_limit_ms, 5);
        // Also reached when the wait ran out; the state is then an unfinished one, and the
        // caller's comparison fails instead of the test hanging.
        return get.worker_state();
    }

    static std::string bytes_pattern(std::size_t size)
    {
        std::string out(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // i * 7 alone would repeat every 256 bytes; adding i / 256 shifts each block by one,
            // so a lost or doubled block shows. Byte 0 is 0, byte 1 is 7 and byte 256 is 1 (1792 +
            // 1, masked).
            out[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
        }
        return out;
    }

    kest::testing::GameFolder m_folder;
};

TEST(DownloadStates, ErrorStatesAreTheFailedEnds)
{
    // Plain numbers pin the values of the states themselves; 3, 6, 8, 11, 12 and 16 are left as
    // the ones that are not errors.
    const std::vector<int> errors = {0, 1, 2, 4, 5, 7, 9, 10, 13, 14, 15};
    for (int state = 0; state <= 16; ++state) {
        const bool expected = std::find(errors.begin(), errors.end(), state) != errors.end();
        EXPECT_EQ(inet_state_is_error(state), expected) << state;
    }
}

TEST_F(Downloads, BadArgumentsAndOtherSchemesEndTheFront)
{
    const std::string file = local("x.png");
    const struct {
        const char* url;
        const char* local_file;
        int status;
    } cases[] = {
        {nullptr, file.c_str(), INET_STATUS_BAD_ARGUMENTS},
        {"http://127.0.0.1/x.png", nullptr, INET_STATUS_BAD_ARGUMENTS},
        {"gopher://127.0.0.1/x.png", file.c_str(), INET_STATUS_UNKNOWN_URL},
    };
    for (const auto& c : cases) {
        const InetGetFile get(c.url, c.local_file);
        EXPECT_EQ(get.status(), c.status) << (c.url != nullptr ? c.url : "(none)");
        EXPECT_TRUE(get.inet_is_file_error());
        // The worker state stays at -1 here, so inet_is_file_error() has to report the failure
        // from status().
        EXPECT_EQ(get.worker_state(), -1);
    }
}

TEST_F(Downloads, HttpUrlsWithAPortOrWithoutAPathAreRefusedUnconnected)
{
    HttpServer server;
    const std::vector<std::string> urls = {
        "http://127.0.0.1:" + std::to_string(server.port()) + "/x.png", "http://127.0.0.1"};
    for (const std::string& url : urls) {
        const InetGetFile get(url.c_str(), local("x.png").c_str());
        // Unlike the bad arguments above, these pass the front: status() says running while the
        // worker state already holds the refusal. It can be read without a wait.
        EXPECT_EQ(get.status(), INET_STATUS_RUNNING);
        EXPECT_EQ(get.worker_state(), INET_STATE_UNSUPPORTED_URL) << url;
        EXPECT_TRUE(get.inet_is_file_error());
    }
    // The first URL names a port that really listens, so a count of 0 shows that the URL was
    // refused before any connection.
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(Downloads, HttpNotFoundLeavesAnEmptyFile)
{
    HttpServer server;
    use_proxy(server);
    // Old content makes the check below meaningful: the file must end up emptied, holding neither
    // this text nor the body of the 404 reply.
    put("gone.png", "what was cached before");
    const InetGetFile get("http://127.0.0.1/banners/gone.png", local("gone.png").c_str());
    EXPECT_EQ(finished_state(get), INET_STATE_SERVER_ERROR);
    EXPECT_TRUE(get.inet_is_file_error());
    EXPECT_EQ(contents("gone.png"), "");
}

TEST_F(Downloads, HttpOkWritesTheBodyAndOffersNoEncoding)
{
    HttpServer server;
    use_proxy(server);
    const std::string body = bytes_pattern(20000);
    server.put("/banners/b1.png", body);
    const InetGetFile get("http://127.0.0.1/banners/b1.png", local("b1.png").c_str());
    EXPECT_EQ(finished_state(get), INET_STATE_RECEIVED);
    EXPECT_TRUE(get.inet_is_file_received());
    EXPECT_FALSE(get.inet_is_file_error());
    EXPECT_EQ(get.bytes_received(), 20000);
    EXPECT_EQ(contents("b1.png"), body);

    const auto requests = server.requests();
    // Fatal on purpose, because the checks below index requests[0].
    ASSERT_EQ(requests.size(), 1u);
    // Through the proxy the whole URL is the target.
    EXPECT_EQ(requests[0].target, "http://127.0.0.1/banners/b1.png");
    EXPECT_EQ(requests[0].header("Host"), "127.0.0.1");
    // The body is stored as received: a compressed one would stay compressed.
    EXPECT_FALSE(requests[0].has_header("Accept-Encoding"));
}

TEST_F(Downloads, HttpServerThatDoesNotListenFailsToConnect)
{
    Inet_settings.http_proxy_host = "127.0.0.1";
    Inet_settings.http_proxy_port = kest::testing::closed_loopback_port();
    const InetGetFile get("http://127.0.0.1/x.png", local("x.png").c_str());
    EXPECT_EQ(finished_state(get), INET_STATE_CANT_CONNECT);
}

TEST_F(Downloads, HttpServerSlowToTakeTheConnectionIsStillReached)
{
    // The first connection request is dropped and answered only when the
    // client sends it again, a second later.
    HttpServer server(true);
    use_proxy(server);
    server.put("/slow.png", "late but here");
    const InetGetFile get("http://127.0.0.1/slow.png", local("slow.png").c_str());
    EXPECT_EQ(finished_state(get), INET_STATE_RECEIVED);
    EXPECT_EQ(contents("slow.png"), "late but here");
}

TEST_F(Downloads, AbortEndsAStalledTransferAndTheThread)
{
    HttpServer server;
    use_proxy(server);
    HttpServer::Reply stalled;
    stalled.body = bytes_pattern(100000);
    // The server announces 100000 bytes and sends 3000, so the transfer can neither finish nor
    // grow past 3000 while the test looks at it.
    stalled.stall_after = 3000;
    server.put("/stall.png", stalled);
    server.put("/stall2.png", stalled);

    {
        InetGetFile get("http://127.0.0.1/stall.png", local("stall.png").c_str());
        ASSERT_TRUE(
            kest::testing::wait_until([&] { return get.bytes_received() >= 3000; }, kest::testing::Wait_limit_ms, 5));
        ASSERT_TRUE(get.inet_is_receiving());
        get.inet_abort();
        // The thread has ended: nothing moves any more.
        EXPECT_EQ(get.bytes_received(), 3000);
        // An aborted download keeps its receiving state: it becomes neither received nor failed,
        // so code that polls for an end would not see one.
        EXPECT_TRUE(get.inet_is_receiving());
        EXPECT_FALSE(get.inet_is_file_received());
        EXPECT_EQ(contents("stall.png"), stalled.body.substr(0, 3000));
    }
    {
        // Going away mid-transfer stops the worker the same way.
        auto get = std::make_unique<InetGetFile>("http://127.0.0.1/stall2.png", local("stall2.png").c_str());
        ASSERT_TRUE(
            kest::testing::wait_until([&] { return get->bytes_received() >= 3000; }, kest::testing::Wait_limit_ms, 5));
        EXPECT_TRUE(get->inet_is_receiving());
        // The destructor has to stop the worker and leave the 3000 bytes on disk before it
        // returns, as the file is read straight afterwards.
        get.reset();
        EXPECT_EQ(contents("stall2.png").size(), 3000u);
    }
}

TEST_F(Downloads, FtpLogsInAnonymouslyWithThePasswordSetting)
{
    FtpServer server;
    // The port comes from the settings because an FTP URL with a port is refused.
    Inet_settings.ftp_port = server.port();
    const std::string body = bytes_pattern(9000);
    server.put("pub/banners/b2.png", body);
    const InetGetFile get("ftp://127.0.0.1/pub/banners/b2.png", local("b2.png").c_str());
    EXPECT_EQ(finished_state(get), INET_STATE_RECEIVED);
    EXPECT_EQ(contents("b2.png"), body);

    const auto commands = server.commands();
    const auto has = [&](const std::string& line) {
        return std::find(commands.begin(), commands.end(), line) != commands.end();
    };
    EXPECT_TRUE(has("USER anonymous"));
    EXPECT_TRUE(has("PASS guest@localhost"));
    EXPECT_TRUE(has("TYPE I"));
    // The bare name shows that the client changed directory first; the server finds the file by
    // joining the CWD arguments with this name.
    EXPECT_TRUE(has("RETR b2.png"));
}

TEST_F(Downloads, FtpUserFromTheUrlAndTheEndsOfFailedSessions)
{
    FtpServer server;
    Inet_settings.ftp_port = server.port();
    Inet_settings.ftp_anonymous_password = "pilot@example.test";
    // The server now accepts this password alone, so a login proves that the setting was sent.
    server.set_password("pilot@example.test");
    server.put("b3.png", "third");

    const InetGetFile named("ftp://bob@127.0.0.1/b3.png", local("b3.png").c_str());
    EXPECT_EQ(finished_state(named), INET_STATE_RECEIVED);
    // Taken before the next downloads, since the server keeps the commands of all sessions in one
    // list. The user comes from the URL, the password still from the setting.
    const auto commands = server.commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "USER bob"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "PASS pilot@example.test"), commands.end());

    const InetGetFile missing("ftp://127.0.0.1/nothing.png", local("nothing.png").c_str());
    // The login succeeds here and the server answers 550 for the file, so the failure belongs to
    // receiving.
    EXPECT_EQ(finished_state(missing), INET_STATE_RECEIVE_ERROR);

    Inet_settings.ftp_anonymous_password = "wrong";
    // Saved under another name, which keeps this failed attempt away from the b3.png fetched
    // above.
    const InetGetFile refused("ftp://127.0.0.1/b3.png", local("b3_again.png").c_str());
    EXPECT_EQ(finished_state(refused), INET_STATE_LOGIN_FAILED);
    EXPECT_TRUE(refused.inet_is_file_error());
}

TEST_F(Downloads, FtpUrlWithAPortIsRefused)
{
    // Port 21 is FTP's standard port, yet writing it in the URL is enough for a refusal. No server
    // is needed, as the state is set without a connection.
    const InetGetFile get("ftp://127.0.0.1:21/pub/x.png", local("x.png").c_str());
    EXPECT_EQ(get.worker_state(), INET_STATE_UNSUPPORTED_URL);
}

} // namespace
