#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

namespace TestSupport {

// Records every lifecycle callback it receives as "label:Callback" in a journal shared by all
// probes, so a test can check the order across objects. Registered as "Probe" for data files.
class Probe : public Engine::Component {
public:
    std::string label;
    bool recordFrames = false;  // also record Update / LateUpdate / PhysicsStep
    bool destroySelfOnWake = false;

    static std::vector<std::string>& Journal();
    static void Clear() { Journal().clear(); }
    static void Describe(Engine::Fields<Probe>& f);

protected:
    void OnWake() override;
    void OnEnabled() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void OnUpdate() override {
        if (recordFrames)
            Note("Update");
    }
    void OnLateUpdate() override {
        if (recordFrames)
            Note("LateUpdate");
    }
    void OnPhysicsStep() override {
        if (recordFrames)
            Note("PhysicsStep");
    }
    void OnDisabled() override { Note("Disable"); }
    void OnDestroyed() override { Note("Destroy"); }
    void OnAppPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnAppQuit() override { Note("Quit"); }

    void Note(const char* what) { Journal().push_back(label + ":" + what); }
};

}  // namespace TestSupport
