/*
 * Tests how a banner is picked from a cached list of image names and links, and how list and image
 * are fetched over HTTP. The parsing tests write cvobanners.cfg and dummy images into the cache,
 * call multi_cvo_ban_parse and read the choice from the global Multi_cvo_banner. The download
 * tests set the global step value to a starting step and run multi_cvo_ban_step until it reaches
 * CVO_BAN_DONE, against a local web server that also acts as the proxy. The starting step decides
 * whether the list is fetched or taken from the cache.
 */
#include "network/multi_cvo.h"

#include "inetfile/inetgetfile.h"

#include "imagewriters.h"
#include "inet_servers.h"
#include "lobby_fixture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Banners = lobby_testing::LobbyWorld;

constexpr const char* base = "http://127.0.0.1/banners/";

// Writes the address line, then a name line and a link line per pair. With last_link false the
// final name has no link: three pairs then end at "b3.png".
std::string banner_list(int pairs, bool last_link = true)
{
    std::string text = std::string(base) + "\n";
    for (int i = 1; i <= pairs; ++i) {
        text += "b" + std::to_string(i) + ".png\n";
        if (i < pairs || last_link) {
            text += "http://example.test/page" + std::to_string(i) + "\n";
        }
    }
    return text;
}

// A real picture is needed where the banner must load as a bitmap. Each pixel has four samples, so
// 64 by 16 takes 4096 of them.
std::string png_picture(int w, int h)
{
    imagewriters::PngImage image;
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.colour = imagewriters::PNG_RGBA;
    image.samples.assign(static_cast<std::size_t>(w * h * 4), 180);
    return imagewriters::png_encode(image);
}

TEST_F(Banners, OnlyTheFirstTenPairsCount)
{
    put_cache("cvobanners.cfg", banner_list(12));
    // With true, only images in the cache can be chosen. The eleventh is the sole one there, so an
    // empty choice shows that the pairs past ten were not considered.
    put_cache("b11.png", "x");
    multi_cvo_ban_parse(true);
    EXPECT_STREQ(Multi_cvo_banner.ban_file, "");

    put_cache("b10.png", "x");
    multi_cvo_ban_parse(true);
    EXPECT_STREQ(Multi_cvo_banner.ban_file, "b10.png");
    EXPECT_STREQ(Multi_cvo_banner.ban_url, "http://example.test/page10");
    EXPECT_STREQ(Multi_cvo_banner.ban_file_url, "http://127.0.0.1/banners/b10.png");
    // Parsing only picks the pair and loads no picture, which is why an image file holding just
    // "x" is enough here.
    EXPECT_EQ(Multi_cvo_banner.ban_bitmap, -1);
}

TEST_F(Banners, ANameWithoutItsLinkEndsThePairs)
{
    put_cache("cvobanners.cfg", banner_list(3, false));
    // The image is cached, so only its missing link can keep it from being chosen.
    put_cache("b3.png", "x");
    multi_cvo_ban_parse(true);
    EXPECT_STREQ(Multi_cvo_banner.ban_file, "");
    put_cache("b2.png", "x");
    multi_cvo_ban_parse(true);
    EXPECT_STREQ(Multi_cvo_banner.ban_file, "b2.png");
}

TEST_F(Banners, TheOnlyCachedImageIsAlwaysChosen)
{
    put_cache("cvobanners.cfg", banner_list(5));
    put_cache("b3.png", "x");
    // Repeated because a choice may differ from call to call; a single parse could hit the cached
    // image by luck among the five pairs.
    for (int i = 0; i < 20; ++i) {
        multi_cvo_ban_parse(true);
        EXPECT_STREQ(Multi_cvo_banner.ban_file, "b3.png");
    }
}

TEST_F(Banners, FreeChoiceTakesAnyPairWithItsTrimmedLines)
{
    // Blanks and tabs surround the address, a name and the links, and none of them may end up in
    // the stored file name or URLs.
    put_cache("cvobanners.cfg", "  http://127.0.0.1/banners/ \t\n\tb1.png  \n  http://example.test/one \n b2.png\nhttp://example.test/two\n");
    for (int i = 0; i < 20; ++i) {
        // With false the cache does not matter, so either pair may come out although neither image
        // was put there.
        multi_cvo_ban_parse(false);
        const std::string file = Multi_cvo_banner.ban_file;
        // Stops the test on any other name, since the checks below treat whatever is not b1.png as
        // b2.png.
        ASSERT_TRUE(file == "b1.png" || file == "b2.png") << file;
        EXPECT_EQ(std::string(Multi_cvo_banner.ban_file_url), std::string(base) + file);
        EXPECT_STREQ(Multi_cvo_banner.ban_url, file == "b1.png" ? "http://example.test/one" : "http://example.test/two");
    }
}

TEST_F(Banners, AListWithoutAnAddressFirstIsDeleted)
{
    for (const char* first : {"www.example.test/banners/", "file:///etc/", ""}) {
        // Written anew in each round because the parse deletes a list it rejects. The cases are an
        // address without a scheme, one with a file scheme and an empty line.
        put_cache("cvobanners.cfg", std::string(first) + "\nb1.png\nhttp://example.test/page\n");
        put_cache("b1.png", "x");
        multi_cvo_ban_parse(true);
        EXPECT_STREQ(Multi_cvo_banner.ban_file, "") << first;
        EXPECT_FALSE(cache_has("cvobanners.cfg")) << first;
    }
}

