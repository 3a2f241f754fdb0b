/*
 * Measures the real time that passes while the game is closed, paused or running, and drives four
 * offer and event countdowns from it. Start times are kept as text stamps in the preference store;
 * a span is the clock's time minus a stamp, and most spans live in run-context statics. Waking
 * resumes timers that already have a stamp, while start, pause and quit look after the login
 * stamps. Each timer is checked at once and then by a coroutine until it reaches its limit from
 * ABManager. The end of a live event moves the event level on and resets the preferences for the
 * next one.
 */
#include "game/economy/DateMaster.h"

#include <cmath>
#include <limits>

#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "game/boot/ABManager.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint::Managers {
namespace {

constexpr std::string_view Tag = "DateMaster";
using K = DateMaster::Keys;

// Bits 62 and 63 of a packed date-time hold its kind; 2 (bit 63 alone) is local time.
constexpr uint64_t KindMask = uint64_t{3} << 62;
constexpr uint64_t KindLocal = uint64_t{2} << 62;
constexpr int32_t TutorialFinished = 6;  // steps above this one: the tutorial is over

Engine::PreferenceStore& Store() {
    return Engine::Runtime::Get().Prefs();
}

UI::UIManager* Hud() {
    return UI::UIManager::Instance();
}

void Write(std::string_view key, const std::string& stamp) {
    Store().SetString(key, stamp);
}

// A missing key reads as an empty string, which the callers take as "never stamped".
std::string Read(std::string_view key) {
    return Store().GetString(key, "");
}

// The span from a saved stamp to `now`; an unreadable stamp counts as now and is reported.
Engine::DateTicks SpanSince(std::string_view key, const std::string& stamp, Engine::DateTicks now) {
    // The span is not clamped: a clock set back behind the stamp gives a negative one.
    if (auto at = DateMaster::ParseStamp(stamp))
        return now - *at;
    KestruneSDK::KestruneLog::LogError(Tag, "saved \"" + std::string(key) + "\" (\"" + stamp +
                                                "\") is not a date; no time passed");
    return 0;
}

}  // namespace

// Event 3 gives "isLiveLevel3PlayedBefore". Saved flags are found by this exact spelling, so
// changing it loses them.
std::string DateMaster::Keys::IsLiveLevelPlayedBefore(int32_t event) {
    return "isLiveLevel" + std::to_string(event) + "PlayedBefore";
}

std::string DateMaster::Keys::IsLiveEventCollectedAllMissions(int32_t event) {
    return "isLiveEventCollectedAllMissions" + std::to_string(event);
}

// Looks the instance up without creating one, so the result may be null.
DateMaster* DateMaster::Instance() {
    return Engine::InstanceOf<DateMaster>().Get();
}

DateMaster::Shared& DateMaster::Statics() {
    return Engine::Runtime::Get().Statics<Shared>();
}

// ---- Stamps ----------------------------------------------------------------------------------

std::string DateMaster::Stamp(Engine::DateTicks utc) {
    // The ticks keep bits 0 to 61 and the kind goes above them, which makes the saved number
    // negative: 5 ticks become -9223372036854775803, and ParseStamp masks the kind off to get 5
    // back.
    uint64_t packed = (static_cast<uint64_t>(utc) & ~KindMask) | KindLocal;
    return NumberText::FormatInt64(static_cast<int64_t>(packed));
}

std::string DateMaster::StampNow() {
    return Stamp(Now());
}

std::optional<Engine::DateTicks> DateMaster::ParseStamp(std::string_view text) {
    std::optional<int64_t> packed = NumberText::ParseInt64(text);
    if (!packed)
        return std::nullopt;
    // The instant is kept in UTC whatever the kind, so a stamp survives a change of zone.
    return static_cast<Engine::DateTicks>(static_cast<uint64_t>(*packed) & ~KindMask);
}

Engine::DateTicks DateMaster::Now() {
    return Engine::Runtime::Get().Clock().UtcNow();
}

double DateMaster::TotalSeconds(Engine::DateTicks span) {
    // Both sides are turned into doubles before dividing, so fractions survive: a second and a
    // half gives 1.5.
    return static_cast<double>(span) / static_cast<double>(Engine::DateTicksPerSecond);
}

