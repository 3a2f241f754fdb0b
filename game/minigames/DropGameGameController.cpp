/*
 * Runs a paid drop from the sliding coin to the claimed reward. Waking makes a coin and keeps the
 * drop button off; the routine begun at start fills the slots one by one and then turns it on.
 * Drop takes the price, hands the coin to 2D physics and starts a watcher. The play then ends in
 * one of two ways: contact with a tagged slot leads to CoinLanded, which shows and grants the
 * reward and leaves the reset to Claim, or the watcher finds the coin motionless, refunds the play
 * and resets by itself.
 */
#include "game/minigames/DropGameGameController.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/World2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/HapticManager.h"
#include "game/screens/UIManager.h"

namespace Rotamint::DropGame {

using Managers::HapticManager;
using Managers::HapticType;

GameController* GameController::ins() {
    return Engine::InstanceOf<GameController>().Get();
}

// Tags count from one and slots from zero, so Slot03 gives 2. The match is exact, and the -1 for
// other tags is what lets the coin ignore whatever else it touches on the way down.
int32_t GameController::SlotOfTag(std::string_view tag) {
    static constexpr std::string_view Tags[] = {"Slot01", "Slot02", "Slot03", "Slot04", "Slot05"};
    for (int32_t i = 0; i < 5; ++i)
        if (tag == Tags[i])
            return i;
    return -1;
}

// The first live instance keeps the shared reference; a later one leaves it alone. With 100 units
// to the meter, the default start height of 780 is 7.8 meters to the physics.
void GameController::OnWake() {
    if (!ins())
        Engine::InstanceOf<GameController>() = this;
    // The game is laid out in screen pixels; Box2D is tuned for bodies near a meter.
    Engine::Physics2D::World2D::Of(GetRuntime()).unitsPerMeter = physicsUnitsPerMeter;
    WakeShared(false);
    SetDropEnabled(false);
    CreateCoin();
}

void GameController::OnStart() {
    StartRoutine(LayOutSlots());
}

// The price is read before the slots are recomputed because ComputeSlot feeds dropCost into the
// value rule. A panel opened before the layout is done keeps the drop button off, as slotsLaidOut
// is still false.
void GameController::OnEnabled() {
    if (!HasWoken())
        return;
    Price() = ReadPrice();
    WritePrice();
    SetDropEnabled(slotsLaidOut);
    SetCloseShown(true);
    StartCoinMovement();
    OpenShared(false);
    if (!rewards.empty())
        for (int32_t r = 0; r <= 2 && static_cast<size_t>(r) < rewards.size(); ++r)
            ComputeSlot(r);
}

void GameController::SetDropEnabled(bool enabled) {
    if (Engine::UI::Button* b = dropButton.Get())
        b->interactable = enabled;
}

void GameController::CreateCoin() {
    Engine::Object* container = coinContainer.Get();
    const Engine::Object* original = coinTemplate.Get();
    if (!container || !original)
        return;
    Engine::Object& coin = Engine::Instantiate(*original, container);
    coin.GetTransform().localRotation = Engine::Quaternion{};
    coin.GetTransform().localPosition = coinStartPosition;
    coinObject = &coin;
}

// Adds one slot per wait, so five rows at the default 0.1 s take about half a second. A row
// without a template or an anchor adds nothing but still waits.
Engine::Routine GameController::LayOutSlots() {
    for (size_t r = 0; r < RewardSlots.size(); ++r) {
        const Engine::Object* original = RewardSlots[r].rewardObject.Get();
        Engine::Object* anchor =
            r < rewardSpawnPosition.size() ? rewardSpawnPosition[r].Get() : nullptr;
        if (original && anchor) {
            Engine::Object& made = Engine::Instantiate(*original, anchor);
            made.GetTransform().localPosition = Engine::Vector3::Zero();
            if (Reward* reward = made.GetComponent<Reward>()) {
                // The reward has to be in the list before ComputeSlot runs, since that finds it by
                // index.
                rewards.push_back(reward);
                ComputeSlot(static_cast<int32_t>(rewards.size() - 1));
            }
        }
        co_await Engine::WaitSeconds(waitTime);
    }
    slotsLaidOut = true;
    SetDropEnabled(true);
}

// Fills a slot's reward object from the row with the same index; without a reward or a row it
// changes nothing. The icon is chosen after the value because a gear's picture depends on the
// value just computed.
void GameController::ComputeSlot(int32_t r) {
    if (r < 0 || static_cast<size_t>(r) >= rewards.size() ||
        static_cast<size_t>(r) >= RewardSlots.size())
        return;
    Reward* reward = rewards[static_cast<size_t>(r)].Get();
    if (!reward)
        return;
    const MultiDimensionalArray& row = RewardSlots[static_cast<size_t>(r)];
    reward->index = r;
    reward->rewardCategory = row.rewardCategory;
    // The value already held goes in as the last argument. The result stays on the reward, where
    // CoinLanded reads it, so the amount paid is the amount the slot displays.
    reward->rewardValue =
        MiniGames::RewardValue(row, MiniGames::CurrentRewardInputs(dropCost), reward->rewardValue);
    if (Engine::UI::Text* t = reward->rewardAmountText.Get())
        t->text = UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(reward->rewardValue);
    // Stays empty for category None, which clears the slot's image.
    Engine::Sprite icon;
    switch (row.rewardCategory) {
        case RewardEnum::Token:
            icon = rewardIconToken;
            break;
        case RewardEnum::Money:
            icon = rewardIconMoney;
            break;
        case RewardEnum::Skipit:
            icon = rewardIconSkipit;
            break;
        case RewardEnum::Gear:
            icon = GearIcon(static_cast<int64_t>(reward->rewardValue));
            break;
        case RewardEnum::None:
            break;
    }
    if (Engine::UI::Image* image = reward->rewardAmountIcon.Get())
        image->sprite = icon;
}

// The earlier routine is stopped first; two slides running at once would both step the same coin.
void GameController::StartCoinMovement() {
    StopRoutine(movement);
    movement = StartRoutine(MoveCoin());
}

// Drop sets isDrop during a wait, and the loop tests it before stepping again, so the coin gets no
// more sideways steps once physics has it.
Engine::Routine GameController::MoveCoin() {
    isDrop = false;
    while (!isDrop) {
        MoveCoinStep();
        co_await Engine::WaitSeconds(coinSpeedTime);
    }
}

// Each call either moves the coin by CoinStep or, at a limit, only turns it around. x grows while
// moveDirection is Left: from 0 it reaches the default limit of 300 in 30 steps, the 31st switches
// to Right, and the 32nd goes back to 290.
void GameController::MoveCoinStep() {
    Engine::Object* coin = coinObject.Get();
    if (!coin)
        return;
    Engine::Vector3& p = coin->GetTransform().localPosition;
    // Rounded for the comparison only, so that small float errors from repeated adding don't cost
    // or add a step at the limit.
    const float x = std::nearbyint(p.x);
    if (moveDirection == Left) {
        if (x < static_cast<float>(maxXLimit))
            p.x += CoinStep;
        else
            moveDirection = Right;
    } else {
        if (x > static_cast<float>(minXLimit))
            p.x -= CoinStep;
        else
            moveDirection = Left;
    }
}

// A failed price check returns before this method changes any state, so the coin goes on sliding.
// The button goes off before the payment to keep one coin from being paid for twice; ResetCoin
// turns it on again.
void GameController::Drop() {
    Engine::Object* control = dropButton ? &dropButton->GetObject() : nullptr;
    if (!CheckPrice(control))
        return;
    SetDropEnabled(false);
    isDrop = true;
    Pay(control);
    if (Engine::Object* coin = coinObject.Get()) {
        // Gravity acts on dynamic bodies, so this change of type is what starts the fall.
        if (auto* body = coin->GetComponent<Engine::Physics2D::RigidBody2D>())
            body->bodyType = Engine::Physics2D::BodyType::Dynamic;
        StartRoutine(WatchFall(coin));
    }
}

// Keeps a reference to the coin it was started for, so it can tell a replacement from its own.
// Stillness must be unbroken: a frame at or above RestSpeed sets the count back to 0, so slow
// moments in separate bounces don't add up.
Engine::Routine GameController::WatchFall(Engine::Ref<Engine::Object> dropped) {
    float still = 0;
    while (still < StuckPlaySeconds) {
        co_await Engine::WaitNextFrame();
        const Engine::Object* coin = dropped.Get();
        const CoinObject* landing = coin ? coin->GetComponent<CoinObject>() : nullptr;
        // Landed, or already replaced: the play ended its own way.
        if (!landing || landing->isCollected || coin != coinObject.Get())
            co_return;
        const auto* body = coin->GetComponent<Engine::Physics2D::RigidBody2D>();
        // A coin without a body can't fall, so it counts as resting and its play is refunded.
        const bool resting = !body || body->Velocity().Magnitude() < RestSpeed;
        still = resting ? still + GetTime().DeltaTime() : 0;
    }
    RefundPlay();
    ResetCoin();
}

// The popup and the grant use the same stored value and category, so they can't disagree. A
// missing reward gives 0 and an empty icon; a slot beyond the rows gives None.
void GameController::CoinLanded(int32_t slot) {
    // Claim uses this to find the same anchor and the row's confetti.
    collectedRewardIndex = slot;
    if (static_cast<size_t>(slot) < rewardSpawnPosition.size())
        if (Engine::Object* anchor = rewardSpawnPosition[static_cast<size_t>(slot)].Get())
            if (auto* a = anchor->GetComponentInChildren<Engine::Animator>())
                a->SetBool("isRewardFly", true);
    const Reward* reward = static_cast<size_t>(slot) < rewards.size()
                               ? rewards[static_cast<size_t>(slot)].Get()
                               : nullptr;
    const RewardEnum category = static_cast<size_t>(slot) < RewardSlots.size()
                                    ? RewardSlots[static_cast<size_t>(slot)].rewardCategory
                                    : RewardEnum::None;
    const double value = reward ? reward->rewardValue : 0;
    Engine::Sprite icon;
    if (reward)
        if (const Engine::UI::Image* image = reward->rewardAmountIcon.Get())
            icon = image->sprite;
    ShowRewardPopup(icon, UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(value), category);
    GrantReward(category, value,
                "Reward can not be given unless Reward Categorgy selected for this slot... Here "
                "reward index: " +
                    std::to_string(slot));
    HapticManager::PlayHaptic(HapticType::Medium);
}

// collectedRewardIndex is -1 until a coin has landed, hence the lower bound checks. The new coin
// is made here and not at landing, so the drop button stays off while the reward waits to be
// claimed.
void GameController::Claim() {
    const int32_t slot = collectedRewardIndex;
    if (slot >= 0 && static_cast<size_t>(slot) < rewardSpawnPosition.size())
        if (Engine::Object* anchor = rewardSpawnPosition[static_cast<size_t>(slot)].Get())
            if (auto* a = anchor->GetComponentInChildren<Engine::Animator>())
                a->SetBool("isRewardFly", false);
    const Engine::Sprite confetti = slot >= 0 && static_cast<size_t>(slot) < RewardSlots.size()
                                        ? RewardSlots[static_cast<size_t>(slot)].confetiIcon
                                        : Engine::Sprite{};
    if (Engine::ParticleSystem* p = confetiEffect.Get()) {
        p->texture = confetti;
        p->Play();
    }
    RunBalanceDisplay();
    if (Engine::Object* popup = popupPanel.Get())
        popup->SetActive(false);
    ResetCoin();
    SetCloseShown(true);
    SetGlow(false);
}

// The slide's direction is kept: the new coin starts at coinStartPosition but heads the way the
// last one was going.
void GameController::ResetCoin() {
    isDrop = false;
    if (Engine::Object* coin = coinObject.Get())
        Engine::Destroy(*coin);
    // CreateCoin can return without making a coin, and the reference must not go on naming the
    // destroyed one.
    coinObject.Reset();
    CreateCoin();
    StartCoinMovement();
    SetDropEnabled(true);
}

void CoinObject::OnContactBegin(const Engine::Contact& contact) {
    if (isCollected || !contact.other)
        return;
    const int32_t slot = GameController::SlotOfTag(contact.other->Tag());
    if (slot < 0)
        return;
    // Set before the call, so later contacts and the watcher's next check see the coin as spent.
    // One drop then pays once and isn't refunded as well.
    isCollected = true;
    if (GameController* controller = GameController::ins())
        controller->CoinLanded(slot);
}

void GameController::MultiDimensionalArray::Describe(Engine::Fields<MultiDimensionalArray>& f) {
    using T = MultiDimensionalArray;
    f("rewardCategory", &T::rewardCategory)("rewardObject", &T::rewardObject)(
        "confetiIcon", &T::confetiIcon)("rewardAmount", &T::rewardAmount)(
        "isMaxGear", &T::isMaxGear)("isMaxGearDifference", &T::isMaxGearDifference)(
        "isMaxGearMultiply", &T::isMaxGearMultiply)("isRandom", &T::isRandom)(
        "randomMin", &T::randomMin)("randomMax", &T::randomMax)("maxGearDifference",
                                                                &T::maxGearDifference)(
        "maxGearMultiplyAmount", &T::maxGearMultiplyAmount)("maxGearMinLimit", &T::maxGearMinLimit)(
        "maxGearMaxLimit", &T::maxGearMaxLimit)("isBoundedWithCurrentGearCost",
                                                &T::isBoundedWithCurrentGearCost);
}

// Names the set-up fields only. Run state such as rewards, coinObject, isDrop and slotsLaidOut is
// left out and starts from the defaults in the class.
void GameController::Describe(Engine::Fields<GameController>& f) {
    using T = GameController;
    f.Inherit<MiniGames::MiniGameController>();
    f("physicsUnitsPerMeter", &T::physicsUnitsPerMeter);
    f("rewardIconToken", &T::rewardIconToken)("rewardIconMoney", &T::rewardIconMoney)(
        "rewardIconSkipit", &T::rewardIconSkipit)("RewardSlots", &T::RewardSlots)(
        "rewardSpawnPosition", &T::rewardSpawnPosition)("coinTemplate", &T::coinTemplate)(
        "minXLimit", &T::minXLimit)("maxXLimit", &T::maxXLimit)("dropCost", &T::dropCost)(
        "coinContainer", &T::coinContainer)("dropButton", &T::dropButton)(
        "coinSpeedTime", &T::coinSpeedTime)("waitTime", &T::waitTime)("coinStartPosition",
                                                                      &T::coinStartPosition);
}

void Reward::Describe(Engine::Fields<Reward>& f) {
    using T = Reward;
    f("rewardAmountText", &T::rewardAmountText)("rewardAmountIcon", &T::rewardAmountIcon)(
        "rewardValue", &T::rewardValue)("rewardCategory", &T::rewardCategory)("index", &T::index);
}

void CoinObject::Describe(Engine::Fields<CoinObject>& f) {
    f("isCollected", &CoinObject::isCollected);
}

ENGINE_REGISTER_COMPONENT(GameController, "DropGame.GameController");
ENGINE_REGISTER_COMPONENT(Reward, "DropGame.Reward");
ENGINE_REGISTER_COMPONENT(CoinObject, "DropGame.CoinObject");
// The registered name is a separate string, so the method can be renamed as long as the string
// stays.
ENGINE_REGISTER_OPERATION(GameController, "Drop", &GameController::Drop);
ENGINE_REGISTER_OPERATION(GameController, "Claim", &GameController::Claim);

}  // namespace Rotamint::DropGame
