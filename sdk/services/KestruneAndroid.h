#pragma once
#include <string_view>

namespace KestruneSDK {

// The SDK's bridge to its native controller on the device. Headless, the controller is the
// run context's Platform::WebView. Main thread only.
class KestruneAndroid final {
public:
    // Opens the address in the SDK's in-app web view.
    static void openURLInWebView(std::string_view url);
};

}  // namespace KestruneSDK