double DateMaster::TotalMinutes(Engine::DateTicks span) {
    return static_cast<double>(span) / static_cast<double>(60 * Engine::DateTicksPerSecond);
}

int64_t DateMaster::Days(Engine::DateTicks span) {
    // Whole days only, since integer division drops the rest: 47 hours give 1, 48 hours give 2.
    return span / (86400 * Engine::DateTicksPerSecond);
}

void DateMaster::SetLastLoginTime(const std::string& stamp) {
    Write(K::LastLoginTime, stamp);
    // The shared date and span are refreshed along with the stamp, so a stamp of the present
    // moment brings the difference back to about zero.
    Shared& shared = Statics();
    shared.currentDate = Now();
    shared.difference = SpanSince(K::LastLoginTime, stamp, shared.currentDate);
}

// Unlike SetLastLoginTime, this setter and those below store just the text; no span changes until
// the stamp is read back.
void DateMaster::SetLastLoginTimeLeaderboard(const std::string& stamp) {
    Write(K::LastLoginTimeLeaderboard, stamp);
}
void DateMaster::SetLastLoginTimeMiniGames(const std::string& stamp) {
    Write(K::LastMiniGamesLoginTime, stamp);
}
void DateMaster::SetLastLoginTimeBundle(const std::string& stamp) {
    Write(K::LastBundleLoginTime, stamp);
}
void DateMaster::SetLastLoginTimeBundle2(const std::string& stamp) {
    Write(K::LastBundle2LoginTime, stamp);
}
void DateMaster::SetLastLoginTimeLiveEvent(const std::string& stamp) {
    Write(K::LastLiveEventLoginTime, stamp);
}
void DateMaster::SetLastLoginTimeLiveEventToOpen(const std::string& stamp) {
    Write(K::LastLiveEventToOpenLoginTime, stamp);
}

std::string DateMaster::GetLastLoginTime() {
    return Read(K::LastLoginTime);
}
std::string DateMaster::GetLastLoginTimeLeaderboard() {
    return Read(K::LastLoginTimeLeaderboard);
}
std::string DateMaster::GetLastLoginTimeMiniGames() {
    return Read(K::LastMiniGamesLoginTime);
}
std::string DateMaster::GetLastLoginTimeBundle() {
    return Read(K::LastBundleLoginTime);
}
std::string DateMaster::GetLastLoginTimeBundle2() {
    return Read(K::LastBundle2LoginTime);
}
std::string DateMaster::GetLastLoginTimeLiveEvent() {
    return Read(K::LastLiveEventLoginTime);
}
std::string DateMaster::GetLastLoginTimeLiveEventToOpen() {
    return Read(K::LastLiveEventToOpenLoginTime);
}

// Measures the time since the login stamp at the moment of the call. Without a stamp it saves one
// for now, so that call returns zero and later ones count from there.
Engine::DateTicks DateMaster::GetDifference() {
    Shared& shared = Statics();
    shared.currentDate = Now();
    std::string stamp = GetLastLoginTime();
    if (stamp.empty()) {
        stamp = Stamp(shared.currentDate);
        Write(K::LastLoginTime, stamp);
    }
    shared.difference = SpanSince(K::LastLoginTime, stamp, shared.currentDate);
    return shared.difference;
}

// Gives a timer its start. A readable stamp is kept, so a restart or relaunch does not lengthen
// the countdown; a missing one is written here, and that is what begins it.
Engine::DateTicks DateMaster::StampedOrNow(std::string_view key) {
    Engine::DateTicks now = Now();
    std::string stamp = Read(key);
    if (!stamp.empty()) {
        if (auto at = ParseStamp(stamp))
            return *at;
        // Nothing can be recovered from it; the timer starts again from now.
        KestruneSDK::KestruneLog::LogError(
            Tag, "saved \"" + std::string(key) + "\" (\"" + stamp + "\") is not a date; restarted");
    }
    Write(key, Stamp(now));
    return now;
}

// ---- Life cycle ------------------------------------------------------------------------------

