#pragma once
#include <memory>
#include <string_view>

namespace Platform {

// The device's own browser, to which the application hands an address to open outside it.
// The run context holds one (the headless one unless a test installs another). Main thread only.
class SystemBrowser {
public:
    virtual ~SystemBrowser() = default;
    virtual void OpenURL(std::string_view url) = 0;

    // The current run context's browser, made on first use.
    static SystemBrowser& Instance();
    static void Install(std::unique_ptr<SystemBrowser> browser);
};

}  // namespace Platform
