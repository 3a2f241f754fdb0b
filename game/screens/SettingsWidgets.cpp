// The one-action controls of the settings panel and the trash confirmation, and the debug
// givers that exist only while their remote switch is on.
#include <cmath>

#include "engine/Object.h"
#include "engine/Operations.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/board/HapticManager.h"
#include "game/board/LevelManager.h"
#include "game/board/TrashButton.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/screens/CancelRemoveGearButton.h"
#include "game/screens/ClearPlayerPref.h"
#include "game/screens/CoinButton.h"
#include "game/screens/DebugUI.h"
#include "game/screens/DiscordButton.h"
#include "game/screens/GearButtonForTest.h"
#include "game/screens/PrivacyButton.h"
#include "game/screens/RemoveGearButton.h"
#include "game/screens/RestartButton.h"
#include "game/screens/SettingsButton.h"
#include "game/screens/SettingsChangeButtons.h"
#include "game/screens/SliderTextForGearButtonTest.h"
#include "game/screens/SupportButton.h"
#include "game/screens/UIManager.h"
#include "platform/SystemBrowser.h"
#include "sdk/services/Kestrune.h"

namespace Rotamint::UI {

using Managers::ABManager;
using Managers::ScoreManager;

namespace {

void SoftHaptic() {
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
}

// Without an ABManager the answer is no, so the debug givers stay hidden when there is no
// configuration to ask.
bool TestButtonsOn() {
    const ABManager* ab = ABManager::Instance();
    return ab && ab->isMoneyAddButton;
}

// The links come from remote configuration: only web addresses are handed to the browser.
void OpenLink(const std::string& link) {
    if (link.rfind("https://", 0) != 0 && link.rfind("http://", 0) != 0)
        return;
    Platform::SystemBrowser::Instance().OpenURL(link);
}

// Call it after the balances have changed: it pushes the new values to the money text, the
// incrementals and the button states, which do not follow a direct write to the score manager by
// this code.
void RefreshCounters() {
    if (UIManager* ui = UIManager::Instance()) {
        ui->UpdateMoneyText();
        ui->UpdateIncrementals();
        ui->ChangeButtonsActivities();
    }
}

int32_t WholePart(double value) {
    // Infinities and NaN become 0. NaN would fail both range tests below and reach the cast, which
    // is undefined for it.
    if (!std::isfinite(value))
        return 0;
    // Truncating before the range tests lets 2147483647.5 become exactly 2147483647, which passes
    // and converts without loss. A double holds both limits exactly.
    const double t = std::trunc(value);
    if (t > 2147483647.0)
        return 2147483647;
    // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int,
    // so negating that literal would not give an int.
    if (t < -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(t);
}

// The common first half of both answers to the trash question. The two managers are checked
// separately, so the pop-up is still hidden when there is no map manager to release the menu flag.
void CloseRemoveGearPopUp() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->StartCloseInMenu();
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeActivityOfRemoveGearPopUp(false);
}

}  // namespace

void SettingsButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeVisibilityOfSettings();
}

// The switch is stored first and AssignSettings is called second, because the map manager reads
// the stored value back; the other order would apply the old setting. Without a UI manager there
// is no toggle to read, so nothing is stored.
void SettingsChangeButtons::ChangeAudio() {
    UIManager* ui = UIManager::Instance();
    if (!ui)
        return;
    SoftHaptic();
    const Engine::UI::Toggle* toggle = ui->audioToggle.Get();
    // A toggle that is not set is stored as 0, the same as one switched off.
    Prefs().SetInt(IsAudioKey, toggle && toggle->IsOn() ? 1 : 0);
    if (LevelManager* levels = LevelManager::Instance())
        levels->AssignSettings();
}

void SettingsChangeButtons::ChangeVibration() {
    UIManager* ui = UIManager::Instance();
    if (!ui)
        return;
    SoftHaptic();
    // Follows the same order as ChangeAudio under its own key: store 1 or 0, then let the map
    // manager read it.
    const Engine::UI::Toggle* toggle = ui->vibrationToggle.Get();
    Prefs().SetInt(IsVibrationKey, toggle && toggle->IsOn() ? 1 : 0);
    if (LevelManager* levels = LevelManager::Instance())
        levels->AssignSettings();
}

void PrivacyButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    SoftHaptic();
    KestruneSDK::Kestrune::ShowSettingsView();
}

void DiscordButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    SoftHaptic();
    // The link is read from the configuration at each press, so a value that arrives after the
    // panel was built is still used.
    if (const ABManager* ab = ABManager::Instance())
        OpenLink(ab->discordInvitationLink);
}

void SupportButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    SoftHaptic();
    if (const ABManager* ab = ABManager::Instance())
        OpenLink(ab->supportLink);
}

void RestartButton::DoAction() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->RestartLevel();
}

// Has the same effect as RestartButton: it restarts the level and writes no preference itself.
void ClearPlayerPref::DoAction() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->RestartLevel();
}

void CancelRemoveGearButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    SoftHaptic();
    CloseRemoveGearPopUp();
    // The pop-up is closed before the trash button puts the gear back. RemoveGearButton keeps the
    // same order, and only this last call differs between the two answers.
    if (TrashButton* trash = TrashButton::Instance())
        trash->PlaceGear();
}

void RemoveGearButton::OnPointerClick(const Engine::UI::PointerEvent&) {
    SoftHaptic();
    CloseRemoveGearPopUp();
    if (TrashButton* trash = TrashButton::Instance())
        trash->RemoveGear();
}

