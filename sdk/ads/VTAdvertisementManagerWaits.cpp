// The two waits of the ads manager that stand between a request and its load: the pre-bid
// partner's answer, bounded in real time, and the retry period after a failed load.
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/PreBidPartner.h"
#include "sdk/ads/AdsText.h"
#include "sdk/ads/VTAdvertisementManager.h"
#include "sdk/services/KestruneLog.h"

namespace VantorGames::Advertisements {

using KestruneSDK::KestruneLog;

void VTAdvertisementManager::RequestThroughPreBid(
    bool banner, const std::string& slotId, int width, int height, std::string name,
    std::function<void(VTAdvertisementManager&, const Platform::PreBidResponse&)> onSuccess,
    std::function<void(VTAdvertisementManager&, const Platform::PreBidError&)> onFailure,
    std::function<void(VTAdvertisementManager&)> load) {
    // The ticket is the request's one chance to load: the answer or the time-out takes it, and
    // whichever comes second finds it gone.
    const uint64_t ticket = nextPreBidTicket++;
    pendingPreBids.insert(ticket);
    Engine::Ref<VTAdvertisementManager> self = this;
    auto answered = [self, ticket, name](const char* what) -> VTAdvertisementManager* {
        VTAdvertisementManager* manager = self.Get();
        if (!manager)
            return nullptr;
        if (manager->pendingPreBids.erase(ticket) == 0) {
            KestruneLog::Log(PreBidTag, name + " " + what + " after the time-out: ignored");
            return nullptr;
        }
        return manager;
    };
    Platform::PreBidPartner::Success success = [answered, onSuccess,
                                                load](const Platform::PreBidResponse& response) {
        if (VTAdvertisementManager* manager = answered("answer")) {
            onSuccess(*manager, response);
            load(*manager);
        }
    };
    Platform::PreBidPartner::Failure failure = [answered, onFailure,
                                                load](const Platform::PreBidError& error) {
        if (VTAdvertisementManager* manager = answered("failure")) {
            onFailure(*manager, error);
            load(*manager);
        }
    };
    Platform::PreBidPartner& partner = Platform::PreBidPartner::Instance();
    if (banner) {
        partner.RequestBanner(slotId, width, height, std::move(success), std::move(failure));
    } else {
        partner.RequestVideo(slotId, width, height, std::move(success), std::move(failure));
    }
    if (pendingPreBids.contains(ticket))
        StartRoutine(PreBidTimeout(ticket, std::move(name), std::move(load)));
}

Engine::Routine VTAdvertisementManager::PreBidTimeout(
    uint64_t ticket, std::string name, std::function<void(VTAdvertisementManager&)> load) {
    co_await Engine::WaitRealSeconds(PreBidTimeoutSeconds);
    if (pendingPreBids.erase(ticket) == 0)
        co_return;
    KestruneLog::Log(PreBidTag, name + " not answered within " +
                                    AdsText::General(PreBidTimeoutSeconds) +
                                    " seconds: loading without it");
    load(*this);
}

Engine::Routine VTAdvertisementManager::WaitRetryPeriod(int32_t seconds) {
    if (seconds > 0) {
        co_await Engine::WaitRealSeconds(static_cast<float>(seconds));
        co_return;
    }
    if (!warnedNonPositiveRetryPeriod) {
        warnedNonPositiveRetryPeriod = true;
        Engine::Log::Warning(EventsTag, "A retry period of " + std::to_string(seconds) +
                                            " seconds: retrying on the next frame instead");
    }
    // A next-frame wait begun before the routine phase ends in this very frame.
    const int64_t frame = GetTime().FrameCount();
    do {
        co_await Engine::WaitNextFrame();
    } while (GetTime().FrameCount() == frame);
}

}  // namespace VantorGames::Advertisements
