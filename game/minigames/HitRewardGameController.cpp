/*
 * Runs one knife throw at a time, from the button press to the payout. Waking builds the wheel
 * from the Rewards rows and puts a disabled knife in the holder; Hit takes the price and enables
 * it. The first contact calls KnifeHit and hangs the knife on what it touched, then a routine
 * brakes the wheel and finds the winning piece through the knife's parents. Claim, or a refund
 * when the throw wins nothing, replaces the knife and sets the wheel turning again.
 */
#include "game/minigames/HitRewardGameController.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/physics/Contact.h"
#include "engine/physics/World2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/HapticManager.h"
#include "game/screens/UIManager.h"

namespace Rotamint::HitReward {

using Managers::HapticManager;
using Managers::HapticType;

// Null until a controller has woken, so pieces and knives test the result before using it.
GameController* GameController::ins() {
    return Engine::InstanceOf<GameController>().Get();
}

void GameController::OnWake() {
    // A controller that is already registered stays the instance. This must come before
    // BuildWheel, because each piece reads its row through ins() while it is being filled.
    if (!ins())
        Engine::InstanceOf<GameController>() = this;
    // The game is laid out in screen pixels; Box2D is tuned for bodies near a meter.
    Engine::Physics2D::World2D::Of(GetRuntime()).unitsPerMeter = physicsUnitsPerMeter;
    WakeShared(true);
    if (Engine::Object* table = WheelTable.Get())
        animationHit = table->GetComponent<Engine::Animator>();
    BuildWheel();
    CreateKnife();
}

void GameController::OnEnabled() {
    // Enabling can come before waking, when there are no pieces or knife yet; OnWake then does the
    // setup.
    if (!HasWoken())
        return;
    OpenShared(true);
    if (Engine::Object* table = WheelTable.Get())
        animationHit = table->GetComponent<Engine::Animator>();
    SetCloseShown(true);
    if (Engine::UI::Button* b = hitButton.Get())
        b->interactable = true;
    for (size_t k = 0; k <= 3 && k < pieces.size(); ++k)
        if (Piece* piece = pieces[k].Get())
            piece->SetValues(static_cast<int32_t>(k));
    StartTurning();
}

void GameController::BuildWheel() {
    Engine::Object* parent = wheelParent.Get();
    const Engine::Object* original = pieceTemplate.Get();
    if (!parent || !original)
        return;
    for (size_t k = 0; k < Rewards.size(); ++k) {
        Engine::Object& object = Engine::Instantiate(*original, parent);
        object.GetTransform().localPosition = Engine::Vector3::Zero();
        object.SetName("Piece " + std::to_string(k + 1));
        // Each copy is turned 45 degrees further than the one before, so row 3 sits at 135 degrees
        // and eight rows close the circle. Another number of rows would leave a gap or overlap
        // unless this angle changes too.
        object.GetTransform().Rotate(Engine::Vector3{0, 0, 1}, 45.0f * static_cast<float>(k),
                                     Engine::Transform::Space::World);
        Piece* piece = object.GetComponent<Piece>();
        if (!piece)
            continue;
        piece->SetValues(static_cast<int32_t>(k));
        // Pieces are added in row order, so with a Piece on the template, pieces[k] belongs to
        // Rewards[k]. OpenRewardPopup relies on this when it uses one index for both lists.
        pieces.push_back(piece);
    }
}

// Leaves the knife reference as it was when the holder or the template is missing. Knife::move
// starts out true, so it is the disabled component that keeps a new knife still.
void GameController::CreateKnife() {
    Engine::Object* container = knifeContainer.Get();
    const Engine::Object* original = knifeTemplate.Get();
    if (!container || !original)
        return;
    Engine::Object& made = Engine::Instantiate(*original, container);
    made.GetTransform().localPosition = Engine::Vector3::Zero();
    // The knife waits in its holder until it is thrown.
    if (Knife* k = made.GetComponent<Knife>())
        k->SetEnabled(false);
    knife = &made;
}

// The speed has to be set again as well as the flag, since SlowDown leaves it at or below zero.
void GameController::StartTurning() {
    turnWheel = true;
    turningSpeed = TurningSpeed;
}

void GameController::OnPhysicsStep() {
    if (!turnWheel)
        return;
    // The speed is in degrees per second: at 330, a step of 0.02 seconds turns the wheel by 6.6
    // degrees.
    if (Engine::Object* wheel = wheelParent.Get())
        wheel->GetTransform().Rotate(Engine::Vector3{0, 0, 1},
                                     turningSpeed * GetTime().DeltaTime());
}

// A gear's icon depends on its value, cut to a whole number, while another category takes the
// first matching row. A category without a row gives an empty sprite.
Engine::Sprite GameController::IconFor(RewardEnum category, double value) const {
    if (category == RewardEnum::Gear)
        return GearIcon(static_cast<int64_t>(value));
    for (const CategoryIcons& row : rewardCategoryIcons)
        if (row.category == category)
            return row.rewardIcon;
    return {};
}

void GameController::Hit() {
    if (Engine::UI::Button* b = hitButton.Get())
        b->interactable = false;
    SetCloseShown(false);
    Engine::Object* control = hitButton ? &hitButton->GetObject() : nullptr;
    if (!CheckPrice(control))
        return;
    Pay(control);
    if (Engine::Object* k = knife.Get())
        if (Knife* thrown = k->GetComponent<Knife>()) {
            thrown->SetEnabled(true);
            StartRoutine(WatchFlight(thrown));
        }
}

// Ends the play if the knife is still moving after StuckPlaySeconds, since a contact would have
// cleared move. It holds the knife that was thrown, not the knife field, so a replacement made in
// the meantime is not mistaken for it.
Engine::Routine GameController::WatchFlight(Engine::Ref<Knife> thrown) {
    co_await Engine::WaitSeconds(StuckPlaySeconds);
    if (const Knife* k = thrown.Get(); k && k->move)
        EndUnfinishedPlay();
}

void GameController::EndUnfinishedPlay() {
    RefundPlay();
    if (Engine::UI::Button* b = hitButton.Get())
        b->interactable = true;
    if (Engine::Animator* a = animationHit.Get())
        a->SetBool("isKnifeHit", false);
    ResetKnife();
}

void GameController::ResetKnife() {
    // The used knife may hang under a wheel piece, so it is destroyed and a new one is made in the
    // holder. The reference is cleared first, so it stays empty if CreateKnife can't make one.
    if (Engine::Object* k = knife.Get())
        Engine::Destroy(*k);
    knife.Reset();
    StartTurning();
    CreateKnife();
}

// Called by the knife before it is attached to the piece. That order works because SlowDown looks
// at the knife's parent only after its braking waits.
void GameController::KnifeHit() {
    HapticManager::PlayHaptic(HapticType::Medium);
    if (Engine::Animator* a = animationHit.Get())
        a->SetBool("isKnifeHit", true);
    StartRoutine(SlowDown());
}

Engine::Routine GameController::SlowDown() {
    // From 330 the speed falls by 40 per step to 290, 250 and so on down to 10 and then -30, which
    // ends the loop: nine steps of 0.3 seconds, about 2.7 seconds in all. The wheel still turns
    // during the last wait, slightly backwards, and stops when turnWheel is cleared.
    while (turningSpeed > 0) {
        turningSpeed -= SpeedReduction;
        co_await Engine::WaitSeconds(SlowDownStep);
    }
    turnWheel = false;
    HapticManager::PlayHaptic(HapticType::Medium);
    if (Engine::Animator* a = animationHit.Get())
        a->SetBool("isKnifeHit", false);
    const Engine::Object* k = knife.Get();
    // The search starts at the knife's parent and goes up, so it works whether the knife was
    // attached to the piece itself or to an object inside it. Finding no piece refunds the play.
    const Piece* piece = k && k->Parent() ? k->Parent()->GetComponentInParent<Piece>() : nullptr;
    if (!piece) {
        Engine::Log::Info("HitReward", NoRewardMessage);
        EndUnfinishedPlay();
        co_return;
    }
    // Kept for Claim, which takes the confetti sprite from the same row.
    rewardIndex = piece->index;
    co_await Engine::WaitSeconds(RewardPopupDelay);
    co_await OpenRewardPopup(rewardIndex);
}

Engine::Routine GameController::OpenRewardPopup(int32_t index) {
    // A negative index turns into a huge number in the cast, so the upper bound check rejects it
    // too.
    const Piece* piece = static_cast<size_t>(index) < pieces.size()
                             ? pieces[static_cast<size_t>(index)].Get()
                             : nullptr;
    if (!piece || static_cast<size_t>(index) >= Rewards.size())
        co_return;
    const MultiDimensionalArray& row = Rewards[static_cast<size_t>(index)];
    // The amount comes from the piece and not from the row, so the popup and the grant use the
    // value the player saw on the wheel.
    ShowRewardPopup(IconFor(row.rewardCategory, piece->rewardValue),
                    UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(piece->rewardValue),
                    row.rewardCategory);
    GrantReward(row.rewardCategory, piece->rewardValue, std::string(NoRewardMessage));
}

// The reward was already handed to GrantReward when the popup opened, so this only plays the
// visuals, refreshes the balance and prepares the next throw. The used knife stays in the winning
// piece until now.
void GameController::Claim() {
    const Engine::Sprite confetti = static_cast<size_t>(rewardIndex) < Rewards.size()
                                        ? Rewards[static_cast<size_t>(rewardIndex)].confetiIcon
                                        : Engine::Sprite{};
    PlayClaimVisuals(confetti);
    if (Engine::UI::Button* b = hitButton.Get())
        b->interactable = true;
    RunBalanceDisplay();
    ResetKnife();
}

// ---- Pieces and the knife ---------------------------------------------------------------------

void Piece::SetValues(int32_t k) {
    GameController* controller = GameController::ins();
    // Set before the checks, so the piece has its number even when there is no controller or row
    // to fill it from.
    index = k;
    if (!controller || k < 0 || static_cast<size_t>(k) >= controller->Rewards.size())
        return;
    GameController::MultiDimensionalArray& row = controller->Rewards[static_cast<size_t>(k)];
    if (Engine::UI::Image* bg = backgroundImage.Get()) {
        if (controller->useCustomBackgrounds) {
            // White leaves the custom sprite's own colours unchanged. A piece beyond the end of
            // the list keeps the sprite it already has.
            bg->color = Engine::Color::White();
            if (static_cast<size_t>(k) < controller->CustomBackgrounds.size())
                bg->sprite = controller->CustomBackgrounds[static_cast<size_t>(k)];
        } else {
            bg->color = row.backgroundColor;
            bg->sprite = row.backgroundSprite;
        }
    }
    rewardCategory = row.rewardCategory;
    // Worked out before the text and the icon, since both depend on it.
    rewardValue = MiniGames::RewardValue(row, MiniGames::CurrentRewardInputs(controller->playCost),
                                         rewardValue);
    if (Engine::UI::Text* t = rewardAmount.Get())
        t->text = UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(rewardValue);
    const Engine::Sprite icon = controller->IconFor(rewardCategory, rewardValue);
    if (Engine::UI::Image* image = rewardIcon.Get())
        image->sprite = icon;
    // Written back to the shared row, which is why the row is taken by a non-const reference.
    row.rewardIcon = icon;
}

void Knife::OnPhysicsStep() {
    if (!move)
        return;
    Engine::Transform& t = GetTransform();
    Engine::Vector3 p = t.Position();
    // The speed is not scaled by time: at 0.4, fifty steps move the knife 20 units, so a different
    // physics rate changes how long the flight takes.
    t.SetPosition({p.x, p.y + speed, p.z});
}

void Knife::OnContactBegin(const Engine::Contact& contact) {
    // Only the first contact counts. Later ones find move cleared and can't start a second
    // SlowDown or move the knife to another piece.
    if (!move || !contact.other)
        return;
    GameController* controller = GameController::ins();
    if (controller)
        controller->KnifeHit();
    // As a child of the touched object's parent, the knife turns along with the wheel while it
    // slows. Without such a parent it stays in its holder.
    if (Engine::Object* piece = contact.other->Parent()) {
        GetObject().SetParent(piece, true);
        GetObject().SetSiblingIndex(0);
    }
    move = false;
}

void GameController::MultiDimensionalArray::Describe(Engine::Fields<MultiDimensionalArray>& f) {
    using T = MultiDimensionalArray;
    // The fields inherited from RewardRule are listed here together with the row's own.
    f("rewardCategory", &T::rewardCategory)("backgroundColor", &T::backgroundColor)(
        "backgroundSprite", &T::backgroundSprite)("rewardIcon", &T::rewardIcon)(
        "rewardAmount", &T::rewardAmount)("isMaxGear", &T::isMaxGear)(
        "isMaxGearDifference", &T::isMaxGearDifference)("isMaxGearMultiply", &T::isMaxGearMultiply)(
        "isRandom", &T::isRandom)("randomMin", &T::randomMin)("randomMax", &T::randomMax)(
        "maxGearDifference", &T::maxGearDifference)(
        "maxGearMultiplyAmount", &T::maxGearMultiplyAmount)("maxGearMinLimit", &T::maxGearMinLimit)(
        "maxGearMaxLimit", &T::maxGearMaxLimit)("isBoundedWithCurrentGearCost",
                                                &T::isBoundedWithCurrentGearCost)("confetiIcon",
                                                                                  &T::confetiIcon);
}

void GameController::CategoryIcons::Describe(Engine::Fields<CategoryIcons>& f) {
    f("category", &CategoryIcons::category)("rewardIcon", &CategoryIcons::rewardIcon);
}

void GameController::Describe(Engine::Fields<GameController>& f) {
    using T = GameController;
    // The base controller's fields come first. The pieces, the current knife and the turning state
    // are not listed, as they are set up while the game runs.
    f.Inherit<MiniGames::MiniGameController>();
    f("physicsUnitsPerMeter", &T::physicsUnitsPerMeter);
    f("Rewards", &T::Rewards)("useCustomBackgrounds", &T::useCustomBackgrounds)(
        "CustomBackgrounds", &T::CustomBackgrounds)("rewardCategoryIcons", &T::rewardCategoryIcons)(
        "pieceTemplate", &T::pieceTemplate)("knifeTemplate", &T::knifeTemplate)(
        "knifeContainer", &T::knifeContainer)("wheelParent", &T::wheelParent)(
        "playCost", &T::playCost)("hitButton", &T::hitButton)("WheelTable", &T::WheelTable);
}

void Piece::Describe(Engine::Fields<Piece>& f) {
    using T = Piece;
    f("backgroundImage", &T::backgroundImage)("rewardIcon", &T::rewardIcon)(
        "rewardAmount", &T::rewardAmount)("rewardCategory", &T::rewardCategory)(
        "rewardValue", &T::rewardValue)("index", &T::index);
}

void Knife::Describe(Engine::Fields<Knife>& f) {
    f("speed", &Knife::speed)("move", &Knife::move);
}

ENGINE_REGISTER_COMPONENT(GameController, "HitReward.GameController");
ENGINE_REGISTER_COMPONENT(Piece, "HitReward.Piece");
ENGINE_REGISTER_COMPONENT(Knife, "HitReward.Knife");
ENGINE_REGISTER_OPERATION(GameController, "Hit", &GameController::Hit);
ENGINE_REGISTER_OPERATION(GameController, "Claim", &GameController::Claim);

}  // namespace Rotamint::HitReward
