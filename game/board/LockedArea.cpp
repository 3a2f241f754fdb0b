#include "game/board/LockedArea.h"

#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/ShapeRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/GearRotateParent.h"
#include "game/board/LevelManager.h"
#include "game/board/MainGear.h"
#include "game/board/OutsideGear.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/screens/UIManager.h"
#include "game/shop/LoadingReward.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/Params.h"

namespace Rotamint {
namespace {

constexpr std::string_view Tag = "LockedArea";
constexpr float HideLevelsDelay = 0.2f;
constexpr float NoticeRise = 1.5f;
constexpr float NoticeTime = 1.5f;

void ShowLevelOf(const GearRotateParent* slot, bool value) {
    const OutsideGear* gear =
        slot ? slot->GetObject().GetComponentInChildren<OutsideGear>() : nullptr;
    if (Engine::UI::Text* label = gear ? gear->levelText.Get() : nullptr)
        label->GetObject().SetActive(value);
}

int32_t LineSum(const std::vector<Engine::Ref<GearRotateParent>>& slots) {
    int32_t sum = 0;
    for (const auto& ref : slots) {
        const GearRotateParent* slot = ref.Get();
        if (const OutsideGear* gear = slot ? slot->GetGear() : nullptr)
            sum += gear->level;
    }
    return sum;
}

// A price as the area shows it: the one-decimal short form without its decimal (12.5K -> 12K,
// 500.0 -> 500).
std::string PriceText(int64_t cost) {
    const std::string shown = UI::UIManager::MoneyFormat(static_cast<double>(cost));
    if (shown.size() < 3)
        return shown;
    return shown.substr(0, shown.size() - 3) + shown.back();
}

void SendBoughtEvent(int32_t index) {
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    KestruneSDK::Params parameters = KestruneSDK::Params::New();
    parameters.Set("isRewarded", "false");
    parameters.Set("current_map", score ? score->currentLevel : 0);
    KestruneSDK::Kestrune::Event("area_unlocked", index, parameters, "");
}

// The entry of a remote list at `position`, or nothing (logged) when the list is too short:
// a missing price must not open an area for nothing.
template <typename T>
const T* Entry(const std::vector<T>& list, int32_t position, std::string_view what) {
    if (position >= 0 && static_cast<size_t>(position) < list.size())
        return &list[static_cast<size_t>(position)];
    Engine::Log::Error(Tag, std::string(what) + " has no entry " + std::to_string(position) +
                                "; the area keeps its template value");
    return nullptr;
}

}  // namespace

void LockedArea::OnWake() {
    if (const Managers::BackupManager* backup = Managers::BackupManager::Instance())
        gearIcons = backup->gearSpritesArray;
}

void LockedArea::OnStart() {
    isLineLockedNow = isLineLevelLocked;
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    if (index == 1 && ab && ab->isLvl1AreaIndex1Block2Area)
        ApplyAlternativeLayout();
    AssignCostFromRemote();
    if (isReward)
        return;
    Engine::UI::Text* label = costText.Get();
    if (isLevelLocked) {
        if (label)
            label->text = "LV " + std::to_string(requiredLevel) + "\n REQUIRED";
        Engine::SpriteRenderer* sprite =
            icon.Get() ? icon.Get()->GetComponent<Engine::SpriteRenderer>() : nullptr;
        if (sprite && requiredLevel >= 1 && static_cast<size_t>(requiredLevel) <= gearIcons.size())
            sprite->sprite = gearIcons[static_cast<size_t>(requiredLevel - 1)];
        return;
    }
    if (isLineLevelLocked) {
        if (Engine::Object* shown = icon.Get())
            shown->SetActive(false);
        if (label) {
            Engine::Transform& t = label->GetObject().GetTransform();
            t.localPosition.x = 0;
        }
        CheckLockedLevel();
        return;
    }
    if (label)
        label->text = PriceText(cost);
}

void LockedArea::AssignCostFromRemote() {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    if (!ab)
        return;
    if (isLevelLocked) {
        if (const int32_t* level =
                Entry(ab->areaLvlRequirements, levelAreaIndex - 1, "areaLvlRequirements"))
            requiredLevel = *level;
    } else if (!isPlacedGearLocked) {
        const int64_t* price = Entry(ab->areaPrices, index - 1, "areaPrices");
        if (!price)
            return;
        if (*price == 0) {
            isReward = true;
            if (Engine::UI::Text* label = costText.Get())
                label->text = "FREE";
            if (LoadingReward* loading =
                    icon.Get() ? icon.Get()->GetComponent<LoadingReward>() : nullptr)
                loading->SetEnabled(true);
        } else {
            cost = *price;
            isReward = false;
        }
    } else if (!isGetRequiredLevelFromInspector) {
        if (const int64_t* price =
                Entry(ab->placedGearAreaPrices, placedGearAreaIndex, "placedGearAreaPrices"))
            cost = *price;
    }
}

void LockedArea::ApplyAlternativeLayout() {
    if (Engine::ShapeRenderer* frame = border.Get()) {
        frame->size = {lvl1ABBorderSize.x, lvl1ABBorderSize.y};
        frame->GetObject().GetTransform().localPosition = lvl1ABBorderPos;
    }
    if (Engine::ShapeRenderer* outline = borderOutline.Get()) {
        outline->size = {lvl1ABBorderOutlineSize.x, lvl1ABBorderOutlineSize.y};
        outline->GetObject().GetTransform().localPosition = lvl1ABBorderOutlinePos;
    }
    if (Engine::Object* money = lvl1MoneyGO.Get())
        money->GetTransform().localPosition = lvl1ABMoneyPos;
    if (Engine::Object* moneyText = lvl1MoneyTextGO.Get())
        moneyText->GetTransform().localPosition = lvl1ABMoneyTextPos;
    if (Engine::Physics::BoxCollider* collider = boxCollider.Get()) {
        collider->SetSize(lvl1ABBoxColliderSize);
        collider->SetCenter(lvl1ABBoxColliderCenter);
    }
    lockedGears = lvl1ABLockedGears;
}

void LockedArea::Click() {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels || !levels->areButtonsClickable)
        return;
    if (isReward) {
        OnRewardedButtonTapped();
        return;
    }
    Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    if (!score)
        return;
    if (isLineLevelLocked) {
        if (isLineLockedNow)
            return;
        score->ChangeMoneyValue(0);
        Open();
        return;
    }
    if (isLevelLocked) {
        if (score->maxGearLevel < requiredLevel)
            return;
        SendBoughtEvent(index);
        score->ChangeMoneyValue(0);
        Open();
        return;
    }
    if (score->money < static_cast<double>(cost)) {
        ShowNotEnoughMoney();
        return;
    }
    if (!Managers::ScoreManager::IsChargeablePrice(static_cast<double>(cost),
                                                   "area " + std::to_string(index)))
        return;
    SendBoughtEvent(index);
    score->ChangeMoneyValue(-static_cast<double>(cost));
    Open();
}