TEST_F(Banners, NamesThatAreNoPlainFileEndThePairs)
{
    for (const char* bad : {"../evil.png", "sub/x.png", "sub\\x.png", ""}) {
        put_cache("cvobanners.cfg", std::string(base) + "\nok.png\nhttp://example.test/ok\n" + bad +
                                        "\nhttp://example.test/bad\nlater.png\nhttp://example.test/later\n");
        // The pair behind the bad name is cached and would be chosen if parsing merely skipped the
        // bad one. The good pair in front is not cached yet, so the choice stays empty.
        put_cache("later.png", "x");
        multi_cvo_ban_parse(true);
        EXPECT_STREQ(Multi_cvo_banner.ban_file, "") << bad;
    }
    // The list of the last round is still in place: a bad name ends the pairs but leaves those
    // before it usable.
    put_cache("ok.png", "x");
    multi_cvo_ban_parse(true);
    EXPECT_STREQ(Multi_cvo_banner.ban_file, "ok.png");
}

// Runs the banner steps until they are done, for at most the shared wait
// limit; the step they ended at.
int run_banner_steps()
{
    kest::testing::wait_until(
        [] {
            // Checked before stepping, so a finished sequence is not stepped again. If the wait
            // runs out, the returned value is the step it hung at.
            if (Multi_cvo_ban_step_value == CVO_BAN_DONE) {
                return true;
            }
            multi_cvo_ban_step();
            return false;
        },
        kest::testing::Wait_limit_ms, 5);
    return Multi_cvo_ban_step_value;
}

TEST_F(Banners, ListAndImageComeOverHttpAndTheImageOnlyOnce)
{
    kest::testing::HttpServer web;
    // The addresses in the list carry no port. Sending requests through the proxy setting brings
    // them to the test server on whatever port it got.
    Inet_settings.http_proxy_host = "127.0.0.1";
    Inet_settings.http_proxy_port = web.port();
    Multi_cvo_settings.banner_location = "http://127.0.0.1/banners";
    web.put("/banners/cvobanners.cfg", std::string(base) + "\nb1.png\nhttp://example.test/page\n");
    web.put("/banners/b1.png", png_picture(64, 16));
    const auto fetched = [&](const std::string& path) {
        int count = 0;
        for (const auto& request : web.requests()) {
            // A request through a proxy names the full address, so the host is put in front of the
            // path before comparing.
            count += request.target == "http://127.0.0.1" + path ? 1 : 0;
        }
        return count;
    };

    Multi_cvo_ban_step_value = CVO_BAN_FETCH_LIST;
    EXPECT_EQ(run_banner_steps(), CVO_BAN_DONE);
    EXPECT_STREQ(Multi_cvo_banner.ban_file, "b1.png");
    EXPECT_STREQ(Multi_cvo_banner.ban_url, "http://example.test/page");
    EXPECT_NE(Multi_cvo_banner.ban_bitmap, -1);
    EXPECT_TRUE(cache_has("b1.png"));
    EXPECT_EQ(fetched("/banners/cvobanners.cfg"), 1);
    EXPECT_EQ(fetched("/banners/b1.png"), 1);

    // The next visit fetches the list again but takes the image from the cache.
    Multi_cvo_ban_step_value = CVO_BAN_FETCH_LIST;
    EXPECT_EQ(run_banner_steps(), CVO_BAN_DONE);
    EXPECT_NE(Multi_cvo_banner.ban_bitmap, -1);
    EXPECT_EQ(fetched("/banners/cvobanners.cfg"), 2);
    EXPECT_EQ(fetched("/banners/b1.png"), 1);

    // Or it uses the cached list and images alone.
    Multi_cvo_ban_step_value = CVO_BAN_CHOOSE_CACHED;
    EXPECT_EQ(run_banner_steps(), CVO_BAN_DONE);
    EXPECT_STREQ(Multi_cvo_banner.ban_file, "b1.png");
    EXPECT_NE(Multi_cvo_banner.ban_bitmap, -1);
    // Two list fetches and one image fetch make three, so the run from the cache asked the server
    // for nothing.
    EXPECT_EQ(web.requests().size(), 3u);
}

TEST_F(Banners, FailedDownloadsEndWithoutABanner)
{
    kest::testing::HttpServer web;
    Inet_settings.http_proxy_host = "127.0.0.1";
    Inet_settings.http_proxy_port = web.port();
    Multi_cvo_settings.banner_location = "http://127.0.0.1/banners";

    // No list on the server.
    Multi_cvo_ban_step_value = CVO_BAN_FETCH_LIST;
    EXPECT_EQ(run_banner_steps(), CVO_BAN_DONE);
    EXPECT_STREQ(Multi_cvo_banner.ban_file, "");

    // A list, but its image is missing.
    web.put("/banners/cvobanners.cfg", std::string(base) + "\nb9.png\nhttp://example.test/page\n");
    Multi_cvo_ban_step_value = CVO_BAN_FETCH_LIST;
    EXPECT_EQ(run_banner_steps(), CVO_BAN_DONE);
    // The list arrived and parsed, but without its image there is no bitmap to show.
    EXPECT_EQ(Multi_cvo_banner.ban_bitmap, -1);

    // No banner location set: nothing is fetched.
    Multi_cvo_settings.banner_location.clear();
    // The runs above have already made requests, so the count is taken here and must not grow.
    const std::size_t asked = web.requests().size();
    Multi_cvo_ban_step_value = CVO_BAN_FETCH_LIST;
    EXPECT_EQ(run_banner_steps(), CVO_BAN_DONE);
    EXPECT_EQ(web.requests().size(), asked);
}

} // namespace
