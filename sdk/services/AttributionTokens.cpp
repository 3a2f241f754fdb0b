/*
 * Supplies the attribution event tokens from an authored record. Current looks the record up by
 * name on each call and otherwise returns an empty instance held by the runtime. Describe ties the
 * record's field names to the members.
 */
#include "sdk/services/AttributionTokens.h"

#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace KestruneSDK {
namespace {

ENGINE_NEEDS_RESOURCE(Record, AttributionTokens::RecordName, "the attribution milestones");

// A type of its own gives the fallback its own place in the runtime's storage, so Current can
// return a reference that outlives the call.
struct EmptyTokens {
    AttributionTokens tokens;
};

}  // namespace

const AttributionTokens& AttributionTokens::Current() {
    Engine::Runtime& runtime = Engine::Runtime::Get();
    // Callers get a valid reference either way and need no null test.
    if (auto* record = runtime.GetResources().GetRecord<AttributionTokens>(RecordName)) {
        return *record;
    }
    return runtime.Statics<EmptyTokens>().tokens;
}

void AttributionTokens::Describe(Engine::Fields<AttributionTokens>& f) {
    // The quoted names are the link to the authored data, so a name changed here must change there
    // as well. A new token member needs its own line in this list.
    f("FullScreenWatched_10", &AttributionTokens::FullScreenWatched_10);
    f("FullScreenWatched_25", &AttributionTokens::FullScreenWatched_25);
    f("FullScreenWatched_50", &AttributionTokens::FullScreenWatched_50);
    f("Level_20", &AttributionTokens::Level_20);
    f("Level_50", &AttributionTokens::Level_50);
    f("Level_100", &AttributionTokens::Level_100);
    f("Level_200", &AttributionTokens::Level_200);
    f("Level_300", &AttributionTokens::Level_300);
    f("Level_500", &AttributionTokens::Level_500);
    f("Level_1000", &AttributionTokens::Level_1000);
    f("RewardedWatched_10", &AttributionTokens::RewardedWatched_10);
    f("RewardedWatched_25", &AttributionTokens::RewardedWatched_25);
    f("RewardedWatched_50", &AttributionTokens::RewardedWatched_50);
    f("Timespend_30", &AttributionTokens::Timespend_30);
    f("Timespend_60", &AttributionTokens::Timespend_60);
    f("Timespend_120", &AttributionTokens::Timespend_120);
    f("Timespend_210", &AttributionTokens::Timespend_210);
    f("Revenue_1", &AttributionTokens::Revenue_1);
    f("Revenue_2", &AttributionTokens::Revenue_2);
    f("Revenue_5", &AttributionTokens::Revenue_5);
    f("Revenue_10", &AttributionTokens::Revenue_10);
    f("Ds_payment", &AttributionTokens::Ds_payment);
    f("Purchase_revenue", &AttributionTokens::Purchase_revenue);
    f("Subscription_revenue", &AttributionTokens::Subscription_revenue);
}

ENGINE_REGISTER_RECORD(AttributionTokens, "AttributionTokens");

}  // namespace KestruneSDK
