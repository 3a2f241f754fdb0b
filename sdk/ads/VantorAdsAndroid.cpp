/*
 * Keeps one pointer to the platform's ads controller in the runtime's storage: Init fills it and
 * ConvertDpToPixel reads it, so conversions give 0 until Init has succeeded.
 */
#include "sdk/ads/VantorAdsAndroid.h"

#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/NativeAdsController.h"

namespace VantorGames::Advertisements {
namespace {

struct ControllerSlot {
    Platform::NativeAdsController* controller = nullptr;
};

}  // namespace

void VantorAdsAndroid::Init() {
    auto& slot = Engine::Runtime::Get().Statics<ControllerSlot>();
    try {
        slot.controller = &Platform::NativeAdsController::Create();
    } catch (const std::exception& e) {
        // The failure is logged and goes no further. Clearing the slot also drops the pointer left
        // by an earlier successful Init, so later conversions give 0.
        slot.controller = nullptr;
        Engine::Log::Error("VantorAdsAndroid",
                           std::string("Failed to create the native ads controller: ") + e.what());
    }
}

float VantorAdsAndroid::ConvertDpToPixel(float dp) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime)
        return 0;
    Platform::NativeAdsController* controller = runtime->Statics<ControllerSlot>().controller;
    return controller ? controller->ConvertDpToPixel(dp) : 0;
}

}  // namespace VantorGames::Advertisements
