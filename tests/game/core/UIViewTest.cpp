/*
 * Checks a view that redraws whenever the object bound to it raises its update event. WalletView
 * logs the coins seen at each draw, so the expected lists show when drawing happened. Both
 * lifetimes are covered: the view going first and the bound object going first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Runtime.h"
#include "game/core/ArgumentError.h"
#include "game/core/IPresentable.h"
#include "game/core/UIView.h"

using Engine::Runtime;

namespace {

struct Wallet : Core::UI::IPresentable {
    int coins = 0;
    void Add(int n) {
        // The value changes before the event is raised, because the view reads coins while
        // handling it.
        coins += n;
        OnUpdatedEvent.Invoke();
    }
};

class WalletView final : public Core::UI::UIView<Wallet> {
public:
    std::vector<int> drawn;

protected:
    // -1 marks a draw with nothing bound, which an empty wallet's 0 could not show.
    void UpdateView() override { drawn.push_back(GetBoundObject() ? GetBoundObject()->coins : -1); }
};

}  // namespace

TEST(UIView, DrawsOnSetupAndOnEveryChangeOfTheBoundObject) {
    Runtime rt;
    auto& view = rt.CreateObject("View").AddComponent<WalletView>();
    Wallet wallet;
    wallet.coins = 5;
    view.Setup(&wallet);
    wallet.Add(2);
    wallet.Add(3);
    // 5 comes from Setup, then 5 + 2 and 7 + 3 from the two changes.
    EXPECT_EQ(view.drawn, (std::vector<int>{5, 7, 10}));
    EXPECT_EQ(view.GetBoundObject(), &wallet);

    rt.Destroy(view.GetObject());
    rt.Frame();
    EXPECT_FALSE(wallet.OnUpdatedEvent.HasSubscribers());
    wallet.Add(1);  // would reach a freed view if the subscription had stayed
}

TEST(UIView, BindingAgainLeavesThePreviousObject) {
    Runtime rt;
    auto& view = rt.CreateObject("View").AddComponent<WalletView>();
    Wallet first, second;
    second.coins = 40;
    view.Setup(&first);
    view.Setup(&second);
    EXPECT_FALSE(first.OnUpdatedEvent.HasSubscribers());
    first.Add(1);
    second.Add(2);
    // Binding draws 0 and then 40, and the second wallet's change draws 42; the coin added to the
    // first draws nothing.
    EXPECT_EQ(view.drawn, (std::vector<int>{0, 40, 42}));
}

TEST(UIView, SurvivesItsBoundObjectAndRefusesNone) {
    Runtime rt;
    auto& view = rt.CreateObject("View").AddComponent<WalletView>();
    auto wallet = std::make_unique<Wallet>();
    view.Setup(wallet.get());
    wallet.reset();
    EXPECT_EQ(view.GetBoundObject(), nullptr);

    try {
        view.Setup(nullptr);
        FAIL() << "expected an argument error";
    } catch (const Core::ArgumentError& e) {
        EXPECT_EQ(e.ParamName(), "obj");
        EXPECT_STREQ(e.what(), "argument 'obj' is missing");
    }
    rt.Destroy(view.GetObject());
    rt.Frame();  // unsubscribing from a gone object must not touch it
}
