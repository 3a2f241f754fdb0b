/*
 * Draws a mission's reward once at start and routes each tap either to the row's reward routine or
 * to a short refusal. The row holds the completed and collected flags and decides whether it can
 * pay; this button only reads them, and the row calls back to set the animation and the final
 * blocked state. Since the reward is read only at start, the row needs its reward type and amount
 * before then.
 */
#include "game/minigames/MissionCollectButton.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/fx/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/HapticManager.h"
#include "game/boot/BackupManager.h"
#include "game/minigames/MissionParent.h"
#include "game/screens/UIManager.h"

namespace Rotamint {

namespace {

void Pop(Engine::Object& object, Engine::Vector3 startScale, float factor, float time) {
    Engine::Tweens::Kill(object);
    object.GetTransform().localScale = startScale;
    Engine::Tweens::NewSequence()
        .Append(Engine::Tweens::Scale(object, startScale * factor, time))
        .Append(Engine::Tweens::Scale(object, startScale, time));
}

}  // namespace

void MissionCollectButton::OnStart() {
    // The resting place has to be taken before a tap moves the label, because PlayNotYet returns
    // to it every time.
    if (const Engine::Object* label = floatingTextGO.Get())
        floatingTextStartPos = label->GetTransform().localPosition;
    const MissionParent* row = missionParent.Get();
    if (!row)
        return;
    if (Engine::UI::Text* text = rewardText.Get())
        text->text = UI::UIManager::MoneyNoDecimalEvenBiggerNumbers(row->rewardAmount);
    // Each icon is set both ways, so one left active for another reward type is switched off here.
    const bool gear = row->rewardType == RewardType::Gear;
    if (Engine::Object* o = blueGemIcon.Get())
        o->SetActive(row->rewardType == RewardType::BlueGem);
    if (Engine::Object* o = moneyIcon.Get())
        o->SetActive(row->rewardType == RewardType::Money);
    if (Engine::Object* o = skipItIcon.Get())
        o->SetActive(row->rewardType == RewardType::Skipit);
    if (Engine::Object* o = gearIcons.Get())
        o->SetActive(gear);
    if (gear && rewardIcon) {
        const Managers::BackupManager* backup = Managers::BackupManager::Instance();
        // For a gear the amount is a level counted from 1, while the sprites count from 0: level 3
        // takes index 2. A level outside the array leaves the sprite as it was.
        const int64_t level = static_cast<int64_t>(row->rewardAmount);
        if (backup && level >= 1 && static_cast<size_t>(level) <= backup->gearSpritesArray.size())
            rewardIcon->sprite = backup->gearSpritesArray[static_cast<size_t>(level - 1)];
    }
}

void MissionCollectButton::SetCollectable(bool value) {
    if (Engine::Animator* animator = buttonAnimator.Get())
        animator->SetEnabled(value);
}

// _button is the inherited control that takes taps; button is the object that pops.
void MissionCollectButton::SetCollected() {
    SetCollectable(false);
    if (Engine::UI::Button* control = _button.Get())
        control->interactable = false;
}

void MissionCollectButton::DoAction() {
    MissionParent* row = missionParent.Get();
    if (!row || row->isCollected)
        return;
    // A finished mission is refused too while its gear has nowhere to go. This is tested before
    // the control is switched off, because GiveReward would decline to pay and the row would be
    // left with a dead button.
    if (!row->isCompleted || !row->CanPayNow()) {
        PlayNotYet();
        return;
    }
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    SetCollected();
    if (Engine::Object* o = button.Get())
        Pop(*o, buttonStartScale, PopScale, PopTime);
    if (Engine::Object* o = rewardIconBG.Get())
        Pop(*o, iconParentStartScale, PopScale, PopTime);
    // The routine is started on the row, which owns the flags and the payment.
    row->StartRoutine(row->GiveReward());
}

void MissionCollectButton::PlayNotYet() {
    Engine::Object* label = floatingTextGO.Get();
    if (!label)
        return;
    // A repeated tap restarts the rise from the resting place and not from wherever the label had
    // got to.
    Engine::Tweens::Kill(*label);
    label->GetTransform().localPosition = floatingTextStartPos;
    label->SetActive(true);
    // The label may be destroyed during the rise, so the end handler looks it up through a handle.
    Engine::Ref<Engine::Object> ref(label);
    // The goal is an absolute height: a label resting at y 5 rises to 25 and is then hidden.
    Engine::Tweens::LocalMoveY(*label, floatingTextStartPos.y + LabelRise, LabelRiseTime)
        .OnComplete([ref] {
            if (Engine::Object* o = ref.Get())
                o->SetActive(false);
        });
}

// floatingTextStartPos is not listed because OnStart takes it from the label.
void MissionCollectButton::Describe(Engine::Fields<MissionCollectButton>& f) {
    using M = MissionCollectButton;
    f("missionParent", &M::missionParent)("floatingTextGO", &M::floatingTextGO)(
        "moneyIcon", &M::moneyIcon)("blueGemIcon", &M::blueGemIcon)("skipItIcon", &M::skipItIcon)(
        "gearIcons", &M::gearIcons)("rewardIcon", &M::rewardIcon)("rewardIconBG", &M::rewardIconBG)(
        "rewardText", &M::rewardText)("button", &M::button)(
        "buttonStartScale", &M::buttonStartScale)("iconParentStartScale", &M::iconParentStartScale)(
        "buttonAnimator", &M::buttonAnimator);
}

ENGINE_REGISTER_COMPONENT(MissionCollectButton, "MissionCollectButton");

}  // namespace Rotamint
