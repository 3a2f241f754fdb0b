/*
 * Turns the player's consent answers into backend records and notifications. An answer first
 * passes through QueueStatus, which puts it in the common envelope and adds it to the core's send
 * queue; only afterwards are SDK adapters told and subscribers notified. A missing core costs the
 * record but not the notification.
 */
#include "sdk/services/KestruneComplianceManager.h"

#include <string>

#include "engine/Runtime.h"
#include "platform/AnalyticsSdk.h"
#include "platform/AttributionSdk.h"
#include "sdk/services/BaseData.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/OpenResponse.h"
#include "sdk/services/SdkJson.h"

namespace KestruneSDK {
namespace {

constexpr std::string_view Tag = "COMPLIANCE";

// The envelope with the player's answer.
class ConsentStatusData final : public BaseData {
public:
    bool accepted = false;

    std::string ToJson() const override {
        Json::Object out = Json::Object::object();
        Json::WriteBaseData(out, *this);
        Json::Put(out, "accepted", accepted);
        return Json::Dump(out);
    }
};

}  // namespace

KestruneComplianceManager& KestruneComplianceManager::GetInstance(
    const OpenResponse* openResponse) {
    auto& manager = Engine::Runtime::Get().Statics<KestruneComplianceManager>();
    // The first call settles gdprRequired for the run. A null response on that call leaves it
    // false, and later calls ignore their argument.
    if (!manager.made) {
        manager.made = true;
        manager.gdprRequired = openResponse && openResponse->gdpr_required;
    }
    return manager;
}

void KestruneComplianceManager::QueueStatus(std::string_view path, bool accepted) {
    KestruneCore* core = KestruneCore::Instance();
    if (!core) {
        KestruneLog::LogError(Tag, "The SDK core is missing: the consent status was not queued");
        return;
    }
    ConsentStatusData record;
    record.FillBaseData(core->GetCurrentSession().start_time);
    record.accepted = accepted;
    core->AddToQueue(KestruneRequest(core->BackendUrl(path), record));
}

void KestruneComplianceManager::AnswerCcpa(bool accepted) {
    QueueStatus(CcpaStatusPath, accepted);
    // Looked up again because QueueStatus only logs a missing core. Either adapter may be absent,
    // and the event below is raised regardless.
    if (KestruneCore* core = KestruneCore::Instance()) {
        if (Platform::AnalyticsSdk* analytics = core->Analytics())
            analytics->SetAnalyticsConsent(accepted);
        if (Platform::AttributionSdk* attribution = core->Attribution())
            attribution->SetThirdPartySharing(accepted);
    }
    ccpaStateChanged.Invoke(accepted);
}

void KestruneComplianceManager::AnswerGdpr(bool accepted) {
    // No adapter is told here, so the SDKs depend on the event's subscribers.
    QueueStatus(GdprStatusPath, accepted);
    gdprStateChanged.Invoke(accepted);
}

void KestruneComplianceManager::SendTosAccept() {
    // Only the flag changes: nothing is queued, and ending the flow takes a separate EndConsent
    // call.
    tosAccepted = true;
    KestruneLog::Log(Tag, "Terms accepted");
}

void KestruneComplianceManager::EndConsent() {
    consentEnded.Invoke();
}

}  // namespace KestruneSDK
