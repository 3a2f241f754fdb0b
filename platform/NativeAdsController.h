#pragma once
#include <memory>

namespace Platform {

// The platform-side advertising controller that the ads manager creates at start-up: it turns
// density-independent points into screen pixels. Creation may throw when the platform class is
// missing. The run context holds the factory's product (the headless controller unless a test
// installs another). Main thread only.
class NativeAdsController {
public:
    virtual ~NativeAdsController() = default;
    virtual float ConvertDpToPixel(float dp) const = 0;

    // The run context's controller, created on first call.
    static NativeAdsController& Create();
    static void Install(std::unique_ptr<NativeAdsController> controller);
};

// The shipped stand-in: a screen of the given density (pixels per point).
class HeadlessNativeAdsController final : public NativeAdsController {
public:
    float ConvertDpToPixel(float dp) const override { return dp * density; }
    float density = 1;
};

}  // namespace Platform
