/*
 * Drives a rewarded button through the ways a tap can end: a ticket pays, an ad is shown, or
 * nothing is ready. ProbeButton hands its tap to TapRoad and the ad's result to OutcomeRoad, and
 * both lead to the same Grant, which counts a watched ad. Road sets up the game, the headless ads,
 * the button and its icon, and turns queued events into lines that can be compared. The tests then
 * step time to fall just before or after a load, a poll or a payment.
 */
#include "game/shop/Rewardable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "game/ads/StoreManager.h"
#include "game/board/ObjectPool.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/LoadingReward.h"
#include "game/shop/TicketUsed.h"
#include "platform/AdMediation.h"
#include "platform/HeadlessAdMediation.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/KestruneCore.h"
#include "tests/support/game/ScreensHarness.h"

namespace {

using Platform::HeadlessAdMediation;
using Rotamint::LoadingReward;
using Rotamint::Managers::ScoreManager;
using Rotamint::Managers::StoreManager;
using TestSupport::Game;
using VantorGames::Advertisements::VTRewardedAdResult;

// A rewarded screen button as the game's buttons are made: its own source, ticket variant,
// press guard and grant (which, like every grant, ends by counting a watched ad).
class ProbeButton final : public Rotamint::Abstracts::Rewardable {
public:
    TicketVariant variant = TicketVariant::Delayed;
    LoadingReward* rewardedIcon = nullptr;
    bool isClicked = false;
    int grants = 0;

    // The guard is only read here. TapRoad gets a pointer to it, raises it while a delayed ticket
    // is pending and lowers it afterwards, so a press in between is dropped before it sends an
    // event.
    void Press() {
        if (!isClicked)
            OnRewardedButtonTapped();
    }
    void OnRewardedButtonTapped() override {
        TapRoad("probe_button", variant, rewardedIcon, &isClicked, [this] { Grant(); });
    }

protected:
    void OnRewardedComplete(VTRewardedAdResult result) override {
        OutcomeRoad(result, "probe_button", [this] { Grant(); });
    }

private:
    void Grant() {
        ++grants;
        StoreManager::Rewarded();
    }
};

struct Road {
    Road() : game(1, 1000) {
        core = &TestSupport::AddAnalytics(game.Rt());
        // The cast is unchecked and needs the headless mediation to be the installed one.
        sdk = static_cast<HeadlessAdMediation*>(&Platform::AdMediation::Instance());
        Engine::Object& object = game.Rt().CreateObject("ProbeButton");
        Engine::Object& iconObject = game.Rt().CreateObject("RewardedIcon");
        iconObject.SetParent(&object);
        image = &iconObject.AddComponent<Engine::UI::Image>();
        icon = &iconObject.AddComponent<LoadingReward>();
        icon->image = image;
        // The names serve only to tell which sprite the icon has put on the image.
        icon->rewardIcon.name = "reward";
        icon->loadingIcon.name = "loading";
        icon->ticketIcon.name = "ticket";
        button = &object.AddComponent<ProbeButton>();
        button->rewardedIcon = icon;
        // One frame lets the new components start before a test uses them.
        game.Rt().Frame();
    }
    // Long enough for the ads to load and for the icon to poll and see them. Tests that skip this
    // call run without a ready ad.
    void AdsReady() { game.Rt().RunSeconds(2.1); }
    // Lines are grouped by event type, not by time, so a tap comes before its outcome whatever the
    // sending order. One reads "rw_tapped 0 source=probe_button current_map=1": type, level, then
    // the parameters.
    std::vector<std::string> RoadEvents() const {
        std::vector<std::string> out;
        for (const char* type : {"rw_tapped", "rw_completed", "rw_skipped", "rw_failed"}) {
            for (const auto& e : TestSupport::Queued(*core, type)) {
                std::string line = std::string(type) + " " + std::to_string(e.level);
                for (const auto& [k, v] : e.params)
                    line += " " + k + "=" + v;
                out.push_back(line);
            }
        }
        return out;
    }
    int Watched() const { return StoreManager::Instance()->totalWatchedRewardCount; }

