#pragma once

namespace Rotamint::UI {

// A repeat clock on game time, asked every frame: true on the first call and then once each
// time the period has passed. A plain value; main thread only.
class TazoTimer final {
public:
    float repeatTime = 0;  // not read
    float offsetTime = 0;
    bool repeatBool = false;

    bool Repeat(float time);
};

}  // namespace Rotamint::UI