void DateMaster::OnWake() {
    Engine::Ref<DateMaster>& instance = Engine::InstanceOf<DateMaster>();
    // A second copy removes its whole object before it has touched the shared state or started a
    // timer.
    if (instance && instance.Get() != this) {
        Engine::Destroy(GetObject());
        return;
    }
    instance = this;
    // OnStart measures its spans against this moment, unless SetLastLoginTime refreshes it in
    // between.
    Statics().currentDate = Now();

    const ABManager* ab = ABManager::Instance();
    if (!ab)
        return;
    // Only a timer with a saved stamp is resumed. Starting one without would write the stamp, and
    // so begin the countdown merely by waking.
    if (ab->isBundleOfferOn && !GetLastLoginTimeBundle().empty())
        StartBundleTimer();
    if (ab->isBundleOffer2On && !GetLastLoginTimeBundle2().empty())
        StartBundle2Timer();
    if (!ab->isLiveEventOn)
        return;
    if (!GetLastLoginTimeLiveEvent().empty())
        StartLiveEventTimer();
    if (!GetLastLoginTimeLiveEventToOpen().empty())
        StartLiveEventTimerToOpen();
    // Comes last because it reads isLiveEventToOpened, isLiveEventTimeUp and differenceLiveEvent,
    // which the two timer starts above may just have set.
    ShowAlmostOverPopUpWhenDue();
}

void DateMaster::ShowAlmostOverPopUpWhenDue() {
    const ABManager* ab = ABManager::Instance();
    std::optional<size_t> event = CurrentEvent();
    if (!ab || !event)
        return;
    Engine::PreferenceStore& prefs = Prefs();
    Shared& shared = Statics();
    const int32_t level = static_cast<int32_t>(*event);
    // A missing OpenLevel reads as 1, so only a saved 0 stops here. The event must also be past
    // its opening countdown and not yet over.
    if (prefs.GetInt(K::OpenLevel, 1) == 0 || !isLiveEventToOpened || isLiveEventTimeUp)
        return;
    if (prefs.GetInt(K::IsLiveEventOpened, 0) != 1 ||
        prefs.GetInt(K::IsLiveEventCollectedAllMissions(level), 0) != 0) {
        return;
    }
    // The shared flag covers this run and the saved one covers later runs too; either is enough to
    // keep the pop-up from showing again.
    if (shared.isLiveEventTimeClosePopUpShown ||
        prefs.GetInt(K::IsLiveEventTimeIsAlmostUpPopUpShown, 0) != 0) {
        return;
    }
    const Engine::DateTicks length =
        int64_t{ab->totalMinutesToRemoveLiveEventList[*event]} * 60 * Engine::DateTicksPerSecond;
    // Days drops the fraction, so the pop-up is due while less than two full days remain: 47 hours
    // left count as 1 and pass, 48 hours count as 2 and return.
    if (Days(length - shared.differenceLiveEvent) > 1)
        return;
    UI::UIManager* ui = Hud();
    if (!ui)
        return;
    // Both marks are set once the HUD is known to exist; a wake that finds none leaves the pop-up
    // due for a later one.
    shared.isLiveEventTimeClosePopUpShown = true;
    prefs.SetInt(K::IsLiveEventTimeIsAlmostUpPopUpShown, 1);
    ui->ChangeActivitiyOfLiveEventAlmostFinishingPopUp();
}

void DateMaster::OnStart() {
    if (Instance() != this)
        return;
    Shared& shared = Statics();
    const ABManager* ab = ABManager::Instance();

    if (ab && ab->isMiniGameOn && Hud()) {
        std::string stamp = GetLastLoginTimeMiniGames();
        if (stamp.empty()) {
            SetLastLoginTimeMiniGames(StampNow());
        } else {
            differenceMiniGames = SpanSince(K::LastMiniGamesLoginTime, stamp, shared.currentDate);
            // Reaching the limit exactly resets the streak, while the rank check below needs the
            // span to go past its limit.
            if (TotalMinutes(differenceMiniGames) >= ab->totalMinutesToResetDailyTokenStreak) {
                if (ScoreManager* score = ScoreManager::Instance())
                    score->ResetTokenStreak();
            }
        }
    }

    // On a first launch there are no stamps yet; writing them here gives the spans below a
    // starting point of about now.
    if (GetLastLoginTime().empty())
        SetLastLoginTime(StampNow());
    if (GetLastLoginTimeLeaderboard().empty())
        SetLastLoginTimeLeaderboard(StampNow());

    // The stamp moves only with a move-down, so the span grows over pauses and reloads until
    // a start passes the limit.
    Engine::DateTicks span =
        SpanSince(K::LastLoginTimeLeaderboard, GetLastLoginTimeLeaderboard(), shared.currentDate);
    // With a limit of 1440 minutes, a span of exactly 1440 changes nothing and 1441 goes on to the
    // downgrade. ScoreManager gets the whole span, and then the stamp is moved so that the count
    // starts over.
    if (ab && TotalMinutes(span) > ab->totalMinutesToDowngradePlayerRank) {
        if (ScoreManager* score = ScoreManager::Instance())
            score->DowngradePlayer(span);
        SetLastLoginTimeLeaderboard(StampNow());
    }

    // The login stamp itself stays put, so GetDifference keeps counting from it until
    // SetLastLoginTime moves it.
    shared.difference = SpanSince(K::LastLoginTime, GetLastLoginTime(), shared.currentDate);
}

