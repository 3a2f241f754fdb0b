/*
 * Builds one set of ad identifiers by asking several sources for each name in turn and keeping the
 * first answer. Load reads the JSON file and the shipped resource once, then runs its pick lambda
 * for each row of a table that ties names to members. Both readers turn missing or malformed input
 * into an empty object, so a bad source simply yields to the next one. A name found nowhere ends
 * as an empty string.
 */
#include "sdk/ads/VantorMediationIds.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"

namespace VantorGames::Advertisements {
namespace {

constexpr std::string_view Tag = "VantorMediationIds";
// Used as the default of a setting lookup, so that a setting given as empty text still counts as
// given and ends the search.
constexpr std::string_view Absent = "\x01";  // no launch setting of that name

nlohmann::json ParseObject(const std::string& text, const std::string& where) {
    // With exceptions turned off, a parse error yields a discarded value, which is not an object.
    // Broken text and valid JSON of another kind, such as [1], therefore both end in the logged
    // error and an empty object.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object())
        return j;
    KestruneSDK::KestruneLog::LogError(Tag, "Settings '" + where + "' are not a JSON object");
    return nlohmann::json::object();
}

nlohmann::json ReadFile(const Engine::Runtime& runtime) {
    std::string path = runtime.Setting("vantorMediationIdsFile");
    if (path.empty()) {
        const char* variable = std::getenv("VANTOR_MEDIATION_IDS_FILE");
        path = variable ? variable : "";
    }
    // Decides how a missing file is treated: a path from the setting or the variable must be
    // readable or an error is logged, while the default file in the save folder is optional and
    // its absence is silent.
    const bool named = !path.empty();
    if (!named) {
        const std::string saveDir = runtime.Setting("saveDir");
        if (saveDir.empty())
            return nlohmann::json::object();
        path = (std::filesystem::path(saveDir) / "vantor_mediation_ids.json").string();
        if (!std::filesystem::exists(path))
            return nlohmann::json::object();
    }
    std::ifstream in(path);
    if (!in) {
        KestruneSDK::KestruneLog::LogError(Tag, "Settings file '" + path + "' cannot be read");
        return nlohmann::json::object();
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseObject(text, path);
}

nlohmann::json ReadResource(Engine::Runtime& runtime) {
    std::string text;
    // A resource that cannot be read is passed over silently; one that is read but is not an
    // object is logged.
    if (!runtime.GetResources().ReadText(VantorMediationIds::ResourcePath, text))
        return nlohmann::json::object();
    return ParseObject(text, std::string(VantorMediationIds::ResourcePath));
}

std::string VariableName(std::string_view name) {
    std::string out = "VANTOR_ADS_";
    // The cast keeps the argument in the range toupper accepts, since a plain char may be
    // negative. No separators are put between words: SdkKey becomes VANTOR_ADS_SDKKEY.
    for (char c : name)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

VantorMediationIds VantorMediationIds::Load(Engine::Runtime& runtime) {
    const nlohmann::json file = ReadFile(runtime);
    const nlohmann::json shipped = ReadResource(runtime);
    auto pick = [&](std::string_view name) -> std::string {
        std::string setting = runtime.Setting("vantorAds." + std::string(name), Absent);
        if (setting != Absent)
            return setting;
        // A variable set to empty text is not null, so it too counts as an answer and hides the
        // file and the resource.
        if (const char* variable = std::getenv(VariableName(name).c_str()))
            return variable;
        // The file comes before the shipped resource. A value that is not a JSON string, such as a
        // number or null, is skipped and the next source is tried.
        for (const nlohmann::json* source : {&file, &shipped}) {
            auto it = source->find(name);
            if (it != source->end() && it->is_string())
                return it->get<std::string>();
        }
        return {};
    };
    VantorMediationIds ids;
    // Each row pairs a lookup name with a pointer to the member it fills. A new member needs a row
    // here, or it stays empty whatever the sources hold.
    const std::pair<std::string_view, std::string VantorMediationIds::*> fields[] = {
        {"SdkKey", &VantorMediationIds::SdkKey},
        {"BannerAdUnitAndroid", &VantorMediationIds::BannerAdUnitAndroid},
        {"InterstitialAdUnitAndroid", &VantorMediationIds::InterstitialAdUnitAndroid},
        {"RewardedAdUnitAndroid", &VantorMediationIds::RewardedAdUnitAndroid},
        {"InterstitialHighAdUnitAndroid", &VantorMediationIds::InterstitialHighAdUnitAndroid},
        {"InterstitialMidAdUnitAndroid", &VantorMediationIds::InterstitialMidAdUnitAndroid},
        {"InterstitialNormalAdUnitAndroid", &VantorMediationIds::InterstitialNormalAdUnitAndroid},
        {"RewardedHighAdUnitAndroid", &VantorMediationIds::RewardedHighAdUnitAndroid},
        {"RewardedMidAdUnitAndroid", &VantorMediationIds::RewardedMidAdUnitAndroid},
        {"RewardedNormalAdUnitAndroid", &VantorMediationIds::RewardedNormalAdUnitAndroid},
        {"TestInterstitialHighAdUnitAndroid",
         &VantorMediationIds::TestInterstitialHighAdUnitAndroid},
        {"TestInterstitialMidAdUnitAndroid", &VantorMediationIds::TestInterstitialMidAdUnitAndroid},
        {"TestInterstitialNormalAdUnitAndroid",
         &VantorMediationIds::TestInterstitialNormalAdUnitAndroid},
        {"TestRewardedHighAdUnitAndroid", &VantorMediationIds::TestRewardedHighAdUnitAndroid},
        {"TestRewardedMidAdUnitAndroid", &VantorMediationIds::TestRewardedMidAdUnitAndroid},
        {"TestRewardedNormalAdUnitAndroid", &VantorMediationIds::TestRewardedNormalAdUnitAndroid},
        {"PostbidInterstitialAdUnitAAndroid",
         &VantorMediationIds::PostbidInterstitialAdUnitAAndroid},
        {"PostbidInterstitialAdUnitBAndroid",
         &VantorMediationIds::PostbidInterstitialAdUnitBAndroid},
        {"PostbidInterstitialAdUnitCAndroid",
         &VantorMediationIds::PostbidInterstitialAdUnitCAndroid},
        {"PostbidRewardedAdUnitAAndroid", &VantorMediationIds::PostbidRewardedAdUnitAAndroid},
        {"PostbidRewardedAdUnitBAndroid", &VantorMediationIds::PostbidRewardedAdUnitBAndroid},
        {"PostbidRewardedAdUnitCAndroid", &VantorMediationIds::PostbidRewardedAdUnitCAndroid},
        {"PreBidAppIdAndroid", &VantorMediationIds::PreBidAppIdAndroid},
        {"PreBidBannerSlotIdAndroid", &VantorMediationIds::PreBidBannerSlotIdAndroid},
        {"PreBidInterstitialSlotIdAndroid", &VantorMediationIds::PreBidInterstitialSlotIdAndroid},
        {"PreBidRewardedSlotIdAndroid", &VantorMediationIds::PreBidRewardedSlotIdAndroid},
        {"AdNetworkAppIdAndroid", &VantorMediationIds::AdNetworkAppIdAndroid},
    };
    for (const auto& [name, member] : fields)
        ids.*member = pick(name);
    // The key authenticates the app to the mediation platform: it never reaches a log.
    KestruneSDK::KestruneLog::AddSecret(ids.SdkKey);
    return ids;
}

}  // namespace VantorGames::Advertisements
