/*
 * Stores and fetches JSON text in the preference store under prefixed keys, and logs failed reads
 * for the Load template.
 */
#include "social/client/SocialDataStore.h"

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "sdk/services/KestruneLog.h"

namespace KestruneSocial {
namespace {

// "PlayerDataStoreKey" is stored as "SocialDataStorePlayerDataStoreKey"; changing the prefix would
// orphan records already saved.
std::string StoredKey(std::string_view key) {
    return std::string(SocialDataStore::MainKey) + std::string(key);
}

}  // namespace

void SocialDataStore::SaveText(std::string_view key, std::string_view text) {
    Engine::Runtime::Get().Prefs().SetString(StoredKey(key), text);
}

std::string SocialDataStore::LoadText(std::string_view key) {
    return Engine::Runtime::Get().Prefs().GetString(StoredKey(key));
}

void SocialDataStore::LogLoadFailure(bool isJsonError, std::string_view message) {
    KestruneSDK::KestruneLog::LogError(
        isJsonError ? "TournamentDataStoreInternalJson" : "TournamentDataStoreInternal", message);
}

}  // namespace KestruneSocial