// Going into a pause stamps the login time; coming back measures the time away from that stamp,
// which must be done before the offline-earnings pop-up is started.
void DateMaster::OnAppPause(bool paused) {
    if (Instance() != this)
        return;
    if (paused) {
        SetLastLoginTime(StampNow());
        return;
    }
    Shared& shared = Statics();
    shared.currentDate = Now();
    std::string stamp = GetLastLoginTime();
    if (stamp.empty())
        return;
    shared.difference = SpanSince(K::LastLoginTime, stamp, shared.currentDate);
    UI::UIManager* ui = Hud();
    // A missing phase reads as 0. Phase 6 still counts as tutorial and shows nothing; 7 is the
    // first that gets the pop-up.
    if (ui && Prefs().GetInt(K::TutorialPhase, 0) > TutorialFinished)
        ui->StartOfflineEarningPopUp();
}

void DateMaster::OnAppQuit() {
    if (Instance() != this)
        return;
    SetLastLoginTime(StampNow());
    // Quitting moves the leaderboard stamp too, which a pause does not, so after a quit the rank
    // span counts from here.
    SetLastLoginTimeLeaderboard(StampNow());
}

// ---- Timers ----------------------------------------------------------------------------------

std::optional<size_t> DateMaster::CurrentEvent() const {
    const BackupManager* backup = BackupManager::Instance();
    const ABManager* ab = ABManager::Instance();
    if (!backup || !ab || backup->currentEventLevel < 0)
        return std::nullopt;
    size_t level = static_cast<size_t>(backup->currentEventLevel);
    // With three templates, levels 0 to 2 pass. Level 3, which EventTimeUp reaches after the last
    // event, gives no value.
    if (level >= backup->events.size())
        return std::nullopt;
    // Lists shorter than the templates hold no value for this event: treated as none left.
    if (level >= ab->totalSecondsToOpenLiveEventList.size() ||
        level >= ab->totalMinutesToRemoveLiveEventList.size() ||
        level >= ab->totalSecondsToShowLiveEventList.size()) {
        return std::nullopt;
    }
    return level;
}

void DateMaster::StartBundleTimer() {
    StartTimer(Timer::Bundle);
}
void DateMaster::StartBundle2Timer() {
    StartTimer(Timer::Bundle2);
}
void DateMaster::StartLiveEventTimerToOpen() {
    StartTimer(Timer::LiveEventToOpen);
}
void DateMaster::StartLiveEventTimer() {
    StartTimer(Timer::LiveEvent);
}

