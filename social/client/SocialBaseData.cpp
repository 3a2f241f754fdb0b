#include "social/client/SocialBaseData.h"

#include "sdk/services/KestruneCore.h"
#include "sdk/services/Utils.h"

namespace KestruneSocial::Model {

SocialBaseData::SocialBaseData() {
    // Without the core (a request made before the SDK started) the envelope keeps the values
    // BaseData gives it and the session id 0; the request itself then reports the failure.
    KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance();
    FillBaseData(core ? core->GetCurrentSession().start_time : 0);
    requestId = KestruneSDK::Utils::Timestamp();
}

}  // namespace KestruneSocial::Model