    Game game;
    KestruneSDK::KestruneCore* core = nullptr;
    HeadlessAdMediation* sdk = nullptr;
    ProbeButton* button = nullptr;
    LoadingReward* icon = nullptr;
    Engine::UI::Image* image = nullptr;
};

TEST(Rewardable, TheAdsOutcomeDecidesTheGrant) {
    struct Case {
        const char* name;
        bool displays, earns;
        const char* outcomeEvent;
        int grants;
    };
    // In the failed case the ad would earn its reward but is never displayed, which shows that
    // display is decisive. No tickets are added, so the tap goes to the ad.
    for (const Case& c : {Case{"finished", true, true, "rw_completed", 1},
                          Case{"skipped", true, false, "rw_skipped", 0},
                          Case{"failed", false, true, "rw_failed", 0}}) {
        SCOPED_TRACE(c.name);
        // A new Road for each case starts the grants and queued events from nothing.
        Road road;
        road.AdsReady();
        HeadlessAdMediation::ShowOutcome outcome;
        outcome.displays = c.displays;
        outcome.earnsReward = c.earns;
        road.sdk->defaultShow = outcome;
        const int watched = road.Watched();

        road.button->Press();
        EXPECT_EQ(road.button->grants, 0);  // nothing within the tap
        road.game.Rt().RunFrames(6);
        EXPECT_EQ(road.button->grants, c.grants);
        EXPECT_EQ(road.Watched(), watched + c.grants);
        const std::string params = " source=probe_button current_map=1";
        EXPECT_EQ(road.RoadEvents(),
                  (std::vector<std::string>{"rw_tapped 0" + params,
                                            std::string(c.outcomeEvent) + " 0" + params}));
    }
}

TEST(Rewardable, WithoutATicketOrAReadyAdATapOnlySendsItsEvent) {
    Road road;  // the ads are not loaded yet
    EXPECT_EQ(road.icon->CurrentLook(), LoadingReward::Look::Loading);
    EXPECT_EQ(road.image->sprite.name, "loading");
    road.button->Press();
    road.game.Rt().RunFrames(6);
    EXPECT_EQ(road.button->grants, 0);
    EXPECT_EQ(road.RoadEvents(),
              std::vector<std::string>{"rw_tapped 0 source=probe_button current_map=1"});
    EXPECT_TRUE(road.sdk->shows.empty());
}

TEST(Rewardable, ADelayedTicketPaysHalfASecondLaterAndIgnoresPressesMeanwhile) {
    Road road;
    road.AdsReady();
    ScoreManager& score = Game::Score();
    score.AddTicket(1);
    road.game.Rt().RunSeconds(1.05);  // the icon's next poll sees the ticket
    EXPECT_EQ(road.icon->CurrentLook(), LoadingReward::Look::Ticket);
    const int watched = road.Watched();

    road.button->Press();
    EXPECT_TRUE(road.button->isClicked);
    EXPECT_EQ(road.button->grants, 0);
    road.game.Rt().RunSeconds(0.3);
    road.button->Press();  // ignored
    // That makes 0.55 s since the first press, just past the half second after which the ticket
    // pays.
    road.game.Rt().RunSeconds(0.25);
    EXPECT_FALSE(road.button->isClicked);
    EXPECT_EQ(road.button->grants, 1);
    EXPECT_EQ(score.ticket, 0);
    EXPECT_EQ(road.Watched(), watched + 1);  // a ticket counts as a watched ad
    EXPECT_TRUE(road.sdk->shows.empty());
    // The spend switched the icon at once, no poll needed.
    EXPECT_EQ(road.icon->CurrentLook(), LoadingReward::Look::Advertisement);
    EXPECT_EQ(road.image->sprite.name, "reward");
    // A single tap line proves that the second press was dropped. A ticket payment sends no
    // outcome event.
    EXPECT_EQ(road.RoadEvents(),
              std::vector<std::string>{"rw_tapped 0 source=probe_button current_map=1"});
}

TEST(Rewardable, OneTicketNeverPaysTwoDelayedGrants) {
    Road road;
    Engine::Object& other = road.game.Rt().CreateObject("OtherButton");
    ProbeButton& second = other.AddComponent<ProbeButton>();
    second.rewardedIcon = road.icon;
    road.game.Rt().Frame();
    Game::Score().AddTicket(1);

    road.button->Press();
    road.game.Rt().RunSeconds(0.2);
    second.Press();  // the ticket is not spent yet
    // The first payment falls due at 0.5 s and the second at 0.7 s, so both have passed by 0.8 s.
    // The ticket must be checked again when payment is due, since both presses saw it unspent.
    road.game.Rt().RunSeconds(0.6);
    EXPECT_EQ(road.button->grants + second.grants, 1);
    EXPECT_EQ(Game::Score().ticket, 0);
    // The guard must be lowered even when nothing was paid, or the button would stay dead.
    EXPECT_FALSE(second.isClicked);
}

TEST(Rewardable, AnImmediateTicketPaysWithinTheTapAndItsLabelReturnsToThePool) {
    Road road;
    road.button->variant = Rotamint::Abstracts::Rewardable::TicketVariant::Immediate;
    Game::Score().AddTicket(2);
    road.button->Press();
    // No frame has run since the press, so the grant and the spending both happened inside it.
    EXPECT_EQ(road.button->grants, 1);
    EXPECT_EQ(Game::Score().ticket, 1);

    // The label sits under the HUD canvas where the icon is, and goes back a second later.
    Engine::Object* canvas = Game::Ui().canvasGO.Get();
    ASSERT_NE(canvas, nullptr);
    Rotamint::TicketUsed* label = nullptr;
    // Other labels may exist, so the search takes the one that is active and sits directly under
    // the canvas.
    for (Rotamint::TicketUsed* used : road.game.Rt().FindAll<Rotamint::TicketUsed>()) {
        if (used->GetObject().ActiveInHierarchy() && used->GetObject().Parent() == canvas)
            label = used;
    }
    ASSERT_NE(label, nullptr);
    // The two checks, at 0.9 s and 1.05 s, close in on the one-second life of the label. Being
    // back in the pool shows as being inactive.
    road.game.Rt().RunSeconds(0.9);
    EXPECT_TRUE(label->GetObject().ActiveSelf());
    road.game.Rt().RunSeconds(0.15);
    EXPECT_FALSE(label->GetObject().ActiveSelf());
}

TEST(LoadingReward, NewTicketsShowAtTheNextPoll) {
    Road road;
    road.AdsReady();
    EXPECT_EQ(road.icon->CurrentLook(), LoadingReward::Look::Advertisement);
    Game::Score().AddTicket(1);
    // Adding a ticket does not notify the icon, unlike spending one; the look changes only when
    // the icon polls, about once a second.
    EXPECT_EQ(road.icon->CurrentLook(), LoadingReward::Look::Advertisement);
    road.game.Rt().RunSeconds(1.0);
    EXPECT_EQ(road.icon->CurrentLook(), LoadingReward::Look::Ticket);
    EXPECT_EQ(road.image->sprite.name, "ticket");
    // The icon started in its loading look; once it shows something else it must stand upright,
    // without a leftover turn.
    EXPECT_EQ(road.icon->GetObject().GetTransform().LocalEulerAngles().z, 0);
}

}  // namespace
