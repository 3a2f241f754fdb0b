/*
 * Builds the wheel from a table of rows and runs each spin from payment to claim. Turn settles the
 * result first by computing finalAngle; the physics step then only animates towards it while
 * isStarted is set. At the end the rest angle is turned back into a piece index, and a short
 * routine shows and grants that piece's stored value. Claim plays the confetti and enables the
 * turn button again. The angles in sectorsAngles, the 45 degree spacing of the pieces and the
 * cases of PieceAtAngle describe the same layout and have to change together.
 */
#include "game/minigames/FortuneWheelGameController.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/HapticManager.h"
#include "game/minigames/FortuneWheelPieceObject.h"
#include "game/screens/UIManager.h"

namespace Rotamint::FortuneWheel {

using Managers::HapticManager;
using Managers::HapticType;

GameController* GameController::ins() {
    return Engine::InstanceOf<GameController>().Get();
}

// The shared instance must be set before BuildWheel, because each piece fetches its row through
// ins() while it is being filled.
void GameController::OnWake() {
    if (!ins())
        Engine::InstanceOf<GameController>() = this;
    WakeShared(true);
    BuildWheel();
}

// The price is read before the pieces are refreshed, since their value rule takes turnCost as an
// input.
void GameController::OnEnabled() {
    if (!HasWoken())
        return;
    Price() = ReadPrice();
    WritePrice();
    OpenShared(true);
    SetCloseShown(true);
    if (Engine::UI::Button* b = turnButton.Get())
        b->interactable = true;
    // Only these two pieces get new values on opening; the others keep what they were given when
    // the wheel was built.
    for (size_t k : {3u, 4u})
        if (k < pieceObjects.size())
            if (PieceObject* piece = pieceObjects[k].Get())
                piece->SetValues(static_cast<int32_t>(k));
}

void GameController::BuildWheel() {
    Engine::Object* parent = wheelParent.Get();
    const Engine::Object* original = pieceTemplate.Get();
    if (!parent || !original)
        return;
    for (size_t k = 0; k < PiecesOfWheel.size(); ++k) {
        Engine::Object& piece = Engine::Instantiate(*original, parent);
        piece.GetTransform().localPosition = Engine::Vector3::Zero();
        piece.SetName("Piece " + std::to_string(k + 1));
        // Piece k sits at 45 * k degrees, and its sector angle brings it to the pointer at -90:
        // piece 3 is at 135, and 135 - 225 = -90; piece 7 is at 315, and 315 - 45 = 270, the same
        // direction.
        piece.GetTransform().Rotate(Engine::Vector3{0, 0, 1}, 45.0f * static_cast<float>(k),
                                    Engine::Transform::Space::World);
        PieceObject* object = piece.GetComponent<PieceObject>();
        if (!object)
            continue;
        object->SetValues(static_cast<int32_t>(k));
        pieceObjects.push_back(object);
    }
}

// For a gear the value selects the picture, so callers need the computed value first. Otherwise
// the first row of the category wins, and a category without a row gives an empty sprite.
Engine::Sprite GameController::IconFor(RewardEnum category, double value) const {
    if (category == RewardEnum::Gear)
        return GearIcon(static_cast<int64_t>(value));
    for (const CategoryIcons& row : categoryIcons)
        if (row.category == category)
            return row.rewardIcon;
    return {};
}

// Takes the first row whose threshold is at least the draw, so thresholds must rise along the
// table. With 20, 50 and 100, a draw of 20 picks row 0 and 35 picks row 1. If no row reaches the
// draw, the earlier selection is returned, which is 0 at first. Turn uses the result as an index
// into the eight sector angles.
int32_t GameController::ChooseByChance(int32_t draw) {
    for (size_t i = 0; i < PiecesOfWheel.size(); ++i) {
        if (PiecesOfWheel[i].rewardChance >= static_cast<float>(draw)) {
            selectedRewardIndex = static_cast<int32_t>(i);
            rewardSelected = true;
            break;
        }
    }
    return selectedRewardIndex;
}

// Change 0 starts fast and slows down; other values start and stop gently. Halfway through the
// time, at t = 0.5, the first has covered 0.75 of the way and the second 0.5. The clamp keeps the
// wheel between its start and final angles.
float GameController::Eased(int32_t change, float t) {
    const float e = change == 0 ? 1 - (1 - t) * (1 - t) : t * t * t * (t * (6 * t - 15) + 10);
    return std::clamp(e, 0.0f, 1.0f);
}

// Inverse of sectorsAngles for whole degrees. Piece 6 has two cases because its -360 becomes 0
// once whole turns are removed.
int32_t GameController::PieceAtAngle(int32_t angle) {
    switch (angle) {
        case -90:
            return 0;
        case -135:
            return 1;
        case -180:
            return 2;
        case -225:
            return 3;
        case -270:
            return 4;
        case -315:
            return 5;
        case -360:
        case 0:
            return 6;
        case -45:
            return 7;
        default:
            return -1;
    }
}

void GameController::Turn() {
    if (Engine::UI::Button* b = turnButton.Get())
        b->interactable = false;
    SetCloseShown(false);
    Engine::Object* control = turnButton ? &turnButton->GetObject() : nullptr;
    if (!CheckPrice(control))
        return;
    Pay(control);
    randomChange = MiniGames::DrawInt(0, 3);
    currentLerpRotationTime = 0;
    // The wheel starts at angle 0, where piece 6 is under the pointer, so the header shows that
    // piece until the stopper reports another.
    if (firstSpin) {
        if (pieceObjects.size() > 6)
            if (const PieceObject* piece = pieceObjects[6].Get()) {
                if (Engine::UI::Image* header = rewardImageHeader.Get())
                    if (const Engine::UI::Image* icon = piece->rewardIcon.Get())
                        header->sprite = icon->sprite;
                if (Engine::UI::Text* text = rewardTextHeader.Get())
                    text->text = UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(piece->rewardValue);
            }
        firstSpin = false;
    }
    const int32_t turns = MiniGames::DrawInt(5, 8);
    const int32_t sector =
        controlResultReward ? ChooseByChance(MiniGames::DrawInt(0, 100)) : MiniGames::DrawInt(0, 8);
    // Sector 3 with 6 turns gives -225 - 2160 = -2385. startAngle stays above -360 and at most 0,
    // so the wheel turns the same way on each spin and by at least 1530 degrees.
    finalAngle = sectorsAngles[static_cast<size_t>(sector)] - 360.0f * static_cast<float>(turns);
    // Set last, as this flag lets the physics step use the angles and time prepared above.
    isStarted = true;
}

void GameController::SetWheelAngle(float angle) {
    currentAngle = angle;
    if (Engine::Object* wheel = wheelParent.Get()) {
        Engine::Vector3 e = wheel->GetTransform().LocalEulerAngles();
        wheel->GetTransform().SetLocalEulerAngles({e.x, e.y, angle});
    }
}

// The angle is computed before the time is advanced, so the first step draws the start angle
// exactly. The spin ends when the time runs out or when the easing has already reached finalAngle.
void GameController::OnPhysicsStep() {
    if (!isStarted)
        return;
    const float t = currentLerpRotationTime / maxLerpRotationTime;
    SetWheelAngle(startAngle + (finalAngle - startAngle) * Eased(randomChange, t));
    currentLerpRotationTime += GetTime().DeltaTime();
    if (currentLerpRotationTime > maxLerpRotationTime || currentAngle == finalAngle)
        FinishSpin();
}

void GameController::FinishSpin() {
    currentLerpRotationTime = maxLerpRotationTime;
    isStarted = false;
    // The wheel rests on the sector's angle whatever the last step's time was.
    SetWheelAngle(finalAngle);
    // fmod keeps the sign, so -2385 becomes -225, which PieceAtAngle maps to piece 3. The next
    // spin starts from this equivalent angle, which keeps the numbers from growing. Multiples of
    // 45 this small are exact in a float, so the cast to int loses nothing.
    startAngle = std::fmod(finalAngle, 360.0f);
    HapticManager::PlayHaptic(HapticType::Medium);
    const int32_t piece = PieceAtAngle(static_cast<int32_t>(startAngle));
    if (piece < 0) {
        Engine::Log::Info("FortuneWheel", NoRewardMessage);
        return;
    }
    rewardIndex = piece;
    StartRoutine(OpenRewardPopup(piece));
}

// The piece and its row are looked up after the wait, not before. Both the popup and the grant
// take the value stored on the piece, so they show and pay the same amount.
Engine::Routine GameController::OpenRewardPopup(int32_t piece) {
    co_await Engine::WaitSeconds(RewardPopupDelay);
    const PieceObject* object =
        static_cast<size_t>(piece) < pieceObjects.size() ? pieceObjects[piece].Get() : nullptr;
    if (!object || static_cast<size_t>(piece) >= PiecesOfWheel.size())
        co_return;
    const PieceFeatures& row = PiecesOfWheel[static_cast<size_t>(piece)];
    ShowRewardPopup(IconFor(row.rewardCategory, object->rewardValue),
                    UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(object->rewardValue),
                    row.rewardCategory);
    GrantReward(row.rewardCategory, object->rewardValue, std::string(NoRewardMessage));
}

// rewardIndex was stored by FinishSpin before the popup opened, so the confetti belongs to the
// piece that won.
void GameController::Claim() {
    const Engine::Sprite confetti =
        static_cast<size_t>(rewardIndex) < PiecesOfWheel.size()
            ? PiecesOfWheel[static_cast<size_t>(rewardIndex)].confetiIcon
            : Engine::Sprite{};
    PlayClaimVisuals(confetti);
    if (Engine::UI::Button* b = turnButton.Get())
        b->interactable = true;
    RunBalanceDisplay();
}

// The multiply option of the shared rule isn't named here, in keeping with PieceObject::SetValues,
// which turns it off.
void GameController::PieceFeatures::Describe(Engine::Fields<PieceFeatures>& f) {
    using T = PieceFeatures;
    f("rewardCategory", &T::rewardCategory)("backgroundColor", &T::backgroundColor)(
        "backgroundSprite", &T::backgroundSprite)("rewardIcon", &T::rewardIcon)(
        "rewardAmount", &T::rewardAmount)("isMaxGear", &T::isMaxGear)(
        "isMaxGearDifference", &T::isMaxGearDifference)("isRandom", &T::isRandom)(
        "randomMin", &T::randomMin)("randomMax", &T::randomMax)(
        "maxGearDifference", &T::maxGearDifference)("maxGearMinLimit", &T::maxGearMinLimit)(
        "maxGearMaxLimit", &T::maxGearMaxLimit)("isBoundedWithCurrentGearCost",
                                                &T::isBoundedWithCurrentGearCost)(
        "rewardChance", &T::rewardChance)("confetiIcon", &T::confetiIcon);
}

void GameController::CategoryIcons::Describe(Engine::Fields<CategoryIcons>& f) {
    f("category", &CategoryIcons::category)("rewardIcon", &CategoryIcons::rewardIcon);
}

void GameController::Describe(Engine::Fields<GameController>& f) {
    using T = GameController;
    f.Inherit<MiniGames::MiniGameController>();
    f("PiecesOfWheel", &T::PiecesOfWheel)("wheelParent", &T::wheelParent)(
        "pieceTemplate", &T::pieceTemplate)("CustomBackgrounds", &T::CustomBackgrounds)(
        "categoryIcons", &T::categoryIcons)("turnCost", &T::turnCost)("controlResultReward",
                                                                      &T::controlResultReward)(
        "useCustomBackgrounds", &T::useCustomBackgrounds)("turnButton", &T::turnButton)(
        "rewardImageHeader", &T::rewardImageHeader)("rewardTextHeader", &T::rewardTextHeader);
}

ENGINE_REGISTER_COMPONENT(GameController, "FortuneWheel.GameController");
ENGINE_REGISTER_OPERATION(GameController, "Turn", &GameController::Turn);
ENGINE_REGISTER_OPERATION(GameController, "Claim", &GameController::Claim);

}  // namespace Rotamint::FortuneWheel
