/*
 * Gives the web view and the system browser one instance each per run context, with headless
 * versions as the fallback. Lookup and installation share a slot keyed by the interface type.
 */
#include "engine/Runtime.h"
#include "platform/HeadlessSystemBrowser.h"
#include "platform/HeadlessWebView.h"

namespace Platform {
namespace {

template <typename Interface>
struct Slot {
    std::unique_ptr<Interface> instance;
};

}  // namespace

WebView& WebView::Instance() {
    auto& slot = Engine::Runtime::Get().Statics<Slot<WebView>>();
    if (!slot.instance)
        slot.instance = std::make_unique<HeadlessWebView>();
    return *slot.instance;
}

// Takes ownership and destroys the view held before, so references to that one must not be used
// afterwards.
void WebView::Install(std::unique_ptr<WebView> view) {
    Engine::Runtime::Get().Statics<Slot<WebView>>().instance = std::move(view);
}

SystemBrowser& SystemBrowser::Instance() {
    auto& slot = Engine::Runtime::Get().Statics<Slot<SystemBrowser>>();
    if (!slot.instance)
        slot.instance = std::make_unique<HeadlessSystemBrowser>();
    return *slot.instance;
}

void SystemBrowser::Install(std::unique_ptr<SystemBrowser> browser) {
    Engine::Runtime::Get().Statics<Slot<SystemBrowser>>().instance = std::move(browser);
}

}  // namespace Platform
