/*
 * Keeps the run context's popups object and answers the headless consent dialog. Instance builds
 * the headless one when the slot is empty, and Install replaces whatever is there. The dialog's
 * answer is posted under the object's own address, which its destructor uses to cancel.
 */
#include "platform/NativePopups.h"

#include "engine/Runtime.h"
#include "platform/CallbackDispatcher.h"

namespace Platform {
namespace {

struct PopupsSlot {
    std::unique_ptr<NativePopups> instance;
};

}  // namespace

NativePopups& NativePopups::Instance() {
    auto& slot = Engine::Runtime::Get().Statics<PopupsSlot>();
    if (!slot.instance)
        slot.instance = std::make_unique<HeadlessNativePopups>();
    return *slot.instance;
}

void NativePopups::Install(std::unique_ptr<NativePopups> popups) {
    Engine::Runtime::Get().Statics<PopupsSlot>().instance = std::move(popups);
}

HeadlessNativePopups::HeadlessNativePopups()
    : dispatcher(&CallbackDispatcher::Of(Engine::Runtime::Get())) {}

HeadlessNativePopups::~HeadlessNativePopups() {
    dispatcher->Cancel(this);
}

void HeadlessNativePopups::ShowConsentDialog(ConsentAnswer onAnswer) {
    ++consentDialogs;
    // The answer is fixed when the dialog is requested, so changing `acceptsConsent` afterwards
    // affects only later dialogs.
    const bool accepted = acceptsConsent;
    dispatcher->Post(this, [onAnswer = std::move(onAnswer), accepted] {
        if (onAnswer)
            onAnswer(accepted);
    });
}

}  // namespace Platform
