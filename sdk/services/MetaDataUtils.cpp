/*
 * Reads and writes the SDK's counters directly in the run's preference store. The class holds no
 * values of its own, so a change made to a key elsewhere is seen by the next read. The named
 * getters and IncrementByOne treat a missing key as 0.
 */
#include "sdk/services/MetaDataUtils.h"

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"

namespace KestruneSDK {
namespace {

Engine::PreferenceStore& Prefs() {
    return Engine::Runtime::Get().Prefs();
}

}  // namespace

MetaDataUtils& MetaDataUtils::GetInstance() {
    return Engine::Runtime::Get().Statics<MetaDataUtils>();
}

int32_t MetaDataUtils::GetCurrentLevel() const {
    return Prefs().GetInt(CurrentLevelKey, 0);
}
int32_t MetaDataUtils::GetTotalInterstitialCount() const {
    return Prefs().GetInt(InterstitialWatchCounterKey, 0);
}
int32_t MetaDataUtils::GetTotalRewardedCount() const {
    return Prefs().GetInt(RewardedWatchCounterKey, 0);
}
int32_t MetaDataUtils::GetLevelCompleteCount() const {
    return Prefs().GetInt(LevelCompleteCountKey, 0);
}

// A key not yet stored goes from 0 to 1, so counters need no setup.
void MetaDataUtils::IncrementByOne(std::string_view key) {
    Prefs().SetInt(key, Prefs().GetInt(key, 0) + 1);
}

void MetaDataUtils::UpdateLastXLevelsFailCount(char character) {
    std::string text = Prefs().GetString(LastXLevelsFailCountKey, "");
    text += character;
    // Drops from the front, so the oldest results go first: ten characters plus a new one make 11,
    // and 11 - 10 = 1 is erased.
    if (text.size() > 10)
        text.erase(0, text.size() - 10);
    Prefs().SetString(LastXLevelsFailCountKey, text);
}

// Writes zeros for the session keys only; the lifetime counters keep their values.
void MetaDataUtils::ResetSessionCounters() {
    for (std::string_view key :
         {SessionLevelStartCountKey, SessionLevelCompleteCountKey,
          SessionInterstitialWatchCounterKey, SessionRewardedWatchCounterKey}) {
        Prefs().SetInt(key, 0);
    }
}

// The argument's type chooses the overload. A double such as 0.5 fits int32_t and float equally
// well and doesn't compile, so write 0.5f.
void MetaDataUtils::SetToPrefs(std::string_view key, int32_t value) {
    Prefs().SetInt(key, value);
}
void MetaDataUtils::SetToPrefs(std::string_view key, float value) {
    Prefs().SetFloat(key, value);
}
void MetaDataUtils::SetToPrefs(std::string_view key, std::string_view value) {
    Prefs().SetString(key, value);
}
int32_t MetaDataUtils::GetFromPrefs(std::string_view key, int32_t defaultValue) const {
    return Prefs().GetInt(key, defaultValue);
}
float MetaDataUtils::GetFromPrefs(std::string_view key, float defaultValue) const {
    return Prefs().GetFloat(key, defaultValue);
}
std::string MetaDataUtils::GetFromPrefs(std::string_view key, std::string_view defaultValue) const {
    return Prefs().GetString(key, defaultValue);
}

}  // namespace KestruneSDK
