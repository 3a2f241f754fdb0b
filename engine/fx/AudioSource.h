#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Record.h"
#include "engine/Time.h"

namespace Engine {

// A sound, authored as a record: headless it has only its length in seconds.
class AudioClip : public Record {
public:
    float length = 0;

    static void Describe(Fields<AudioClip>& f);
};

// Plays clips, headless: a source is playing from Play until its clip's length has passed in
// real time (sound ignores the time scale), or until stopped; a looping source plays until
// stopped. One-shots overlap and do not change what the source reports. Main thread only.
class AudioSource : public Component {
public:
    AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClip* oneShot);
    bool IsPlaying() const;
    // Seconds into the clip (0 when not playing).
    float PlaybackTime() const;
    int PlayCount() const { return playCount; }
    int OneShotCount() const { return oneShotCount; }

    static void Describe(Fields<AudioSource>& f);

protected:
    void OnEnabled() override;
    void OnDisabled() override { playing = false; }

private:
    bool playing = false;
    Ticks startedAt = 0;
    int playCount = 0;
    int oneShotCount = 0;
};

}  // namespace Engine
