#pragma once
#include "engine/Event.h"

namespace KestruneSDK {

struct OpenResponse;

// The SDK's compliance manager: made from the first open response and kept for the run, it
// carries the player's consent answers as two notifications (true: the player accepted), to
// which the ads manager forwards the mediation SDK's consent flags. One per run context.
// Main thread only.
class KestruneComplianceManager final {
public:
    // The run's manager, made on the first call with that open response (later calls keep it).
    static KestruneComplianceManager& GetInstance(const OpenResponse* openResponse);

    Engine::Event<bool>& OnCCPAStateChangeEvent() { return ccpaStateChanged; }
    Engine::Event<bool>& OnGDPRStateChangeEvent() { return gdprStateChanged; }

    bool GdprRequired() const { return gdprRequired; }

private:
    Engine::Event<bool> ccpaStateChanged;
    Engine::Event<bool> gdprStateChanged;
    bool gdprRequired = false;
    bool made = false;
};

}  // namespace KestruneSDK
