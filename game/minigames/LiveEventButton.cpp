/*
 * Places the HUD button, keeps its countdown running and toggles the live-event menu on a tap.
 * OnStart hides the button's parent or sets its height and starts the countdown routine. That
 * routine ends itself once the event is closed, out of time or without a valid index, so
 * StartUpdating has to be called again when a new event opens.
 */
#include "game/minigames/LiveEventButton.h"

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/ui/Text.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/DateMaster.h"
#include "game/minigames/LiveEventClock.h"
#include "game/screens/UIManager.h"
#include "sdk/services/Kestrune.h"

namespace Rotamint::UI {

namespace {

bool IsOpened(Engine::PreferenceStore& prefs) {
    return prefs.GetInt(Managers::DateMaster::Keys::IsLiveEventOpened, 0) == 1;
}

// Without a DateMaster the time counts as not up.
bool TimeUp() {
    const Managers::DateMaster* dates = Managers::DateMaster::Instance();
    return dates && dates->isLiveEventTimeUp;
}

// When the index matches no configured event, the stored level is reported as it is, or 0 without
// a backup manager.
int32_t EventLevel() {
    std::optional<size_t> n = CurrentLiveEvent();
    const Managers::BackupManager* backup = Managers::BackupManager::Instance();
    return n ? static_cast<int32_t>(*n) : (backup ? backup->currentEventLevel : 0);
}

}  // namespace

void LiveEventButton::OnStart() {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    Engine::Object* parent = GetObject().Parent();
    if (!ab || !ab->isLiveEventOn || ab->isMoveButtonsToHomeMenuOn) {
        // Hides the whole parent and returns before the countdown starts.
        if (parent)
            parent->SetActive(false);
        return;
    }
    if (parent) {
        // An unset OpenLevel reads as 1, so with mini-games on the button takes the lower place by
        // default.
        const bool belowMiniGames =
            ab->isMiniGameOn && Prefs().GetInt(Managers::DateMaster::Keys::OpenLevel, 1) != 0;
        Engine::Transform& t = parent->GetTransform();
        t.localPosition.y = belowMiniGames ? liveAndMiniGamePos.y : liveEventPos.y;
    }
    if (TimeUp() || !IsOpened(Prefs())) {
        if (Engine::Object* o = dateTextGO.Get())
            o->SetActive(false);
    }
    StartUpdating();
}

void LiveEventButton::StartUpdating() {
    // The old routine is stopped first so that two never write the same text. The handle is
    // cleared because an inactive button starts no new one.
    StopRoutine(updating);
    updating = {};
    if (GetObject().ActiveInHierarchy())
        updating = StartRoutine(UpdateText());
}

Engine::Routine LiveEventButton::UpdateText() {
    while (true) {
        std::optional<size_t> n = CurrentLiveEvent();
        // Checked again on each pass, so the text disappears within one wait of the event ending.
        if (!IsOpened(Prefs()) || TimeUp() || !n) {
            if (Engine::Object* o = dateTextGO.Get())
                o->SetActive(false);
            co_return;
        }
        if (Engine::Object* o = dateTextGO.Get())
            o->SetActive(true);
        if (Engine::UI::Text* text = dateText.Get())
            text->text = LiveEventCountdown(LiveEventTimeLeft(*n));
        co_await Engine::WaitSeconds(updateTextWaitTime);
    }
}

void LiveEventButton::DoAction() {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels || !levels->areButtonsClickable)
        return;
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    KestruneSDK::Kestrune::Event("live_event_button_clicked", EventLevel());
    UIManager* ui = UIManager::Instance();
    if (!ui)
        return;
    ui->ChangeActivityOfLiveEventMenu();
    // The mark is cleared by any tap that gets this far, whether the menu opens or closes.
    if (Engine::Object* mark = ui->liveEventButtonExclamationMark.Get(); mark && mark->ActiveSelf())
        mark->SetActive(false);
}

void LiveEventButton::Describe(Engine::Fields<LiveEventButton>& f) {
    using B = LiveEventButton;
    f("header", &B::header)("liveEventPos", &B::liveEventPos)(
        "liveAndMiniGamePos", &B::liveAndMiniGamePos)("dateTextGO", &B::dateTextGO)(
        "dateText", &B::dateText)("updateTextWaitTime", &B::updateTextWaitTime);
}

ENGINE_REGISTER_COMPONENT(LiveEventButton, "LiveEventButton");
ENGINE_REGISTER_OPERATION(LiveEventButton, "StartUpdating", &LiveEventButton::StartUpdating);

}  // namespace Rotamint::UI
