#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {

// An interface image: a sprite handle, a tint and a fill amount (the shown share of a filled
// image, 0 to 1). Main thread only.
class Image : public Graphic {
public:
    Sprite sprite;
    float fillAmount = 1;

    void SetFillAmount(float value) { fillAmount = value < 0 ? 0 : (value > 1 ? 1 : value); }

    static void Describe(Fields<Image>& f);
};

}  // namespace Engine::UI
