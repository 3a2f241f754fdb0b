// The name-change pop-up: its opener, cancel and save buttons.
#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/ads/StoreManager.h"
#include "game/board/HapticManager.h"
#include "game/screens/CancelNickChangeButton.h"
#include "game/screens/OpenChangeNickTab.h"
#include "game/screens/SaveNickButton.h"
#include "game/screens/UIManager.h"
#include "game/shop/LoadingReward.h"

namespace Rotamint::UI {

namespace {

// Odd on purpose of the colours: tweens 0, 2 and 4 go to the transparent colour and 1 and 3 back
// to the surround colour, so the blink ends with the frame invisible when that colour has no
// alpha.
constexpr int BlinkTweens = 5;

// Shows a clean, focused field with the frame at rest.
void ResetField(const Engine::Ref<Engine::UI::InputField>& field,
                const Engine::Ref<Engine::Object>& wrongEntry,
                const Engine::Ref<Engine::UI::Image>& frame, Engine::Color rest) {
    if (Engine::Object* wrong = wrongEntry.Get())
        wrong->SetActive(false);
    if (Engine::UI::Image* f = frame.Get())
        f->color = rest;
    if (Engine::UI::InputField* input = field.Get()) {
        input->Select();
        input->SetText({});
    }
}

}  // namespace

void OpenChangeNickTab::OnPointerClick(const Engine::UI::PointerEvent&) {
    // The pop-up is opened before the reset, so the field is already on show when ResetField
    // selects it. Opening has to reset as well as cancelling, because a successful save closes the
    // pop-up without clearing the field.
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeActivityOfChangeNamePopUp(true);
    ResetField(inputField, wrongEntry, surroundRectangle, transparentColor);
}

void OpenChangeNickTab::Describe(Engine::Fields<OpenChangeNickTab>& f) {
    f("inputField", &OpenChangeNickTab::inputField)("wrongEntry", &OpenChangeNickTab::wrongEntry)(
        "surroundRectangle", &OpenChangeNickTab::surroundRectangle)(
        "transparentColor", &OpenChangeNickTab::transparentColor);
}

void CancelNickChangeButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    // The reverse of opening: the field is cleaned while the pop-up is still up, and then the
    // pop-up is closed.
    ResetField(inputField, wrongEntry, surroundRectangle, transparentColor);
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeActivityOfChangeNamePopUp(false);
}

void CancelNickChangeButton::Describe(Engine::Fields<CancelNickChangeButton>& f) {
    f("inputField", &CancelNickChangeButton::inputField)("wrongEntry",
                                                         &CancelNickChangeButton::wrongEntry)(
        "surroundRectangle", &CancelNickChangeButton::surroundRectangle)(
        "transparentColor", &CancelNickChangeButton::transparentColor);
}

// Counts UTF-16 code units in UTF-8 text, so the name limits do not depend on how many bytes a
// letter takes. One plain letter, one accented two-byte letter and one four-byte emoji are 7 bytes
// but 1 + 1 + 2 = 4 units. Empty text gives 0.
size_t SaveNickButton::NameLength(std::string_view text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80)
            continue;                // a continuation byte
        units += c >= 0xF0 ? 2 : 1;  // four-byte sequences are surrogate pairs
    }
    return units;
}

void SaveNickButton::OnPointerDown(const Engine::UI::PointerEvent&) {
    // TapRoad is given this flag's address; while the flag is set, further presses are ignored.
    if (isClicked)
        return;
    Managers::HapticManager::PlayHapticUI(Managers::HapticType::Soft);
    const Engine::UI::Text* name = nameText.Get();
    // Without a text object the length is 0, and the limits are then applied as for an empty name.
    // Both limits are inclusive.
    const size_t length = name ? NameLength(name->text) : 0;
    if (length >= ShortestName && length <= LongestName) {
        OnRewardedButtonTapped();
        return;
    }
    // The earlier blink is stopped first, or two routines would tween the same frame in turn and
    // the older one would hide the notice too early.
    StopRoutine(wrongEntryRoutine);
    wrongEntryRoutine = StartRoutine(ShowWrongEntry());
}

Engine::Routine SaveNickButton::ShowWrongEntry() {
    if (Engine::Object* wrong = wrongEntry.Get())
        wrong->SetActive(true);
    Engine::UI::Image* frame = surroundRectangle.Get();
    if (frame) {
        // An interrupted blink can leave its last colour tween running, which would overwrite the
        // colour set next.
        Engine::Tweens::Kill(*frame, false);
        frame->color = surroundColor;
    }
    for (int i = 0; i < BlinkTweens; ++i) {
        // Fetched anew on each pass, since the frame may be destroyed during the waits.
        if ((frame = surroundRectangle.Get()) != nullptr) {
            Engine::Tweens::Color(*frame, i % 2 == 0 ? transparentColor : surroundColor,
                                  colorChangeTime);
        }
        // The first wait covers the tween and the second holds the colour it reached, so five
        // passes last ten times colorChangeTime.
        co_await Engine::WaitSeconds(colorChangeTime);
        co_await Engine::WaitSeconds(colorChangeTime);
    }
    if (Engine::Object* wrong = wrongEntry.Get())
        wrong->SetActive(false);
}

// The tap does not store the name itself. It hands RewardedComplete to TapRoad as the completion,
// and OnRewardedComplete hands the same one to OutcomeRoad, so saving is done in one place.
void SaveNickButton::OnRewardedButtonTapped() {
    TapRoad(Source, TicketVariant::Delayed, rewardedIcon.Get(), &isClicked,
            [this] { RewardedComplete(); });
}

void SaveNickButton::OnRewardedComplete(VTRewardedAdResult result) {
    OutcomeRoad(result, Source, [this] { RewardedComplete(); });
}

void SaveNickButton::RewardedComplete() {
    UIManager* ui = UIManager::Instance();
    const Engine::UI::Text* name = nameText.Get();
    // Without the screen manager or the text nothing is stored, the pop-up is left as it is and
    // the store manager is not told.
    if (!ui || !name)
        return;
    // The running value and the stored preference are set together, so that they agree.
    ui->playerName = name->text;
    Prefs().SetString(UIManager::Keys::PlayerName, ui->playerName);
    ui->ChangeActivityOfChangeNamePopUp(false);
    Managers::StoreManager::Rewarded();
}

void SaveNickButton::Describe(Engine::Fields<SaveNickButton>& f) {
    using S = SaveNickButton;
    // The click flag and the blink routine are not described, being state of the running pop-up.
    f("nameText", &S::nameText)("wrongEntry", &S::wrongEntry)(
        "surroundRectangle", &S::surroundRectangle)("surroundColor", &S::surroundColor)(
        "transparentColor", &S::transparentColor)("colorChangeTime", &S::colorChangeTime)(
        "rewardedIcon", &S::rewardedIcon);
}

ENGINE_REGISTER_COMPONENT(OpenChangeNickTab, "OpenChangeNickTab");
ENGINE_REGISTER_COMPONENT(CancelNickChangeButton, "CancelNickChangeButton");
ENGINE_REGISTER_COMPONENT(SaveNickButton, "SaveNickButton");

}  // namespace Rotamint::UI
