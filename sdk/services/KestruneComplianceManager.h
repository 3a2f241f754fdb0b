#pragma once
#include "engine/Event.h"

namespace KestruneSDK {

struct OpenResponse;

// The SDK's compliance manager: made from the first open response and kept for the run. It
// carries the player's consent answers as two notifications (true: the player accepted), to
// which the ads manager forwards the mediation SDK's consent flags, and ends the terms flow of
// the loading screen. One per run context. Main thread only.
class KestruneComplianceManager final {
public:
    static constexpr std::string_view CcpaStatusPath = "/v3/ccpa/status";
    static constexpr std::string_view GdprStatusPath = "/v3/gdpr/status";

    // The run's manager, made on the first call with that open response (later calls keep it).
    static KestruneComplianceManager& GetInstance(const OpenResponse* openResponse);

    Engine::Event<bool>& OnCCPAStateChangeEvent() { return ccpaStateChanged; }
    Engine::Event<bool>& OnGDPRStateChangeEvent() { return gdprStateChanged; }
    // Raised when the terms flow is over and the game may go on.
    Engine::Event<>& OnConsentEnded() { return consentEnded; }

    bool GdprRequired() const { return gdprRequired; }
    bool TosAccepted() const { return tosAccepted; }

    // The player's answer to the CCPA popup: queues the status for the backend, tells the
    // analytics and attribution SDKs, then raises OnCCPAStateChangeEvent.
    void AnswerCcpa(bool accepted);
    // The answer to the GDPR advertising-consent popup: queues the status, then raises
    // OnGDPRStateChangeEvent.
    void AnswerGdpr(bool accepted);
    // The player accepted the terms.
    void SendTosAccept();
    void EndConsent();

private:
    void QueueStatus(std::string_view path, bool accepted);

    Engine::Event<bool> ccpaStateChanged;
    Engine::Event<bool> gdprStateChanged;
    Engine::Event<> consentEnded;
    bool gdprRequired = false;
    bool tosAccepted = false;
    bool made = false;
};

}  // namespace KestruneSDK