// Loads or writes the start stamp, computes the span, then replaces the timer's check loop. The
// span has to be stored first, because CheckTimer reads it from the shared state.
void DateMaster::StartTimer(Timer timer) {
    Shared& shared = Statics();
    // Taken before StampedOrNow reads the clock again, so a timer stamped for the first time
    // begins with a span of zero or slightly less.
    const Engine::DateTicks now = Now();
    switch (timer) {
        case Timer::Bundle:
            isBundleShown = true;
            oldBundleDate = StampedOrNow(K::LastBundleLoginTime);
            shared.differenceBundle = now - oldBundleDate;
            break;
        case Timer::Bundle2:
            isBundle2Shown = true;
            oldBundle2Date = StampedOrNow(K::LastBundle2LoginTime);
            shared.differenceBundle2 = now - oldBundle2Date;
            break;
        case Timer::LiveEventToOpen:
            oldLiveEventToOpenDate = StampedOrNow(K::LastLiveEventToOpenLoginTime);
            shared.differenceToOpenLiveEvent = now - oldLiveEventToOpenDate;
            break;
        case Timer::LiveEvent:
            oldLiveEventDate = StampedOrNow(K::LastLiveEventLoginTime);
            shared.differenceLiveEvent = now - oldLiveEventDate;
            break;
    }

    // One check loop per timer: a restart replaces the running one (which may be the caller,
    // when a time-up starts its own timer again; it then ends on its own).
    const size_t index = static_cast<size_t>(timer);
    // Loops carry the number they were started with: one holding 1 ends after its wait or its
    // check once this has become 2.
    const uint32_t generation = ++loopGenerations[index];
    if (loopInCheck != static_cast<int>(index))
        StopRoutine(loops[index]);
    loops[index] = {};
    // The first check runs at once, so a timer that ran out while the game was closed is finished
    // here and needs no loop. An inactive object gets no loop either.
    if (!CheckTimer(timer, true) && GetObject().ActiveInHierarchy())
        loops[index] = StartRoutine(TimerLoop(timer, generation));

    if (UI::UIManager* ui = Hud()) {
        if (timer == Timer::Bundle)
            ui->ChangeVisibilityOfBundleOnStore(true);
        else if (timer == Timer::Bundle2)
            ui->ChangeVisibilityOfBundle2OnStore(true);
    }
}

// Waits, refreshes the span from the timer's start date and checks it, until the timer is done or
// a newer loop has taken over. The parameters are passed by value, so they live in the coroutine
// frame across the waits.
Engine::Routine DateMaster::TimerLoop(Timer timer, uint32_t generation) {
    const size_t index = static_cast<size_t>(timer);
    for (;;) {
        co_await Engine::WaitSeconds(updateBundleDifferenceWaitTime);
        // A restart during the wait makes this loop stale; it leaves before writing the span,
        // which now belongs to the newer loop.
        if (loopGenerations[index] != generation)
            co_return;
        Shared& shared = Statics();
        const Engine::DateTicks now = Now();
        switch (timer) {
            case Timer::Bundle:
                shared.differenceBundle = now - oldBundleDate;
                break;
            case Timer::Bundle2:
                shared.differenceBundle2 = now - oldBundle2Date;
                break;
            case Timer::LiveEventToOpen:
                shared.differenceToOpenLiveEvent = now - oldLiveEventToOpenDate;
                break;
            case Timer::LiveEvent:
                shared.differenceLiveEvent = now - oldLiveEventDate;
                break;
        }
        // Tells StartTimer that a call for this timer comes from inside its own loop, which must
        // then not be stopped. One variable serves all four timers, as there is no wait between
        // setting it and going back to -1.
        loopInCheck = static_cast<int>(index);
        const bool done = CheckTimer(timer, false);
        loopInCheck = -1;
        // Both tests are needed: the result speaks for the check just made, while the generation
        // shows whether that check started the timer anew.
        if (done || loopGenerations[index] != generation)
            co_return;
    }
}

// CurrentEvent must hold a value, as it is dereferenced here without a test; CheckTimer makes sure
// of that first. A value also means that ABManager exists.
bool DateMaster::LiveEventLimitReached(Timer timer) const {
    const ABManager* ab = ABManager::Instance();
    const size_t event = *CurrentEvent();
    const Shared& shared = Statics();
    // The limits differ in unit: seconds until the event opens, minutes until it is removed.
    if (timer == Timer::LiveEventToOpen)
        return TotalSeconds(shared.differenceToOpenLiveEvent) >=
               ab->totalSecondsToOpenLiveEventList[event];
    return TotalMinutes(shared.differenceLiveEvent) >= ab->totalMinutesToRemoveLiveEventList[event];
}