void LockedArea::ShowNotEnoughMoney() {
    Engine::Object* notice = notEnoughMoneyText.Get();
    if (!notice)
        return;
    Engine::Tweens::Kill(*notice);
    notice->SetActive(true);
    notice->GetTransform().localPosition = Engine::Vector3::Zero();
    Engine::Tweens::LocalMoveY(*notice, NoticeRise, NoticeTime)
        .SetRelative()
        .OnComplete([ref = Engine::Ref<Engine::Object>(notice)] {
            if (Engine::Object* n = ref.Get())
                n->SetActive(false);
        });
}

void LockedArea::Open() {
    if (Managers::ScoreManager* score = Managers::ScoreManager::Instance())
        score->UnlockArea(this);
    PlayUnlockParticle();
    Unlock();
}

void LockedArea::PlayUnlockParticle() {
    const Engine::Object* particle = unlockAreaParticle.Get();
    if (!particle)
        return;
    GetRuntime().Instantiate(*particle, GetTransform().Position(),
                             particle->GetTransform().localRotation);
}

void LockedArea::Unlock() {
    for (const Engine::Ref<GearRotateParent>& ref : lockedGears) {
        if (GearRotateParent* slot = ref.Get()) {
            slot->isLocked = false;
            ShowLevelOf(slot, true);
        }
    }
    isUnlocked = true;
    if (Managers::ScoreManager* score = Managers::ScoreManager::Instance())
        score->CheckLineMultipliers();
    if (MainGear* gear = lockedMainGear.Get())
        gear->Unlock();
    if (Engine::Object* parent = GetObject().Parent())
        Engine::Destroy(*parent);
}

