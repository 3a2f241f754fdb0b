/*
 * Looks the object up in the current run context instead of a process-wide global.
 */
#include "sdk/ads/IdfaConsentResult.h"

#include "engine/Runtime.h"

namespace VantorGames::Advertisements {

IdfaConsentResult& IdfaConsentResult::Instance() {
    return Engine::Runtime::Get().Statics<IdfaConsentResult>();
}

}  // namespace VantorGames::Advertisements
