#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class CallbackDispatcher;

// The publisher SDK's native views on the device: the settings and privacy view (opened in a
// loading state, then filled with the backend's content or marked failed) and the consent
// dialog shown when the player must accept the terms first. The run context holds one (the
// headless one unless a test installs another). Main thread only.
class NativePopups {
public:
    // What the settings view shows while its content is on the way.
    struct SettingsLoading {
        std::string title;
        std::string text;
        bool consentPlatformInitialized = false;
        std::string userId;
    };
    using ConsentAnswer = std::function<void(bool accepted)>;

    virtual ~NativePopups() = default;
    virtual void OpenSettings(const SettingsLoading& loading) = 0;
    virtual void FillSettings(std::string_view content) = 0;
    virtual void FailSettings(std::string_view error) = 0;
    // `onAnswer` is called once, on the main thread, later than the request.
    virtual void ShowConsentDialog(ConsentAnswer onAnswer) = 0;

    static NativePopups& Instance();
    static void Install(std::unique_ptr<NativePopups> popups);
};

// The shipped stand-in: records what the views were asked to show; the consent dialog answers
// `acceptsConsent` in the next frame.
class HeadlessNativePopups final : public NativePopups {
public:
    HeadlessNativePopups();
    ~HeadlessNativePopups() override;

    void OpenSettings(const SettingsLoading& loading) override {
        settingsOpened.push_back(loading);
    }
    void FillSettings(std::string_view content) override { settingsContent.emplace_back(content); }
    void FailSettings(std::string_view error) override { settingsErrors.emplace_back(error); }
    void ShowConsentDialog(ConsentAnswer onAnswer) override;

    bool acceptsConsent = true;
    std::vector<SettingsLoading> settingsOpened;
    std::vector<std::string> settingsContent;
    std::vector<std::string> settingsErrors;
    int consentDialogs = 0;

private:
    CallbackDispatcher* dispatcher;
};

}  // namespace Platform
