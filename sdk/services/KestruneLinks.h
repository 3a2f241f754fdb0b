#pragma once

namespace KestruneSDK {

// Calls from the SDK's event layer into services that are made on top of it (the lifetime
// value, the attribution milestones, the review prompt). Each service links itself here when
// its translation unit is loaded; an unlinked call reads as its neutral value (no revenue,
// nothing sent). This is wiring, not state: nothing per run is kept here. Main thread only.
class KestruneLinks final {
public:
    using LifeTimeRevenueFn = float (*)();
    using LevelFn = void (*)(int level);

    // The lifetime advertising revenue carried by every event; 0 when unlinked.
    static float LifeTimeRevenue();
    // The level milestones sent each time a level starts.
    static void SendLevelEvents(int level);
    // The review prompt asked for when a configured level is completed.
    static void RequestRateUs(int level);

    static bool LinkLifeTimeRevenue(LifeTimeRevenueFn fn);
    static bool LinkSendLevelEvents(LevelFn fn);
    static bool LinkRequestRateUs(LevelFn fn);
};

}  // namespace KestruneSDK
