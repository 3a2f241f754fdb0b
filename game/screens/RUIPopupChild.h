#pragma once
#include <functional>
#include <string>

#include "engine/Ref.h"
#include "game/screens/RUIMaster.h"

namespace Rotamint::UI {

class RUISetText;

// A popup of the framework: a title and a text under its "Panel-Background" child, and the
// callback that its yes or no answer runs. The setters return the popup for chaining:
//   RUIPopup::Get("message")->SetText("...")->SetTitle("...")->OnOpen();
// Main thread only.
class RUIPopupChild : public RUIMaster {
public:
    enum class CallbackResult { no = 0, yes = 1 };

    RUIPopupChild* m = nullptr;
    Engine::Ref<RUISetText> popupTitle, popupText;
    std::function<void(CallbackResult)> callback;

    // Opens the popup (no self-close) and returns it.
    RUIPopupChild* OnOpen();
    RUIPopupChild* SetTitle(const std::string& title);
    RUIPopupChild* SetText(const std::string& text);
    // Callbacks added before an answer all run, in the order added.
    RUIPopupChild* AddCallback(std::function<void(CallbackResult)> added);
    RUIPopupChild* AddOnEndCallback(std::function<void()> action);
    // Runs the callbacks with the answer, forgets them and closes the popup.
    void CallbackInvoke(CallbackResult result);

    static void Describe(Engine::Fields<RUIPopupChild>& f);

protected:
    void OnWake() override;
};

}  // namespace Rotamint::UI
