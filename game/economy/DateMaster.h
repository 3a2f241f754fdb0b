#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/WallClock.h"

namespace Rotamint::Managers {

// The wall-clock timers of the game, kept as start stamps in the preference store so that
// offers and live events run on while the application is closed: each elapsed span is
// recomputed from its stamp every second, never counted up. It also measures the time away
// (offline earnings), resets the token streak, moves the player down the local leaderboard
// and advances the live events. A scene singleton of the main scene that wakes after
// UIManager; its shared spans live for the whole launch. Main thread only.
class DateMaster final : public Engine::Component {
public:
    struct Keys {
        static constexpr std::string_view LastLoginTime = "LAST_LOGIN_TIME";
        static constexpr std::string_view LastLoginTimeLeaderboard = "LAST_LOGIN_TIME_LEADERBOARD";
        static constexpr std::string_view LastMiniGamesLoginTime = "LAST_MINI_GAMES_LOGIN_TIME";
        static constexpr std::string_view LastBundleLoginTime = "LAST_BUNDLE_LOGIN_TIME";
        static constexpr std::string_view LastBundle2LoginTime = "LAST_BUNDLE_2_LOGIN_TIME";
        static constexpr std::string_view LastLiveEventToOpenLoginTime =
            "LAST_LIVE_EVENT_TO_OPEN_LOGIN_TIME";
        static constexpr std::string_view LastLiveEventLoginTime = "LAST_LIVE_EVENT_LOGIN_TIME";
        static constexpr std::string_view OpenLevel = "openLevel";
        static constexpr std::string_view TutorialPhase = "tutorialPhase";
        static constexpr std::string_view CurrentEventLevel = "currentEventLevel";
        static constexpr std::string_view IsLiveEventResetting = "isLiveEventResetting";
        static constexpr std::string_view IsLiveEventOpened = "isLiveEventOpened";
        static constexpr std::string_view ResetLiveEventRemainedTime = "resetLiveEventRemainedTime";
        static constexpr std::string_view IsLiveEventTimeIsAlmostUpPopUpShown =
            "isLiveEventTimeIsAlmostUpPopUpShown";
        // "isLiveLevel" + N + "PlayedBefore", "isLiveEventCollectedAllMissions" + N.
        static std::string IsLiveLevelPlayedBefore(int32_t event);
        static std::string IsLiveEventCollectedAllMissions(int32_t event);
    };

    // What lives for the whole launch, across the scene reloads of map switches. Spans are in
    // date ticks between UTC instants.
    struct Shared {
        Engine::DateTicks currentDate = 0;  // UTC: the last wake, resume or away measurement
        Engine::DateTicks difference = 0;   // the time away
        Engine::DateTicks differenceBundle = 0, differenceBundle2 = 0;
        Engine::DateTicks differenceLiveEvent = 0, differenceToOpenLiveEvent = 0;
        bool isLiveEventTimeClosePopUpShown = false;
    };

    static DateMaster* Instance();
    static Shared& Statics();

    // ---- Stamps ---------------------------------------------------------------------------
    // A UTC instant in the saved form: the packed local date-time (ticks in bits 0-61, kind
    // local in 62-63) as signed decimal text.
    static std::string Stamp(Engine::DateTicks utc);
    static std::string StampNow();
    // The UTC instant of a saved stamp; none for text that is not one.
    static std::optional<Engine::DateTicks> ParseStamp(std::string_view text);
    static Engine::DateTicks Now();

    // Spans read as the timers read them.
    static double TotalSeconds(Engine::DateTicks span);
    static double TotalMinutes(Engine::DateTicks span);
    static int64_t Days(Engine::DateTicks span);  // whole days, toward zero

    // Each writes the given stamp text under its key; the getters give the saved text or "".
    // SetLastLoginTime also takes now as currentDate and measures the time away from the stamp.
    static void SetLastLoginTime(const std::string& stamp);
    static void SetLastLoginTimeLeaderboard(const std::string& stamp);
    static void SetLastLoginTimeMiniGames(const std::string& stamp);
    static void SetLastLoginTimeBundle(const std::string& stamp);
    static void SetLastLoginTimeBundle2(const std::string& stamp);
    static void SetLastLoginTimeLiveEvent(const std::string& stamp);
    static void SetLastLoginTimeLiveEventToOpen(const std::string& stamp);
    static std::string GetLastLoginTime();
    static std::string GetLastLoginTimeLeaderboard();
    static std::string GetLastLoginTimeMiniGames();
    static std::string GetLastLoginTimeBundle();
    static std::string GetLastLoginTimeBundle2();
    static std::string GetLastLoginTimeLiveEvent();
    static std::string GetLastLoginTimeLiveEventToOpen();

    // The time away, measured now (a first measurement stamps "LAST_LOGIN_TIME" with now).
    static Engine::DateTicks GetDifference();

    // ---- Timers ---------------------------------------------------------------------------
    // Each stamps its start when absent, measures the span and either marks the time up or
    // checks again every second while the scene lives (one check loop per timer).
    void StartBundleTimer();
    void StartBundle2Timer();
    void StartLiveEventTimerToOpen();
    void StartLiveEventTimer();
    // Moves to the next live event not yet played and starts the pause before it.
    void EventTimeUp();

    // ---- State ----------------------------------------------------------------------------
    Engine::DateTicks oldBundleDate = 0, oldBundle2Date = 0, oldLiveEventDate = 0,
                      oldLiveEventToOpenDate = 0;
    Engine::DateTicks differenceMiniGames = 0;
    bool isBundleShown = false, isBundle2Shown = false;
    bool isBundleTimeIsUp = false, isBundle2TimeIsUp = false;
    bool isLiveEventToOpened = false;
    bool isLiveEventTimeUp = false;
    float updateBundleDifferenceWaitTime = 1.0f;

    static void Describe(Engine::Fields<DateMaster>& f);

protected:
    void OnWake() override;
    void OnStart() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

private:
    enum class Timer { Bundle, Bundle2, LiveEventToOpen, LiveEvent };

    void StartTimer(Timer timer);
    Engine::Routine TimerLoop(Timer timer, uint32_t generation);
    // True (and the time-up taken) when the timer's span reached its limit.
    bool CheckTimer(Timer timer, bool atStart);
    bool LiveEventLimitReached(Timer timer) const;
    void LiveEventEnd();
    void ShowAlmostOverPopUpWhenDue();
    // The current live event's index when one is left (an index into the per-event lists).
    std::optional<size_t> CurrentEvent() const;
    // The stamp under `key` as an instant; an absent or unreadable stamp is written with now.
    Engine::DateTicks StampedOrNow(std::string_view key);

    Engine::RoutineHandle loops[4];
    uint32_t loopGenerations[4] = {};
    int loopInCheck = -1;  // the timer whose loop is taking its time-up now
};

}  // namespace Rotamint::Managers
