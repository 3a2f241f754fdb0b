#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Rotamint {

// The icon of a rewarded button or board object: the ticket icon while the player holds a
// ticket, the advertisement icon while a rewarded advertisement can be shown, the loading icon
// otherwise. It registers itself with ScoreManager when it starts, so spending a ticket
// switches every icon at once. Main thread only.
class LoadingReward final : public Engine::Component {
public:
    Engine::Ref<Engine::Object> ticketIcon;
    Engine::Ref<Engine::Object> adIcon;
    Engine::Ref<Engine::Object> loadingIcon;
    bool isPopUp = false;
    bool isMultiplierParent = false;

    enum class Look { Ticket, Advertisement, Loading };
    Look CurrentLook() const { return look; }

    void UpdateIconImmediately();

    static void Describe(Engine::Fields<LoadingReward>& f);

protected:
    void OnStart() override;
    void OnEnabled() override;
    void OnDisabled() override { StopAllRoutines(); }

private:
    Engine::Routine CheckEverySecond();
    void Show(Look value);

    Look look = Look::Loading;
};

}  // namespace Rotamint
