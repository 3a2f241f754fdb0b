#pragma once
#include "engine/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace Rotamint {

// The small close button drawn over the banner: hidden unless the remote switch shows it; a
// press opens the remove-ads offer. Main thread only.
class BannerCloseIcon final : public Engine::Component, public Engine::UI::PointerDownHandler {
public:
    void OnPointerDown(const Engine::UI::PointerEvent& event) override;

    static void Describe(Engine::Fields<BannerCloseIcon>&) {}

protected:
    void OnStart() override;
};

}  // namespace Rotamint
