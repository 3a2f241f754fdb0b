/*
 * Checks inbox reads and read marks at two levels: a service whose tasks fail with an
 * InboxOperationException, and a facade that turns such failures into plain values, an empty list
 * or false. Replies are queued before each call, and the returned tasks are inspected after Settle
 * has delivered them. Since the facade hides the cause from its caller, the tests look for it in
 * the captured log, or in the inner exception when they call the service directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "social/client/InboxManager.h"
#include "social/client/InboxOperationException.h"
#include "social/client/InboxService.h"
#include "tests/social/client/SocialTestRun.h"

using KestruneSocial::Inbox::InboxManager;
using KestruneSocial::Inbox::InboxOperationException;
using KestruneSocial::Inbox::InboxService;
using KestruneSocial::Inbox::Model::InboxItem;
using SocialTest::Api;

namespace {

std::string Ids(const std::vector<InboxItem>& items) {
    std::string out;
    for (const InboxItem& item : items)
        out += (out.empty() ? "" : " ") + std::to_string(item.Id);
    return out;
}

// Adding the bool counts 1 for an entry that has both the Error level and the given tag, and 0 for
// any other.
size_t ErrorLines(const Engine::LogCapture& log, std::string_view tag) {
    size_t n = 0;
    for (const auto& e : log.Entries())
        n += e.level == Engine::LogLevel::Error && e.tag == tag;
    return n;
}

// An exception pointer can be read only by rethrowing it. It must not be null, and an inner
// exception that does not derive from std::exception would escape from here.
std::string InnerMessage(const InboxOperationException& e) {
    try {
        std::rethrow_exception(e.InnerException());
    } catch (const std::exception& inner) {
        return inner.what();
    }
}

}  // namespace

TEST(Inbox, ReadsTheItemsInTheServersOrder) {
    SocialTest::Run run;
    // The remote value 10 comes back below as the time-out of the sent request.
    run.Remote({{"inbox_base_timeout", "10"}});
    run.Answer(200, R"({"items":[{"id":3,"metadata":"{\"gift\":1}","created_at":"2026-01-02",)"
                    R"("sender_player_info":{"player_name":"Bo","level":7}},{"id":1},{"id":2}]})");
    Engine::LogCapture log;
    auto inbox = InboxManager::GetInbox();
    // The call returns before any reply is handled, so the task must still be pending here.
    EXPECT_FALSE(inbox.IsCompleted());
    run.Settle();
    ASSERT_TRUE(inbox.IsCompletedSuccessfully());
    const std::vector<InboxItem>& items = inbox.Result();
    EXPECT_EQ(Ids(items), "3 1 2");
    EXPECT_EQ(items[0].Metadata, "{\"gift\":1}") << "handed on uninterpreted";
    EXPECT_EQ(items[0].SenderPlayerInfo->Level, 7);
    EXPECT_EQ(run.Last().url, std::string(Api) + "/inbox/get");
    EXPECT_EQ(run.Last().timeout, 10);
    EXPECT_TRUE(run.LastBody().contains("request_id"));

    // An answer without items is an empty inbox, and nothing is wrong with it. A 201 answer
    // still carries its body here.
    run.Answer(200, "{}");
    auto empty = InboxManager::GetInbox();
    run.Answer(201, R"({"items":[{"id":8}]})");
    auto created = InboxManager::GetInbox();
    run.Settle();
    EXPECT_TRUE(empty.Result().empty());
    EXPECT_EQ(Ids(created.Result()), "8");
    // The capture has been open since before the first read, so this covers all three reads.
    EXPECT_EQ(ErrorLines(log, "InboxService") + ErrorLines(log, "InboxManager"), 0u);
}

TEST(Inbox, FailuresBecomeAnEmptyListAtTheFacadeAndAnExceptionBelowIt) {
    SocialTest::Run run;
    Engine::LogCapture log;
    run.Fail("Could not connect to server");
    auto inbox = InboxManager::GetInbox();
    run.Settle();
    EXPECT_TRUE(inbox.Result().empty());
    // One failed read is logged twice: the service writes the underlying cause, then the facade
    // writes the general message of the exception it caught. The counts below hold each layer to
    // exactly one error line.
    EXPECT_TRUE(log.Contains("Error getting inbox: Could not connect to server"));
    EXPECT_TRUE(log.Contains("Error getting inbox: Failed to retrieve inbox"));
    EXPECT_EQ(ErrorLines(log, "InboxService"), 1u);
    EXPECT_EQ(ErrorLines(log, "InboxManager"), 1u);

    struct Case {
        int status;
        const char* body;
        std::string inner;  // a prefix
    };
    // The outer message is the same in each case, and the inner one tells the causes apart. For
    // example, 409 with code 1203 and text x gives "Error 1203: x", while an empty 502 body gives
    // code 0 and a fixed text. The empty prefix for 204 matches whatever the inner message is, so
    // that case checks just the exception type and the outer text.
    const Case cases[] = {
        {409, R"({"error_code":1203,"msg":"x"})", "Error 1203: x"},
        {500, "<html>oops</html>", "Error -1: Error parsing response, error: "},
        {502, "", "Error 0: Error code is null"},
        {204, "", ""},
        {200, R"({"items":"many"})", "[json.exception.type_error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        run.Answer(c.status, c.body);
        auto task = InboxService::GetInboxAsync();
        run.Settle();
        ASSERT_TRUE(task.IsFaulted());
        try {
            task.Result();
        } catch (const InboxOperationException& e) {
            EXPECT_STREQ(e.what(), "Failed to retrieve inbox");
            // Finding the prefix at position 0 means the message starts with it. The full message
            // is printed when it does not.
            EXPECT_EQ(InnerMessage(e).rfind(c.inner, 0), 0u) << InnerMessage(e);
        } catch (...) {
            ADD_FAILURE() << "not an InboxOperationException";
        }
    }
}

TEST(Inbox, MarkingAnItemReadReportsWhetherTheServerTookIt) {
    SocialTest::Run run;
    Engine::LogCapture log;
    run.Answer(201);
    auto created = InboxManager::MarkAsRead(41);
    run.Answer(400, R"({"error_code":1203,"msg":"already read"})");
    auto refused = InboxManager::MarkAsRead(42);
    // The status alone is not enough: a 200 whose body does not parse still counts as not marked.
    run.Answer(200, "not json");
    auto garbled = InboxManager::MarkAsRead(43);
    run.Settle();
    EXPECT_TRUE(created.Result());
    EXPECT_FALSE(refused.Result());
    EXPECT_FALSE(garbled.Result()) << "a success whose body cannot be read";
    EXPECT_EQ(run.Sent(0).url, std::string(Api) + "/inbox/mark_as_read");
    // Index 1 is the second request, the one the server refused. It still carried the id it was
    // given.
    EXPECT_EQ(run.Body(1)["id"], 42);
    EXPECT_TRUE(log.Contains("Error marking inbox item as read: Error 1203: already read"));
    EXPECT_TRUE(
        log.Contains("Error marking inbox item as read: Failed to mark inbox item as read"));
}
