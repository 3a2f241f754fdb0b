#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace Rotamint::MiniGames {

// A pooled effect: tokens pop out around where they were claimed, spin, and fly to the token
// counter of the open tab, one every 0.1 s; the spawner goes back to the pool 3 s after the
// last. Main thread only.
class TokenSpawner final : public Engine::Component {
public:
    static constexpr float TokenGap = 0.1f;
    static constexpr float ReturnWait = 3;

    void StartCreateTokens(int32_t amount, Engine::Object* spawner);

    static void Describe(Engine::Fields<TokenSpawner>& f) {}

private:
    Engine::Routine CreateTokens(int32_t amount);
    void LaunchToken(Engine::Object* target);
};

}  // namespace Rotamint::MiniGames
