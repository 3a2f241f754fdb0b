#include "sdk/services/KestruneComplianceManager.h"

#include "engine/Runtime.h"
#include "sdk/services/OpenResponse.h"

namespace KestruneSDK {

KestruneComplianceManager& KestruneComplianceManager::GetInstance(
    const OpenResponse* openResponse) {
    auto& manager = Engine::Runtime::Get().Statics<KestruneComplianceManager>();
    if (!manager.made) {
        manager.made = true;
        manager.gdprRequired = openResponse && openResponse->gdpr_required;
    }
    return manager;
}

}  // namespace KestruneSDK
