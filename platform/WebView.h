#pragma once
#include <memory>
#include <string_view>

namespace Platform {

// The in-app web view of the SDK's native bridge: shows a page over the game. The run context
// holds one (the headless one unless a test installs another). Main thread only.
class WebView {
public:
    virtual ~WebView() = default;
    virtual void OpenURL(std::string_view url) = 0;

    // The current run context's web view, made on first use.
    static WebView& Instance();
    static void Install(std::unique_ptr<WebView> view);
};

}  // namespace Platform
