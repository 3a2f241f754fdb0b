/*
 * Works out which live event is current, its title, and the time until it ends or opens, and
 * writes time spans as short text. CurrentLiveEvent checks the stored level against the lists; the
 * two time functions index those lists unchecked, so they need an index that came from it. Times
 * are in date ticks: a configured limit minus a difference kept by DateMaster.
 */
#include "game/minigames/LiveEventClock.h"

#include <cstdio>
#include <cstdlib>

#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/boot/HeaderNames.h"
#include "game/economy/DateMaster.h"

namespace Rotamint::UI {

namespace {

// A time span's component as the two-digit forms write it: at least `digits` digits, the sign
// in front.
std::string Padded(int64_t value, int digits) {
    char buffer[32];
    // The sign is printed apart from the number, so the width counts digits only: -5 with two
    // digits gives -05.
    std::snprintf(buffer, sizeof buffer, "%s%0*lld", value < 0 ? "-" : "", digits,
                  static_cast<long long>(std::llabs(value)));
    return buffer;
}

constexpr Engine::DateTicks TicksPerMinute = 60 * Engine::DateTicksPerSecond;
constexpr Engine::DateTicks TicksPerHour = 60 * TicksPerMinute;
constexpr Engine::DateTicks TicksPerDay = 24 * TicksPerHour;

}  // namespace

std::optional<size_t> CurrentLiveEvent() {
    const Managers::BackupManager* backup = Managers::BackupManager::Instance();
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    // A negative level is refused before the cast, which would turn it into a huge index.
    if (!backup || !ab || backup->currentEventLevel < 0)
        return std::nullopt;
    const size_t n = static_cast<size_t>(backup->currentEventLevel);
    if (n >= backup->events.size() || n >= ab->totalMinutesToRemoveLiveEventList.size() ||
        n >= ab->totalSecondsToOpenLiveEventList.size())
        return std::nullopt;
    return n;
}

std::string LiveEventTitle() {
    const Managers::BackupManager* backup = Managers::BackupManager::Instance();
    const HeaderNames* names = backup ? backup->headerNamesForLiveEvent : nullptr;
    if (!names || names->headerNamesArray.empty())
        return {};
    const std::vector<std::string>& titles = names->headerNamesArray;
    std::optional<size_t> n = CurrentLiveEvent();
    // Without a valid event, or with fewer titles than events, the last title stands in.
    return n && *n < titles.size() ? titles[*n] : titles.back();
}

std::string LiveEventCountdown(Engine::DateTicks span) {
    // Components truncate toward zero, as a time span's do.
    const int64_t days = span / TicksPerDay;
    const int64_t hours = (span / TicksPerHour) % 24;
    const int64_t minutes = (span / TicksPerMinute) % 60;
    const int64_t seconds = (span / Engine::DateTicksPerSecond) % 60;
    // The two largest useful units are shown: 27 hours give 1D 03H, 5 hours 7 minutes give 5H 07M,
    // and 45 seconds give 0M 45S.
    if (days >= 1)
        return Padded(days, 1) + "D " + Padded(hours, 2) + "H";
    if (hours <= 0)
        return Padded(minutes, 1) + "M " + Padded(seconds, 2) + "S";
    return Padded(hours, 1) + "H " + Padded(minutes, 2) + "M";
}

Engine::DateTicks LiveEventTimeLeft(size_t event) {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    const int64_t minutes = ab ? ab->totalMinutesToRemoveLiveEventList[event] : 0;
    // A limit of 90 minutes with a difference of 30 leaves 60 minutes. The result goes negative
    // once the difference passes the limit.
    return minutes * TicksPerMinute - Managers::DateMaster::Statics().differenceLiveEvent;
}

Engine::DateTicks LiveEventTimeToOpen(size_t event) {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    const int64_t seconds = ab ? ab->totalSecondsToOpenLiveEventList[event] : 0;
    // The extra second offsets the countdown's truncation: 10 seconds with half a second gone
    // leaves 10.5, shown as 10 and not 9.
    return (seconds + 1) * Engine::DateTicksPerSecond -
           Managers::DateMaster::Statics().differenceToOpenLiveEvent;
}

}  // namespace Rotamint::UI
