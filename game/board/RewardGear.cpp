/*
 * Runs a timed offer as two routines side by side: one redraws level and material every `waitTime`
 * seconds, the other drains the bar and ends the offer. A tap freezes the level, then spends a
 * ticket at once or waits for an ad whose result is matched to its offer number. `ReturnToPool`
 * stops both routines and starts the map's timer for the next spinner. `OnGetPool` must run after
 * the spinner is parented, because it reads the slot from its parent.
 */
#include "game/board/RewardGear.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/board/GearRotateParent.h"
#include "game/board/InGameLevel.h"
#include "game/board/LevelHelper.h"
#include "game/board/ObjectPool.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "sdk/ads/VTAdvertisementManager.h"

namespace Rotamint {

using Managers::ScoreManager;

namespace {

constexpr std::string_view Tag = "RewardGear";
const Engine::Vector3 KeepObjectOffset{0, 1, -0.5f};
const Engine::Vector3 KeepObjectAngles{214, -180, -180};
constexpr float BarWidth = 5.12f;
constexpr float BarHeight = 1.28f;

void ShowMultiplierLabel(const GearRotateParent* slot, bool value) {
    // The same test applies to hiding and showing, so the end of an offer does not switch on a
    // label that its start left alone.
    if (!slot || slot->multiplierValue <= 1)
        return;
    if (Engine::UI::Text* label = slot->multiplierText.Get())
        label->GetObject().SetActive(value);
}

}  // namespace

void RewardGear::OnStart() {
    FetchReferences();
}

void RewardGear::FetchReferences() {
    if (!scoreManager.Get())
        scoreManager = ScoreManager::Instance();
    if (!levelHelper.Get())
        levelHelper = LevelHelper::Instance();
    // A flag marks the value as read because 0 can be the result, when there is no manager. Later
    // offers keep the first value.
    if (!hasWaitTime) {
        const Managers::ABManager* ab = Managers::ABManager::Instance();
        waitTime = ab ? ab->rwSpinnerChangeSpeed : 0;
        hasWaitTime = true;
    }
}

void RewardGear::OnGetPool() {
    offer += 1;
    isOffered = true;
    rewardGiven = false;
    Engine::Object& self = GetObject();
    Engine::Object* parent = self.Parent();
    myRotateParent = parent ? parent->GetComponentInParent<GearRotateParent>() : nullptr;
    const GearRotateParent* slot = myRotateParent.Get();
    inGameLevel = slot ? slot->levelIndex : 0;
    ShowMultiplierLabel(slot, false);

    // The label's world rotation is reset on its own, so that the text stays upright however the
    // slot is turned.
    GetTransform().localRotation = Engine::Quaternion::Identity();
    if (Engine::UI::Text* label = levelText.Get())
        label->GetObject().GetTransform().SetRotation(Engine::Quaternion::Identity());
    if (Engine::Object* keep = keepObject.Get()) {
        keep->GetTransform().SetPosition(GetTransform().Position() + KeepObjectOffset);
        keep->GetTransform().SetEulerAngles(KeepObjectAngles);
    }
    // A timeout left from an earlier offer would end this one too soon.
    StopAllRoutines();
    StartRoutine(ChangeLevel());
    StartRoutine(Timeout());
}

int32_t RewardGear::DrawLevel() {
    const ScoreManager* score = scoreManager.Get();
    const int32_t lo = inGameLevel + 1;
    const int32_t hi = score ? score->maxGearLevel : 0;
    // The early return keeps the loop below from a range too small to hold a second level. With
    // slot number 2 and a highest gear level of 4, `lo` and `hi - 1` are both 3, so 3 comes back
    // undrawn; with 6, the draw repeats until it differs from the level on show. Without a score
    // manager `hi` is 0 and `lo` is returned.
    if (lo >= hi - 1)
        return lo;
    Engine::Random& random = GetRuntime().Rand();
    int32_t drawn = currentLevel;
    while (drawn == currentLevel)
        drawn = random.Range(lo, hi);
    return drawn;
}

Engine::Routine RewardGear::ChangeLevel() {
    while (true) {
        FetchReferences();
        // While an offer is taken the loop goes on waiting but changes nothing, so the locked
        // level stays on show and the cycling resumes if a failed ad clears the flag.
        if (!rewardGiven) {
            Engine::MeshRenderer* body = meshRenderer.Get();
            if (body && !targetMaterials.empty()) {
                // The index is kept from one offer to the next; the clamp holds it inside the
                // list, so with three materials 5 would become 2.
                currentMaterialIndex = std::clamp(currentMaterialIndex, 0,
                                                  static_cast<int32_t>(targetMaterials.size()) - 1);
                body->SetSharedMaterial(0,
                                        targetMaterials[static_cast<size_t>(currentMaterialIndex)]);
            }
            currentLevel = DrawLevel();
            if (Engine::UI::Text* label = levelText.Get())
                label->text = std::to_string(currentLevel);
        }
        co_await Engine::WaitSeconds(waitTime);
        // Tested again because a tap may have come during the wait.
        if (!rewardGiven && !targetMaterials.empty()) {
            currentMaterialIndex += 1;
            if (currentMaterialIndex >= static_cast<int32_t>(targetMaterials.size()))
                currentMaterialIndex = 0;
        }
    }
}

Engine::Routine RewardGear::Timeout() {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    const float seconds = ab ? static_cast<float>(ab->rwSpinnerOfferDisappearTime) : 0;
    if (Engine::SpriteRenderer* bar = progressSprite.Get()) {
        bar->size = {BarWidth, BarHeight};
        // The width falls from 5.12 to 0 in the same `seconds` as the wait below, so the bar runs
        // out as the offer ends. Getter and setter go through a Ref, since the bar may be gone
        // before the tween is.
        Engine::Ref<Engine::SpriteRenderer> ref(bar);
        Engine::Tweens::To([ref] { return ref.Get() ? ref.Get()->size.x : 0.0f; },
                           [ref](float x) {
                               if (Engine::SpriteRenderer* b = ref.Get())
                                   b->size.x = x;
                           },
                           0, seconds, bar)
            .SetEase(Engine::Ease::Linear);
    }
    co_await Engine::WaitSeconds(seconds);
    ReturnToPool();
}

void RewardGear::OnRewardedButtonTapped() {
    if (rewardGiven)
        return;
    // Set before anything else, so that neither a second tap nor the next redraw can change the
    // offer while the ad plays.
    rewardGiven = true;
    clickLevel = currentLevel;
    SendRoadEvent(TappedEvent, 0, Source);
    if (!HasTicket()) {
        // Offer number and level are copied into the callback, as both fields may belong to a
        // later offer when the ad ends.
        Engine::Ref<RewardGear> self(this);
        Managers::AdManager::DisplayRewarded(
            Source, [self, tapped = offer, level = clickLevel](VTRewardedAdResult result) {
                if (RewardGear* spinner = self.Get())
                    spinner->OnOfferResult(tapped, level, result);
            });
        return;
    }
    // The label takes its position while the spinner is still on the slot, which
    // `RewardedComplete` makes it leave.
    ShowTicketLabelInGame(GetTransform().Position());
    RewardedComplete();
    if (ScoreManager* score = ScoreManager::Instance())
        score->TicketUsed();
}

void RewardGear::OnRewardedComplete(VTRewardedAdResult result) {
    // This callback brings no offer number, so its result counts for the current offer.
    OnOfferResult(offer, clickLevel, result);
}

void RewardGear::OnOfferResult(uint64_t tapped, int32_t level, VTRewardedAdResult result) {
    if (!isOffered || tapped != offer) {
        // Timed out or offered again meanwhile: the slot and the spinner belong to no one or
        // to a later offer, so the gear the player watched for waits in the inventory.
        OutcomeRoad(result, Source, [level] { GrantToInventory(level); });
        return;
    }
    OutcomeRoad(result, Source, [this] { RewardedComplete(); });
    // A failed ad puts the offer back on; a skipped one leaves it taken until it times out.
    if (result == VTRewardedAdResult::Failed)
        rewardGiven = false;
}

void RewardGear::GrantToInventory(int32_t level) {
    ScoreManager* score = ScoreManager::Instance();
    if (!score || !score->CheckIsThereAPlaceInGearPlaces()) {
        Engine::Log::Warning(Tag,
                             "the spinner's offer is gone and no inventory place is "
                             "free: its gear of level " +
                                 std::to_string(level) + " is not given");
        return;
    }
    score->AddNewGear(true, level, true, false);
}

void RewardGear::RewardedComplete() {
    ScoreManager* score = scoreManager.Get();
    const LevelHelper* board = levelHelper.Get();
    if (!score || !board)
        return;
    const Engine::Object* anchor = GetObject().Parent();
    const auto& anchors = board->gearParents;
    // The null test keeps an emptied reference in the list from matching a spinner that has no
    // parent.
    const auto found = std::find_if(anchors.begin(), anchors.end(), [anchor](const auto& ref) {
        return anchor && ref.Get() == anchor;
    });
    if (found != anchors.end()) {
        const auto parentIndex = static_cast<int32_t>(found - anchors.begin());
        if (!score->InstantiateNewGear(parentIndex, clickLevel, true, true, true))
            score->AddNewGear(true, clickLevel, true, false);
    }
    score->CheckLineMultipliers();
    ReturnToPool();
}

void RewardGear::ReturnToPool() {
    // A timeout and a dropped gear may both ask; the second must not take a later offer off.
    if (!isOffered)
        return;
    isOffered = false;
    ShowMultiplierLabel(myRotateParent.Get(), true);
    // Makes taps do nothing until `OnGetPool` opens the next offer.
    rewardGiven = true;
    // `Timeout` gets here from its own last statement, so stopping it cuts off no work.
    StopAllRoutines();
    Engine::Object& self = GetObject();
    self.SetParent(nullptr);
    if (const LevelHelper* board = LevelHelper::Instance()) {
        if (InGameLevel* timers = board->levelSc.Get())
            timers->StartRewardedGearTimer();
    }
    if (ObjectPool* pool = ObjectPool::instance())
        pool->ReleaseObject(PoolTag, self, false);
    else
        self.SetActive(false);
}

void RewardGear::Describe(Engine::Fields<RewardGear>& f) {
    using R = RewardGear;
    f("targetMaterials", &R::targetMaterials)("meshRenderer", &R::meshRenderer)(
        "levelText", &R::levelText)("keepObject", &R::keepObject)("progressSprite",
                                                                  &R::progressSprite);
}

ENGINE_REGISTER_COMPONENT(RewardGear, "RewardGear");

}  // namespace Rotamint
