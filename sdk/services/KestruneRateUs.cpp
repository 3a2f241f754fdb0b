// The review prompt asked for by the game and by the level events.
#include <string>

#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneLinks.h"
#include "sdk/services/KestruneStoreReview.h"
#include "sdk/services/Params.h"

namespace KestruneSDK {
namespace {

constexpr std::string_view LevelCompletedSource = "level_completed";

void SendRateUsEvent(std::string_view type, int32_t level, const std::string& source) {
    Params parameters = Params::New();
    parameters.Set("source", source);
    Kestrune::Event(type, level, parameters);
}

// The level events reach the prompt through the links table of the event layer.
const bool linked =
    KestruneLinks::LinkRequestRateUs([](int level) { Kestrune::RequestRateUs(level); });

}  // namespace

void Kestrune::RequestRateUs(int32_t level) {
    RequestRateUs(level, LevelCompletedSource);
}

void Kestrune::RequestRateUs(int32_t level, std::string_view source) {
    (void)linked;
    std::string text(source);
    SendRateUsEvent("RateUs_ShowCalled", level, text);
    KestruneStoreReview::RequestReview([level, text](bool completed) {
        SendRateUsEvent(completed ? "RateUs_Shown" : "RateUs_NotShown", level, text);
    });
}

}  // namespace KestruneSDK
