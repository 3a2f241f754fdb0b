/*
 * Fills a wheel piece from its table row and keeps the header in step with the wheel as it turns.
 * The controller calls SetValues, which computes the piece's value and icon and writes the icon
 * back into the row. The stopper later reads both when a pin touches it: the icon from the row,
 * the value from the piece that is the pin's parent.
 */
#include "game/minigames/FortuneWheelPieceObject.h"

#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/physics/Contact.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/minigames/FortuneWheelGameController.h"
#include "game/screens/UIManager.h"

namespace Rotamint::FortuneWheel {

// The index is stored even if there is no controller or row; in that case nothing else changes.
void PieceObject::SetValues(int32_t k) {
    GameController* controller = GameController::ins();
    index = k;
    if (!controller || k < 0 || static_cast<size_t>(k) >= controller->PiecesOfWheel.size())
        return;
    GameController::PieceFeatures& row = controller->PiecesOfWheel[static_cast<size_t>(k)];
    if (Engine::UI::Image* bg = backgroundImage.Get()) {
        // In custom mode the row's own color and sprite are ignored. A piece beyond the end of
        // CustomBackgrounds keeps the sprite it already had.
        if (controller->useCustomBackgrounds) {
            bg->color = Engine::Color::White();
            if (static_cast<size_t>(k) < controller->CustomBackgrounds.size())
                bg->sprite = controller->CustomBackgrounds[static_cast<size_t>(k)];
        } else {
            bg->color = row.backgroundColor;
            bg->sprite = row.backgroundSprite;
        }
    }
    rewardCategory = row.rewardCategory;
    // A copy, so that clearing the flag doesn't alter the controller's table.
    MiniGames::RewardRule rule = row;
    rule.isMaxGearMultiply = false;  // the wheel's rows have no multiply option
    rewardValue = MiniGames::RewardValue(rule, MiniGames::CurrentRewardInputs(controller->turnCost),
                                         rewardValue);
    if (Engine::UI::Text* t = rewardAmount.Get())
        t->text = UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(rewardValue);
    // Needs the value computed above, because a gear's icon depends on it.
    const Engine::Sprite icon = controller->IconFor(rewardCategory, rewardValue);
    if (Engine::UI::Image* image = rewardIcon.Get())
        image->sprite = icon;
    // Stopper takes the header's icon from the row, so the row must hold the icon the piece shows.
    row.rewardIcon = icon;
}

void PieceObject::Describe(Engine::Fields<PieceObject>& f) {
    using T = PieceObject;
    f("backgroundImage", &T::backgroundImage)("rewardIcon", &T::rewardIcon)(
        "rewardAmount", &T::rewardAmount)("rewardCategory", &T::rewardCategory)("index", &T::index)(
        "rewardValue", &T::rewardValue);
}

void Stopper::OnStart() {
    anim = GetComponent<Engine::Animator>();
}

// Only objects tagged PinPoint count. The animation starts even if the pin's parent has no piece;
// just the header update is skipped then.
void Stopper::OnContactBegin(const Engine::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag("PinPoint"))
        return;
    if (Engine::Animator* a = anim.Get())
        a->SetBool("isPlay", true);
    const Engine::Object* parent = contact.other->Parent();
    const PieceObject* piece = parent ? parent->GetComponent<PieceObject>() : nullptr;
    const GameController* controller = GameController::ins();
    if (!piece || !controller || piece->index < 0 ||
        static_cast<size_t>(piece->index) >= controller->PiecesOfWheel.size())
        return;
    if (Engine::UI::Image* header = controller->rewardImageHeader.Get())
        header->sprite = controller->PiecesOfWheel[static_cast<size_t>(piece->index)].rewardIcon;
    if (Engine::UI::Text* text = controller->rewardTextHeader.Get())
        text->text = UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(piece->rewardValue);
}

// Ends the animation begun by the contact, so that the next pin can start it again.
void Stopper::OnContactExit(const Engine::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag("PinPoint"))
        return;
    if (Engine::Animator* a = anim.Get())
        a->SetBool("isPlay", false);
}

void Stopper::Describe(Engine::Fields<Stopper>& f) {
    f("anim", &Stopper::anim);
}

ENGINE_REGISTER_COMPONENT(PieceObject, "FortuneWheel.PieceObject");
ENGINE_REGISTER_COMPONENT(Stopper, "FortuneWheel.Stopper");

}  // namespace Rotamint::FortuneWheel
