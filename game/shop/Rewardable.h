#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace VantorGames::Advertisements {
enum class VTRewardedAdResult;
}

namespace Rotamint {
class LoadingReward;
}

namespace Rotamint::Abstracts {

// The base of every button, popup and board object that grants something for a rewarded ad or
// a ticket. A tap sends "rw_tapped"; with a ticket the ticket pays at once (a floating label
// shows it), otherwise a rewarded ad is asked for and only a finished one grants. Subclasses
// supply the tap and the outcome; the protected steps below are the road they share.
// Main thread only.
class Rewardable : public Engine::Component {
public:
    using VTRewardedAdResult = VantorGames::Advertisements::VTRewardedAdResult;

    static constexpr std::string_view TappedEvent = "rw_tapped";
    static constexpr std::string_view CompletedEvent = "rw_completed";
    static constexpr std::string_view SkippedEvent = "rw_skipped";
    static constexpr std::string_view FailedEvent = "rw_failed";
    static constexpr std::string_view TicketLabelTag = "ticketUsed";
    static constexpr std::string_view TicketLabelInGameTag = "ticketUsedInGame";
    static constexpr float TicketGrantDelay = 0.5f;
    static constexpr std::string_view LogTag = "Rewardable";

    // How a held ticket pays on a screen button: the grant 0.5 s later (the button ignores
    // presses meanwhile), or within the tap.
    enum class TicketVariant { Delayed, Immediate };

    // The player asked for the reward.
    virtual void OnRewardedButtonTapped() = 0;

protected:
    // The outcome of the rewarded ad this object asked for.
    virtual void OnRewardedComplete(VTRewardedAdResult result) = 0;

    // One event of the road: `level` (0, or the object's index), "source" and "current_map".
    static void SendRoadEvent(std::string_view event, int32_t level, std::string_view source);
    // Whether the player holds a ticket to pay with.
    static bool HasTicket();
    // Asks for a rewarded ad whose outcome comes back to this object's OnRewardedComplete
    // (never once the object is gone); false when none can be shown now.
    bool AskForAdvertisement(std::string_view source);
    // The whole tap of a screen button: the event, then the ticket in `variant` or the ad.
    // `isClicked` (may be null) is the button's own flag, set while a delayed grant is pending.
    void TapRoad(std::string_view source, TicketVariant variant, LoadingReward* rewardedIcon,
                 bool* isClicked, std::function<void()> grant, int32_t level = 0);
    // The outcome: "rw_completed" and the grant for a finished ad, "rw_skipped" / "rw_failed"
    // and nothing else otherwise.
    static void OutcomeRoad(VTRewardedAdResult result, std::string_view source,
                            const std::function<void()>& grant, int32_t level = 0);
    // The floating labels of a ticket spend: on the screen, over the button's icon, or on the
    // board at a world position.
    static void ShowTicketLabel(LoadingReward* rewardedIcon);
    static void ShowTicketLabelInGame(Engine::Vector3 position);

private:
    Engine::Routine GrantAfterTicket(bool* isClicked, std::function<void()> grant);
};

}  // namespace Rotamint::Abstracts