// ---- Debug givers --------------------------------------------------------------------------

void CoinButton::OnStart() {
    // Deactivates the whole object, not just this component, so the button disappears with its
    // picture and label.
    if (!TestButtonsOn())
        GetObject().SetActive(false);
}

void CoinButton::DoAction() {
    SoftHaptic();
    ScoreManager* score = ScoreManager::Instance();
    if (!score)
        return;
    // The flags are tested in order and only the first one set counts: with isSkipIt and isToken
    // both set, only tickets are given. With none set the amount goes to money. An amount of 12.9
    // gives 12 tickets but 12.9 money. Blue diamonds lose the fraction too, but stay a double and
    // are not limited to the 32-bit range. Money skips a non-finite amount, since adding NaN would
    // make the whole total NaN.
    if (isSkipIt)
        score->AddTicket(WholePart(coinAmount));
    else if (isToken)
        score->AddToken(WholePart(coinAmount));
    else if (isBlueDiamond)
        score->ChangeBlueDiamondValue(std::trunc(coinAmount));
    else if (isGear)
        score->AddNewGear(true, WholePart(coinAmount), true, false);
    else if (std::isfinite(coinAmount))
        score->money += coinAmount;  // saved with the next change of money
    // Runs after every branch because the money branch writes the field directly, and nothing in
    // that write updates the screen.
    RefreshCounters();
}

void CoinButton::Describe(Engine::Fields<CoinButton>& f) {
    f("coinAmount", &CoinButton::coinAmount)("isSkipIt", &CoinButton::isSkipIt)(
        "isToken", &CoinButton::isToken)("isBlueDiamond", &CoinButton::isBlueDiamond)(
        "isGear", &CoinButton::isGear);
}

void GearButtonForTest::OnStart() {
    if (!TestButtonsOn())
        GetObject().SetActive(false);
}

void GearButtonForTest::DoAction() {
    SoftHaptic();
    ScoreManager* score = ScoreManager::Instance();
    const Engine::UI::Slider* s = slider.Get();
    // The slider's fraction is dropped, so a value of 7.8 asks for gear 7. The call takes the same
    // arguments as the gear branch of CoinButton.
    if (score && s)
        score->AddNewGear(true, WholePart(s->Value()), true, false);
}

void GearButtonForTest::Describe(Engine::Fields<GearButtonForTest>& f) {
    f("slider", &GearButtonForTest::slider);
}

void SliderTextForGearButtonTest::OnStart() {
    // Returns before subscribing, so a hidden slider never gets a listener.
    if (!TestButtonsOn()) {
        GetObject().SetActive(false);
        return;
    }
    if (Engine::UI::Slider* s = GetComponent<Engine::UI::Slider>()) {
        // The listener belongs to the slider's event and may outlive this component, so it
        // captures a handle and checks it on each call rather than keeping a bare this. The label
        // is first written when the value changes, not at start.
        Engine::Ref<SliderTextForGearButtonTest> self(this);
        s->onValueChanged.Subscribe([self](float value) {
            if (SliderTextForGearButtonTest* me = self.Get())
                if (Engine::UI::Text* text = me->valueText.Get())
                    text->text = NumberText::FormatDouble(value);
        });
    }
}

void SliderTextForGearButtonTest::Describe(Engine::Fields<SliderTextForGearButtonTest>& f) {
    f("valueText", &SliderTextForGearButtonTest::valueText);
}

// Uses its own switch, isShowDebugMenu, so the debug menu and the debug givers can be turned on
// separately. A missing ABManager hides it.
void DebugUI::OnWake() {
    const ABManager* ab = ABManager::Instance();
    if (!(ab && ab->isShowDebugMenu))
        GetObject().SetActive(false);
}

ENGINE_REGISTER_COMPONENT(SettingsButton, "SettingsButton");
ENGINE_REGISTER_COMPONENT(SettingsChangeButtons, "SettingsChangeButtons");
// The operation is found by this string, so renaming it here means renaming it wherever scene data
// binds a toggle to it.
ENGINE_REGISTER_OPERATION(SettingsChangeButtons, "ChangeAudio",
                          &SettingsChangeButtons::ChangeAudio);
ENGINE_REGISTER_OPERATION(SettingsChangeButtons, "ChangeVibration",
                          &SettingsChangeButtons::ChangeVibration);
ENGINE_REGISTER_COMPONENT(PrivacyButton, "PrivacyButton");
ENGINE_REGISTER_COMPONENT(DiscordButton, "DiscordButton");
ENGINE_REGISTER_COMPONENT(SupportButton, "SupportButton");
ENGINE_REGISTER_COMPONENT(RestartButton, "RestartButton");
ENGINE_REGISTER_COMPONENT(ClearPlayerPref, "ClearPlayerPref");
ENGINE_REGISTER_COMPONENT(CancelRemoveGearButton, "CancelRemoveGearButton");
ENGINE_REGISTER_COMPONENT(RemoveGearButton, "RemoveGearButton");
ENGINE_REGISTER_COMPONENT(CoinButton, "CoinButton");
ENGINE_REGISTER_COMPONENT(GearButtonForTest, "GearButtonForTest");
ENGINE_REGISTER_COMPONENT(SliderTextForGearButtonTest, "SliderTextForGearButtonTest");
ENGINE_REGISTER_COMPONENT(DebugUI, "DebugUI");

}  // namespace Rotamint::UI
