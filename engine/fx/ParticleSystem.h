#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/ui/Sprite.h"

namespace Engine {

// A particle effect, headless: what it was asked to do and whether it is playing. A system that
// does not loop stops by itself `duration` seconds (scaled time) after it was played. A system
// that plays on awake starts each time its object becomes active; deactivation stops it.
// Playing or stopping takes the particle systems below it along unless told otherwise.
// Main thread only.
class ParticleSystem : public Component {
public:
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float emissionRate = 10;  // particles per second, constant
    Color startColor = Color::White();
    Sprite texture;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool IsPlaying() const;
    int PlayCount() const { return playCount; }
    void SetEmissionRate(float rate) { emissionRate = rate; }

    static void Describe(Fields<ParticleSystem>& f);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void PlaySelf();
    bool playing = false;
    Ticks startedAt = 0;
    int playCount = 0;
};

}  // namespace Engine
