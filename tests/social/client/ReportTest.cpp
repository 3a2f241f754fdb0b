/*
 * Checks the tokens made for the chat and the report page, and the report calls that put such a
 * token into a URL. The helpers take a result apart again: a query value is cut from the URL, the
 * token is split at its dots, and its middle part is decoded to JSON claims. Opened pages are read
 * from the headless browser or web view, and analytics events from the core's queue. The log
 * checks make sure that a token never appears in a line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/HeadlessSystemBrowser.h"
#include "platform/HeadlessWebView.h"
#include "sdk/services/Crypto.h"
#include "sdk/services/KestruneCore.h"
#include "social/client/JwtHelper.h"
#include "social/client/ReportManager.h"
#include "social/client/Social.h"
#include "tests/social/client/SocialTestRun.h"

using KestruneSocial::ReportManager;
using KestruneSocial::Chat::Util::JwtHelper;

namespace {

std::string Base64UrlDecode(std::string text) {
    for (char& c : text) {
        if (c == '-')
            c = '+';
        if (c == '_')
            c = '/';
    }
    // Tokens carry no padding, so it is put back up to a multiple of four. The loop below stops at
    // the first "=".
    while (text.size() % 4)
        text.push_back('=');
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int bits = 0, value = 0;
    for (char c : text) {
        if (c == '=')
            break;
        // Each character adds six bits, and a byte is taken out as soon as eight are there. For
        // "TQ", 19 and 16 give 1232 in 12 bits; shifting right by 4 gives 77, the letter M, and
        // the 4 bits left over are dropped.
        value = (value << 6) | static_cast<int>(alphabet.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((value >> bits) & 0xff));
        }
    }
    return out;
}

// Gives one part more than there are dots and keeps empty parts, so a well-formed token always
// gives three.
std::vector<std::string> Split(const std::string& token) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot; (dot = token.find('.', start)) != std::string::npos; start = dot + 1) {
        parts.push_back(token.substr(start, dot - start));
    }
    parts.push_back(token.substr(start));
    return parts;
}

// The key must follow "?" or "&", so asking for "id" does not match inside "team_id". The value is
// returned still percent-encoded. A key that is absent gives "<missing>", which differs from a key
// with an empty value.
std::string QueryValue(const std::string& url, const std::string& key) {
    const std::string marker = key + "=";
    size_t at = url.find("?" + marker);
    if (at == std::string::npos)
        at = url.find("&" + marker);
    if (at == std::string::npos)
        return "<missing>";
    // Skips the separator as well as the key and "=". For the last parameter no "&" follows, and
    // substr then simply runs to the end of the URL.
    at += marker.size() + 1;
    return url.substr(at, url.find('&', at) - at);
}

// The event types queued on the core, in order.
std::vector<std::string> Events(const KestruneSDK::KestruneCore& core) {
    std::vector<std::string> out;
    for (const auto& request : core.Queue()) {
        // An entry without a type shows as "?", so it still takes its place in the order.
        out.push_back(nlohmann::json::parse(request.data).value("type", "?"));
    }
    return out;
}

}  // namespace

TEST(JwtHelper, BuildsACompactHs256TokenWithTheClaimsInOrder) {
    SocialTest::Run run;
    const std::string token =
        JwtHelper::GenerateJwtToken("user-1", "game-7", SocialTest::Secret, "");
    const auto parts = Split(token);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(Base64UrlDecode(parts[0]), R"({"alg":"HS256","typ":"JWT"})");
    // Token times are in seconds, so the run's milliseconds are divided by 1000. The expiry lies
    // 31104000 seconds later, which is 360 days of 86400 seconds.
    const int64_t now = run.startUnixMs / 1000;
    EXPECT_EQ(Base64UrlDecode(parts[1]), R"({"sub":"user-1","iss":"game-7","iat":)" +
                                             std::to_string(now) + R"(,"exp":)" +
                                             std::to_string(now + 31104000) + "}");
    // The signature is computed again here over the two encoded parts joined by a dot, exactly as
    // they stand in the token.
    EXPECT_EQ(parts[2], KestruneSDK::Crypto::Base64Url(KestruneSDK::Crypto::HmacSha256(
                            parts[0] + "." + parts[1], SocialTest::Secret)));
    EXPECT_EQ(token.find_first_of("+/="), std::string::npos);

    // A non-empty last argument adds a fifth claim, while the empty one above left just four.
    const auto withId = Split(JwtHelper::GenerateJwtToken("u\"1", "", SocialTest::Secret, "s-9"));
    EXPECT_EQ(withId[0], parts[0]) << "the header never changes";
    // The ordered JSON type keeps the claims as written, so back() is the last one in the token.
    // The plain type would sort them by key.
    const auto claims = nlohmann::ordered_json::parse(Base64UrlDecode(withId[1]));
    ASSERT_EQ(claims.size(), 5u);
    EXPECT_EQ(claims.back(), "s-9");
    EXPECT_EQ(claims["sub"], "u\"1") << "a quote stays inside its claim";
    EXPECT_EQ(claims["iss"], "");
}

// A token for the chat or the report page is a secret from the moment it is made: no log line
// shows it, however the text around it spells its parameter.
TEST(JwtHelper, AMadeTokenIsMaskedInEveryLineWhateverCarriesIt) {
    SocialTest::Run run;
    const std::string token =
        JwtHelper::GenerateJwtToken("user-1", "game-7", SocialTest::Secret, "s-1");
    // The token appears after differently spelled parameter names, in a fragment, in a path,
    // behind an encoded "=", in a header, in JSON and on its own. Masking that relied on the
    // parameter name would miss several of these.
    const std::string carriers[] = {
        "wss://chat.test/ws?token=" + token,
        "wss://chat.test/ws?Token=" + token,
        "wss://chat.test/ws?TOKEN=" + token,
        "wss://chat.test/ws?access_token=" + token,
        "wss://chat.test/ws?a=1&token=" + token + "&b=2",
        "wss://chat.test/ws#token=" + token,
        "wss://chat.test/ws/" + token,
        "https://reports.test/report?token%3D" + token,
        "Authorization: Bearer " + token,
        R"({"token":")" + token + R"("})",
        "token " + token + " expired",
        token,
    };
    Engine::LogCapture log;
    for (const std::string& line : carriers) {
        KestruneSDK::KestruneLog::Log("KestruneChat", line);
        KestruneSDK::KestruneLog::LogError("KestruneChat", "failed: " + line, false);
    }
    // Every carrier is logged once as a message and once as an error, so 12 carriers give 24
    // entries. Without this count, lines that were never written would pass the loop below.
    ASSERT_EQ(log.Entries().size(), 2 * std::size(carriers));
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.text.find(token), std::string::npos) << entry.text;
    EXPECT_TRUE(log.Contains("<KestruneChat> wss://chat.test/ws?Token=***"));
}

TEST(ReportManager, OpensTheReportPageWithTheSubjectAndAToken) {
    SocialTest::Run run;
    run.prefs.SetString("SocialDataStorePlayerDataStoreKey", R"({"social_id":"me"})");
    auto& browser =
        static_cast<Platform::HeadlessSystemBrowser&>(Platform::SystemBrowser::Instance());

    // The subjects hold characters that must be escaped: the space becomes %20 and the "&" becomes
    // %26. Left as it is, the "&" would end the team id after "t".
    ReportManager::ReportPlayer("a b");
    ReportManager::ReportTeam("t&1");
    ReportManager::ReportMessage("m1", "");
    ASSERT_EQ(browser.opened.size(), 3u);
    const std::string& player = browser.opened[0];
    EXPECT_EQ(player.rfind("https://reports.social.test/report_server/"
                           "report?target_social_id=a%20b&type=player&token=",
                           0),
              0u)
        << player;
    // Part 1 of the token holds the claims. The user and game come from the core, and the social
    // id from the player stored above.
    const auto claims =
        nlohmann::json::parse(Base64UrlDecode(Split(QueryValue(player, "token"))[1]));
    EXPECT_EQ(claims["sub"], run.core->userId);
    EXPECT_EQ(claims["iss"], "game-7");
    EXPECT_EQ(claims["social_id"], "me");
    EXPECT_EQ(QueryValue(browser.opened[1], "team_id"), "t%261");
    EXPECT_EQ(QueryValue(browser.opened[1], "type"), "team");
    EXPECT_EQ(QueryValue(browser.opened[2], "message_id"), "m1");
    // An empty channel is still sent as a parameter; had it been left out, this would read
    // "<missing>".
    EXPECT_EQ(QueryValue(browser.opened[2], "channel"), "");
    EXPECT_EQ(Events(*run.core),
              (std::vector<std::string>{"player_reported", "team_reported", "message_reported"}));
}

TEST(ReportManager, AnEmptySubjectOpensNothing) {
    SocialTest::Run run;
    Engine::LogCapture log;
    ReportManager::ReportPlayer("");
    ReportManager::ReportTeam("");
    ReportManager::ReportMessage("", "c");
    EXPECT_TRUE(static_cast<Platform::HeadlessSystemBrowser&>(Platform::SystemBrowser::Instance())
                    .opened.empty());
    // Nothing is opened, but each refused report still queues an event of its own kind, next to
    // the error line checked below.
    EXPECT_EQ(Events(*run.core),
              (std::vector<std::string>{"player_report_null_id", "team_report_null_id",
                                        "message_report_null_id"}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "targetSocialId is null or empty"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "targetTeamId is null or empty"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "messageId is null or empty"));
}

TEST(ReportManager, RemoteSwitchesPickTheServerAndTheView) {
    SocialTest::Run run;
    KestruneSocial::Social& social = KestruneSocial::Social::Instance();
    social.Init(KestruneSocial::SocialConfig(KestruneSDK::KestruneEnvironment::Production));
    // The switches are set after Init with the production environment, and the report still
    // follows them.
    run.Remote(
        {{"kestrune_report_dev_enabled", "true"}, {"kestrune_report_webview_enabled", "true"}});
    ReportManager::ReportPlayer("p");
    auto& view = static_cast<Platform::HeadlessWebView&>(Platform::WebView::Instance());
    ASSERT_EQ(view.opened.size(), 1u);
    EXPECT_EQ(view.opened[0].rfind("https://reports.dev.social.test/report_server/report?", 0), 0u)
        << "the switch decides, not the social environment";
    const auto claims =
        nlohmann::json::parse(Base64UrlDecode(Split(QueryValue(view.opened[0], "token"))[1]));
    // No player was stored in this test, so the claim is left out altogether rather than sent
    // empty.
    EXPECT_FALSE(claims.contains("social_id")) << "no current player";
}
