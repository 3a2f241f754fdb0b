#pragma once
#include <string>

#include "engine/Record.h"

namespace Engine {
template <typename Owner>
class Fields;
}

namespace KestruneSDK {

// The event tokens of the attribution account, one per milestone (6 lower-case letters and
// digits, or empty when that milestone sends nothing). Authored as the record
// "AttributionTokens" under data/records; a run without it has every token empty.
class AttributionTokens final : public Engine::Record {
public:
    static constexpr const char* RecordName = "AttributionTokens";

    std::string FullScreenWatched_10;
    std::string FullScreenWatched_25;
    std::string FullScreenWatched_50;
    std::string Level_20;
    std::string Level_50;
    std::string Level_100;
    std::string Level_200;
    std::string Level_300;
    std::string Level_500;
    std::string Level_1000;
    std::string RewardedWatched_10;
    std::string RewardedWatched_25;
    std::string RewardedWatched_50;
    std::string Timespend_30;
    std::string Timespend_60;
    std::string Timespend_120;
    std::string Timespend_210;
    std::string Revenue_1;
    std::string Revenue_2;
    std::string Revenue_5;
    std::string Revenue_10;
    std::string Ds_payment;
    // The revenue events of purchases: every product but the weekly subscription, and it.
    std::string Purchase_revenue;
    std::string Subscription_revenue;

    // The run's record, or an empty one when the run has none.
    static const AttributionTokens& Current();

    static void Describe(Engine::Fields<AttributionTokens>& f);
};

}  // namespace KestruneSDK