Engine::Routine LockedArea::LockGears() {
    // The slots are copied: the area may be gone by the time the levels are hidden.
    const std::vector<Engine::Ref<GearRotateParent>> slots = lockedGears;
    for (const Engine::Ref<GearRotateParent>& ref : slots) {
        if (GearRotateParent* slot = ref.Get())
            slot->isLocked = true;
    }
    co_await Engine::WaitSeconds(HideLevelsDelay);
    for (const Engine::Ref<GearRotateParent>& ref : slots)
        ShowLevelOf(ref.Get(), false);
}

void LockedArea::CheckLockedLevel() {
    // The board asks every area of the line-sum event; only line-sum areas have a sum to show.
    if (!isLineLevelLocked)
        return;
    const int32_t sum = LineSum(gearParentsForLineLock);
    currentTotalLevelInLineLocked = sum;
    isLineLockedNow = sum < requiredLevel;
    if (Engine::UI::Text* label = costText.Get()) {
        label->text = isLineLockedNow ? std::to_string(sum) + "/" + std::to_string(requiredLevel)
                                      : std::to_string(requiredLevel);
    }
}

void LockedArea::CheckIsUnlockable() {
    Engine::ShapeRenderer* frame = rectangleShape.Get();
    if (!frame)
        return;
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    bool can = false;
    if (isReward) {
        can = false;
    } else if (isLevelLocked) {
        // Level areas always write their colour.
        frame->color =
            score && score->maxGearLevel >= requiredLevel ? unlockableColor : defaultColor;
        return;
    } else if (isLineLevelLocked) {
        can = currentTotalLevelInLineLocked >= requiredLevel;
    } else {
        can = score && score->money >= static_cast<double>(cost);
    }
    const Engine::Color wanted = can ? unlockableColor : defaultColor;
    if (!(frame->color == wanted))
        frame->color = wanted;
}

void LockedArea::Describe(Engine::Fields<LockedArea>& f) {
    using L = LockedArea;
    f("cost", &L::cost)("index", &L::index)("levelAreaIndex", &L::levelAreaIndex)(
        "placedGearAreaIndex", &L::placedGearAreaIndex)("costText", &L::costText)(
        "notEnoughMoneyText", &L::notEnoughMoneyText)("lockedGears", &L::lockedGears)(
        "rectangleShape", &L::rectangleShape)("unlockableColor", &L::unlockableColor)(
        "defaultColor", &L::defaultColor)("icon", &L::icon)(
        "unlockAreaParticle", &L::unlockAreaParticle)("isLevelLocked", &L::isLevelLocked)(
        "isLineLevelLocked", &L::isLineLevelLocked)("isPlacedGearLocked", &L::isPlacedGearLocked)(
        "requiredLevel", &L::requiredLevel)("lockedMainGear", &L::lockedMainGear)(
        "isGetRequiredLevelFromInspector", &L::isGetRequiredLevelFromInspector)(
        "gearParentsForLineLock", &L::gearParentsForLineLock)("border", &L::border)(
        "borderOutline", &L::borderOutline)("lvl1MoneyGO", &L::lvl1MoneyGO)(
        "lvl1MoneyTextGO", &L::lvl1MoneyTextGO)("boxCollider", &L::boxCollider)(
        "lvl1ABBorderSize", &L::lvl1ABBorderSize)("lvl1ABBorderOutlineSize",
                                                  &L::lvl1ABBorderOutlineSize)("lvl1ABBorderPos",
                                                                               &L::lvl1ABBorderPos)(
        "lvl1ABBorderOutlinePos", &L::lvl1ABBorderOutlinePos)("lvl1ABMoneyPos", &L::lvl1ABMoneyPos)(
        "lvl1ABMoneyTextPos", &L::lvl1ABMoneyTextPos)("lvl1ABBoxColliderCenter",
                                                      &L::lvl1ABBoxColliderCenter)(
        "lvl1ABBoxColliderSize", &L::lvl1ABBoxColliderSize)("lvl1ABLockedGears",
                                                            &L::lvl1ABLockedGears);
}

ENGINE_REGISTER_COMPONENT(LockedArea, "LockedArea");

}  // namespace Rotamint
