/*
 * Feeds the honor wall client scripted HTTP replies and checks what its callbacks receive. A test
 * queues one answer or failure on the run just before each call, and Settle then delivers the
 * replies. The callbacks write a line each into one shared list in Calls, so a single comparison
 * checks which callback ran, with what value and in what order. Sent requests are read back by
 * index, counted from 0 in call order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "social/client/HonorWall.h"
#include "tests/social/client/SocialTestRun.h"

using KestruneSocial::HonorWall::HonorWall;
using KestruneSocial::HonorWall::HonorWallResponse;
using SocialTest::Api;

namespace {

// The callbacks capture this, so a Calls object must stay where it is and live until Settle has
// delivered the replies.
struct Calls {
    std::vector<std::string> seen;
    std::function<void(const std::optional<HonorWallResponse>&)> Honors() {
        return [this](const std::optional<HonorWallResponse>& honors) {
            if (!honors) {
                seen.push_back("no list");
                return;
            }
            std::string names;
            // A missing name shows as "?". An empty list gives "honors []", which keeps it apart
            // from the "no list" of an empty optional.
            for (const auto& h : *honors)
                names += (names.empty() ? "" : ",") + h.name.value_or("?");
            seen.push_back("honors [" + names + "]");
        };
    }
    std::function<void()> Granted() {
        return [this] { seen.push_back("granted"); };
    }
    std::function<void(const std::string&)> Error() {
        return [this](const std::string& e) { seen.push_back("error " + e); };
    }
};

}  // namespace

TEST(HonorWall, ListsHonorsAndGrantsThemToThePlayer) {
    SocialTest::Run run;
    Calls calls;
    run.Answer(200, R"([{"id":1,"name":"First gear","social_id":"s","unlocked_at":1700000000},)"
                    R"({"id":2,"name":"Tycoon"}])");
    HonorWall::Instance().GetHonors(calls.Honors(), calls.Error());
    run.Answer(200, "[]");
    HonorWall::Instance().GetHonors(calls.Honors(), calls.Error());
    // A 201 with an empty body reaches the success callback as an empty optional, neither an error
    // nor an empty list.
    run.Answer(201, "");
    HonorWall::Instance().GetHonors(calls.Honors(), calls.Error());
    run.Answer(201, "");
    HonorWall::Instance().GrantHonor(5, calls.Granted(), calls.Error());
    run.Answer(200, R"({"ok":true})");
    HonorWall::Instance().GrantHonor(6, calls.Granted(), calls.Error());
    run.Settle();
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"honors [First gear,Tycoon]", "honors []",
                                                    "no list", "granted", "granted"}));
    EXPECT_EQ(run.Sent(0).url, std::string(Api) + "/honorwall");
    // Three list reads come first, so index 3 is the first grant, the one for honor 5.
    EXPECT_EQ(run.Sent(3).url, std::string(Api) + "/honorwall/grant");
    EXPECT_EQ(run.Body(3)["id"], 5);
    EXPECT_EQ(run.Sent(3).timeout, 0);
}

TEST(HonorWall, EveryFailureArrivesAsAnErrorText) {
    SocialTest::Run run;
    Calls calls;
    run.Answer(400, R"({"error_code":9,"msg":"x"})");
    HonorWall::Instance().GrantHonor(5, calls.Granted(), calls.Error());
    // With no body there is no message to pass on, so the error callback gets a fixed text
    // instead.
    run.Answer(500, "");
    HonorWall::Instance().GrantHonor(5, calls.Granted(), calls.Error());
    run.Fail("Request timeout");
    HonorWall::Instance().GetHonors(calls.Honors(), calls.Error());
    run.Answer(202, "[]");
    HonorWall::Instance().GetHonors(calls.Honors(), calls.Error());
    // This is valid JSON of the wrong shape, so the conversion error of the JSON library becomes
    // the error text. The check compares just its start, as the rest is the library's own wording.
    run.Answer(200, R"({"not":"a list"})");
    HonorWall::Instance().GetHonors(calls.Honors(), calls.Error());
    run.Settle();
    ASSERT_EQ(calls.seen.size(), 5u);
    EXPECT_EQ(calls.seen[0], "error x");
    EXPECT_EQ(calls.seen[1], "error Error code is null");
    EXPECT_EQ(calls.seen[2], "error Request timeout");
    EXPECT_EQ(calls.seen[3], "error ") << "a success status other than 200 and 201";
    EXPECT_EQ(calls.seen[4].rfind("error [json.exception.type_error", 0), 0u) << calls.seen[4];
}
