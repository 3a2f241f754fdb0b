#include "sdk/services/KestruneLinks.h"

namespace KestruneSDK {
namespace {

// Function-local so that a link made from another translation unit's static initialiser
// never runs before the table exists.
struct Table {
    KestruneLinks::LifeTimeRevenueFn lifeTimeRevenue = nullptr;
    KestruneLinks::LevelFn sendLevelEvents = nullptr;
    KestruneLinks::LevelFn requestRateUs = nullptr;
};

Table& Links() {
    static Table table;
    return table;
}

}  // namespace

float KestruneLinks::LifeTimeRevenue() {
    return Links().lifeTimeRevenue ? Links().lifeTimeRevenue() : 0.0f;
}

void KestruneLinks::SendLevelEvents(int level) {
    if (Links().sendLevelEvents)
        Links().sendLevelEvents(level);
}

void KestruneLinks::RequestRateUs(int level) {
    if (Links().requestRateUs)
        Links().requestRateUs(level);
}

bool KestruneLinks::LinkLifeTimeRevenue(LifeTimeRevenueFn fn) {
    Links().lifeTimeRevenue = fn;
    return true;
}

bool KestruneLinks::LinkSendLevelEvents(LevelFn fn) {
    Links().sendLevelEvents = fn;
    return true;
}

bool KestruneLinks::LinkRequestRateUs(LevelFn fn) {
    Links().requestRateUs = fn;
    return true;
}

}  // namespace KestruneSDK
