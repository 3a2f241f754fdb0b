#include "sdk/services/AttributionTokens.h"

#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace KestruneSDK {
namespace {

struct EmptyTokens {
    AttributionTokens tokens;
};

}  // namespace

const AttributionTokens& AttributionTokens::Current() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    if (auto* record = runtime.GetResources().GetRecord<AttributionTokens>(RecordName)) {
        return *record;
    }
    return runtime.Statics<EmptyTokens>().tokens;
}

void AttributionTokens::Describe(Engine::Fields<AttributionTokens>& f) {
    using T = AttributionTokens;
    f("FullScreenWatched_10", &T::FullScreenWatched_10)("FullScreenWatched_25",
                                                        &T::FullScreenWatched_25)(
        "FullScreenWatched_50", &T::FullScreenWatched_50)("Level_20", &T::Level_20)(
        "Level_50", &T::Level_50)("Level_100", &T::Level_100)("Level_200", &T::Level_200)(
        "Level_300", &T::Level_300)("Level_500", &T::Level_500)("Level_1000", &T::Level_1000)(
        "RewardedWatched_10", &T::RewardedWatched_10)("RewardedWatched_25", &T::RewardedWatched_25)(
        "RewardedWatched_50", &T::RewardedWatched_50)("Timespend_30", &T::Timespend_30)(
        "Timespend_60", &T::Timespend_60)("Timespend_120", &T::Timespend_120)(
        "Timespend_210", &T::Timespend_210)("Revenue_1", &T::Revenue_1)("Revenue_2", &T::Revenue_2)(
        "Revenue_5", &T::Revenue_5)("Revenue_10", &T::Revenue_10)("Ds_payment", &T::Ds_payment);
}

ENGINE_REGISTER_RECORD(AttributionTokens, "AttributionTokens");

}  // namespace KestruneSDK