// Returns true when the timer needs no more checks, either because its limit is reached or because
// there is nothing to measure against. False keeps the loop running.
bool DateMaster::CheckTimer(Timer timer, bool atStart) {
    const ABManager* ab = ABManager::Instance();
    const Shared& shared = Statics();
    if (!ab)
        return true;
    switch (timer) {
        case Timer::Bundle:
            // The limit itself counts as up: for 60 minutes, a span of 59.9 goes on and 60 ends
            // the offer.
            if (TotalMinutes(shared.differenceBundle) < ab->totalMinutesToRemoveBundleOffer)
                return false;
            isBundleTimeIsUp = true;
            // At start the store's readiness starts the second bundle itself.
            if (!atStart) {
                if (UI::UIManager* ui = Hud())
                    ui->Bundle2Start();
            }
            return true;
        case Timer::Bundle2:
            if (TotalMinutes(shared.differenceBundle2) < ab->totalMinutesToRemoveBundleOffer2)
                return false;
            isBundle2TimeIsUp = true;
            return true;
        case Timer::LiveEventToOpen:
        case Timer::LiveEvent:
            // With no event left the flags are set directly. LiveEventEnd is not called, so the
            // level does not move on again.
            if (!CurrentEvent()) {
                Prefs().SetInt(K::IsLiveEventResetting, 1);
                isLiveEventTimeUp = true;
                return true;
            }
            if (!LiveEventLimitReached(timer))
                return false;
            if (timer == Timer::LiveEventToOpen)
                isLiveEventToOpened = true;
            else
                LiveEventEnd();
            return true;
    }
    return true;
}

void DateMaster::LiveEventEnd() {
    isLiveEventTimeUp = true;
    // Runs before the managers are tested, so the level and the saved flags move on even when
    // there is no HUD to show it.
    EventTimeUp();
    const ScoreManager* score = ScoreManager::Instance();
    UI::UIManager* ui = Hud();
    if (!score || !ui)
        return;
    if (score->isInEvent)
        ui->OpenLiveEventMenu();
    else
        ui->StartResettingLiveEvent();
}

void DateMaster::EventTimeUp() {
    BackupManager* backup = BackupManager::Instance();
    const ABManager* ab = ABManager::Instance();
    if (!backup || !ab)
        return;
    Engine::PreferenceStore& prefs = Prefs();
    const int32_t templates = static_cast<int32_t>(backup->events.size());
    // A level equal to the number of templates means that every event is behind the player, and it
    // is not raised further.
    if (backup->currentEventLevel < templates) {
        // A reference, so each step changes BackupManager itself and CurrentEvent below sees the
        // new level.
        int32_t& level = backup->currentEventLevel;
        level += 1;
        // Events already played (returned through the home map) are skipped.
        for (;;) {
            // Saved on each turn, so the stored level is the one the loop stops at. If event 1
            // ends and event 2 was already played, 2 is written first and then 3.
            prefs.SetInt(K::CurrentEventLevel, level);
            // A missing flag reads as 0 and ends the skipping, possibly past the last template.
            // The test for the largest value stops the loop before the increment could overflow.
            if (prefs.GetInt(K::IsLiveLevelPlayedBefore(level), 0) != 1 ||
                level == std::numeric_limits<int32_t>::max()) {
                break;
            }
            level += 1;
        }
        // Removing both stamps lets the next event's timers begin afresh, because StampedOrNow
        // then finds none and writes the current time. Left in place, they would carry the old
        // event's elapsed time over.
        if (std::optional<size_t> next = CurrentEvent()) {
            prefs.SetInt(K::ResetLiveEventRemainedTime, ab->totalSecondsToShowLiveEventList[*next]);
            prefs.DeleteKey(K::LastLiveEventLoginTime);
            prefs.DeleteKey(K::LastLiveEventToOpenLoginTime);
        }
        // Set whether or not another event follows, so the reset is also recorded after the last
        // one.
        prefs.SetInt(K::IsLiveEventResetting, 1);
        prefs.SetInt(K::IsLiveEventOpened, 0);
    }
    // The HUD's live-event button shows the next countdown (unless the home menu holds it).
    if (!ab->isMoveButtonsToHomeMenuOn) {
        if (UI::UIManager* ui = Hud())
            UI::CallWidget(ui->liveEventButtonSc, "StartUpdating");
    }
}

void DateMaster::Describe(Engine::Fields<DateMaster>& f) {
    // The wait between two checks of a loop, in seconds. The timers' start dates are not listed;
    // they come back from the saved stamps.
    f("updateBundleDifferenceWaitTime", &DateMaster::updateBundleDifferenceWaitTime);
}

ENGINE_REGISTER_COMPONENT(DateMaster, "DateMaster");

}  // namespace Rotamint::Managers
