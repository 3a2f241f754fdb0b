/*
 * Checks the popup that offers the income earned while away, from its rounded hours text to the
 * money it pays. The tests that open it first set the rates, build a hidden root with the popup
 * two levels below, move the last login back and set the income. They compare money before and
 * after a step, so the starting balance does not matter, and advance the runtime by hand to look
 * between payment and closing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/WallClock.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/boot/ABManager.h"
#include "game/economy/DateMaster.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/OfflineEarningPopUp.h"
#include "tests/support/game/ScreensHarness.h"

using Rotamint::OfflineEarningPopUp;
using Rotamint::Managers::DateMaster;
using TestSupport::Game;

TEST(OfflineEarningPopUp, HoursWithOneDecimal) {
    struct Case {
        double hours;
        const char* text;
    };
    // Halves round up in decimal terms: 2.25 gives 2.3, where round-half-even would give 2.2, and
    // 0.15 gives 0.2 although its nearest double lies just below the half. A plain one-decimal
    // format would miss both.
    for (const Case& c : {Case{3, "3.0h / 3h"}, Case{2.25, "2.3h / 3h"}, Case{0.15, "0.2h / 3h"},
                          Case{0.04, "0.0h / 3h"}, Case{2.96, "3.0h / 3h"}})
        EXPECT_EQ(OfflineEarningPopUp::HoursText(c.hours), c.text) << c.hours;
}

TEST(OfflineEarningPopUp, FiveHoursCountAsThreeAndATicketTriplesTheOffer) {
    Game game(1, 1000, true, [] {
        auto& ab = Game::Ab();
        ab.isNewOfflineEarningActive = true;
        ab.offlineEarningLevelIncrease = 0;
        ab.offlineEarningIncomeSecondHR = 3600;
        ab.offlineEarningMinShowUpTime = 1;
    });
    Engine::Runtime& rt = game.Rt();
    Engine::Object& root = rt.CreateObject("Offline");
    Engine::Object& panel = rt.CreateObject("Panel", &root);
    Engine::Object& claim = rt.CreateObject("Claim", &panel);
    auto& slider = rt.CreateObject("Slider", &panel).AddComponent<Engine::UI::Slider>();
    auto& hours = rt.CreateObject("Hours", &panel).AddComponent<Engine::UI::Text>();
    auto& gained = rt.CreateObject("Gained", &panel).AddComponent<Engine::UI::Text>();
    // The popup gets its slider and texts but no reference to the root it must show, so the
    // nesting of root, panel and claim is part of the setup.
    auto& popup = claim.AddComponent<OfflineEarningPopUp>();
    popup.progressTimeSlider = Engine::Ref<Engine::UI::Slider>(&slider);
    popup.sliderTextValue = Engine::Ref<Engine::UI::Text>(&hours);
    popup.earnedAmountAnimText = Engine::Ref<Engine::UI::Text>(&gained);
    root.SetActive(false);

    DateMaster::SetLastLoginTime(
        DateMaster::Stamp(DateMaster::Now() - 5LL * 3600 * Engine::DateTicksPerSecond));
    auto& score = Game::Score();
    score.incomeLastSec = 10;
    popup.OfflineEarningPopUpOpen();
    EXPECT_FLOAT_EQ(slider.value, 1);
    EXPECT_EQ(hours.text, "3.0h / 3h");
    // An income of 10 times 3600 is 36000 an hour; five hours are cut to three, giving 108000, and
    // the offer carries an extra 0.5.
    EXPECT_DOUBLE_EQ(popup.intAmount, 3 * 36000 + 0.5);
    EXPECT_TRUE(root.ActiveSelf());

    score.ticket = 1;
    // Read after opening, so the difference covers the press alone: 3 x 108000.5 = 324001.5, paid
    // before another frame runs.
    const double money = score.money;
    popup.OnPointerDown({});
    EXPECT_DOUBLE_EQ(score.money, money + 3 * popup.intAmount);
    game.Rt().RunSeconds(1.1);
    EXPECT_EQ(gained.text, "+$" + Rotamint::UI::UIManager::MoneyFormat(3 * popup.intAmount));
    game.Rt().RunSeconds(1);
    EXPECT_FALSE(root.ActiveSelf());
}

TEST(OfflineEarningPopUp, ASmallSumIsCreditedSilently) {
    Game game(1, 1000, true, [] {
        Game::Ab().isNewOfflineEarningActive = true;
        Game::Ab().offlineEarningIncomeSecondHR = 1;
        Game::Ab().offlineEarningLevelIncrease = 0;
        Game::Ab().offlineEarningMinShowUpTime = 1;
    });
    Engine::Object& root = game.Rt().CreateObject("Offline");
    Engine::Object& panel = game.Rt().CreateObject("Panel", &root);
    auto& popup = game.Rt().CreateObject("Claim", &panel).AddComponent<OfflineEarningPopUp>();
    root.SetActive(false);
    DateMaster::SetLastLoginTime(
        DateMaster::Stamp(DateMaster::Now() - 2LL * 3600 * Engine::DateTicksPerSecond));
    Game::Score().incomeLastSec = 1;  // 2 h at 1 an hour
    const double money = Game::Score().money;
    // The offer is 2 x 1 x 1 + 0.5 = 2.5. Opening itself pays such a small sum, without a press,
    // and must work with the slider and texts unset.
    popup.OfflineEarningPopUpOpen();
    EXPECT_FALSE(root.ActiveSelf());
    EXPECT_DOUBLE_EQ(Game::Score().money, money + 2.5);
}

// However the claims of one opening are pressed (the free take, the triple claim paid by a
// ticket, or both), the earnings are paid once; a new opening pays again.
TEST(OfflineEarningPopUp, PaysOncePerOpening) {
    enum Press { Free, Triple };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        double times;  // the offer paid, in multiples of intAmount
    };
    // The first press of an opening fixes the multiple; a second press of either kind adds
    // nothing.
    const std::vector<Case> cases = {{"free twice", {Free, Free}, 1},
                                     {"triple twice", {Triple, Triple}, 3},
                                     {"triple then free", {Triple, Free}, 3},
                                     {"free then triple", {Free, Triple}, 1}};
    for (const Case& c : cases) {
        Game game(1, 1000, true, [] {
            auto& ab = Game::Ab();
            ab.isNewOfflineEarningActive = true;
            ab.offlineEarningLevelIncrease = 0;
            ab.offlineEarningIncomeSecondHR = 3600;
            ab.offlineEarningMinShowUpTime = 1;
        });
        Engine::Runtime& rt = game.Rt();
        Engine::Object& root = rt.CreateObject("Offline");
        Engine::Object& panel = rt.CreateObject("Panel", &root);
        auto& popup = rt.CreateObject("Claim", &panel).AddComponent<OfflineEarningPopUp>();
        auto& freeTake = rt.CreateObject("GetOnly", &panel)
                             .AddComponent<Rotamint::OfflineEarningGetOnlyButton>();
        freeTake.offlineEarningPopUp = Engine::Ref<OfflineEarningPopUp>(&popup);
        root.SetActive(false);
        auto& score = Game::Score();
        // Five tickets cover the four triple presses of the longest case, two in each opening, so
        // running out of tickets cannot be what stops a second payment.
        score.ticket = 5;

        for (int opening = 0; opening < 2; ++opening) {
            score.incomeLastSec = 10;  // the board (no gear) rewrites it while frames run
            DateMaster::SetLastLoginTime(
                DateMaster::Stamp(DateMaster::Now() - 3600LL * Engine::DateTicksPerSecond));
            popup.OfflineEarningPopUpOpen();
            ASSERT_TRUE(root.ActiveSelf()) << c.name << ", opening " << opening;
            const double money = score.money;
            for (Press press : c.presses) {
                if (press == Free)
                    freeTake.OnPointerDown({});
                else
                    popup.OnPointerDown({});
                rt.RunFrames(1);
            }
            EXPECT_DOUBLE_EQ(score.money, money + c.times * popup.intAmount)
                << c.name << ", opening " << opening;
            // The popup closes by itself after paying. Waiting for that gives the next opening a
            // hidden root, so its check for a shown root proves something.
            rt.RunSeconds(2.1);
            EXPECT_FALSE(root.ActiveSelf()) << c.name;
        }
    }
}
