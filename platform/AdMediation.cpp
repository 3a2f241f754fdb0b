/*
 * Formats ad reports and errors as single lines of text and holds the run context's mediation SDK.
 * The SDK lives in a slot among the runtime's statics, filled by an install or, failing that, by
 * the first lookup.
 */
#include "platform/AdMediation.h"

#include "engine/Runtime.h"
#include "platform/HeadlessAdMediation.h"

namespace Platform {
namespace {

struct MediationSlot {
    std::unique_ptr<AdMediation> sdk;
};

std::string Revenue(double value) {
    // The standard conversion prints six decimals, so 0.0123456 becomes 0.012346 and an amount
    // below half a millionth prints as 0.000000.
    std::string text = std::to_string(value);
    return text;
}

}  // namespace

std::string AdInfo::ToString() const {
    return "[AdInfo adUnitIdentifier: " + adUnitIdentifier + ", adFormat: " + adFormat +
           ", networkName: " + networkName + ", networkPlacement: " + networkPlacement +
           ", creativeIdentifier: " + creativeIdentifier + ", placement: " + placement +
           ", revenue: " + Revenue(revenue) + ", revenuePrecision: " + revenuePrecision +
           ", latency: " + std::to_string(latencyMillis) + "]";
}

// The returned view points at a string literal, so callers may keep it. A value outside the
// enumerators falls past the switch and reads as Unspecified.
std::string_view ErrorCodeName(MediationErrorCode code) {
    switch (code) {
        case MediationErrorCode::Unspecified:
            return "Unspecified";
        case MediationErrorCode::NoFill:
            return "NoFill";
        case MediationErrorCode::AdLoadFailed:
            return "AdLoadFailed";
        case MediationErrorCode::AdDisplayFailed:
            return "AdDisplayFailed";
        case MediationErrorCode::NetworkError:
            return "NetworkError";
        case MediationErrorCode::NetworkTimeout:
            return "NetworkTimeout";
        case MediationErrorCode::NoNetwork:
            return "NoNetwork";
        case MediationErrorCode::FullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case MediationErrorCode::FullscreenAdNotReady:
            return "FullscreenAdNotReady";
    }
    return "Unspecified";
}

std::string AdErrorInfo::ToString() const {
    return "[ErrorInfo code: " + std::string(ErrorCodeName(code)) + ", message: " + message +
           ", mediatedNetworkErrorCode: " + std::to_string(mediatedNetworkErrorCode) +
           ", mediatedNetworkErrorMessage: " + mediatedNetworkErrorMessage +
           ", adLoadFailureInfo: " + adLoadFailureInfo +
           ", latency: " + std::to_string(latencyMillis) + "]";
}

// A null slot, whether untouched or installed as null, gets the headless SDK here.
AdMediation& AdMediation::Instance() {
    auto& slot = Engine::Runtime::Get().Statics<MediationSlot>();
    if (!slot.sdk)
        slot.sdk = std::make_unique<HeadlessAdMediation>();
    return *slot.sdk;
}

// The slot owns the SDK, so replacing it destroys the previous one and ends any reference obtained
// from Instance.
void AdMediation::Install(std::unique_ptr<AdMediation> sdk) {
    Engine::Runtime::Get().Statics<MediationSlot>().sdk = std::move(sdk);
}

}  // namespace Platform
