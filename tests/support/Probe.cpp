/*
 * Keeps the journal shared by the probes, lists the fields that data can set, and handles waking,
 * where a probe may destroy its own object.
 */
#include "tests/support/Probe.h"

#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace TestSupport {

std::vector<std::string>& Probe::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Probe::Describe(Engine::Fields<Probe>& f) {
    f("label", &Probe::label)("recordFrames", &Probe::recordFrames)("destroySelfOnWake",
                                                                    &Probe::destroySelfOnWake);
}

void Probe::OnWake() {
    Note("Wake");
    // Wake is noted first, so it stands in the journal before anything the destruction adds.
    if (destroySelfOnWake)
        Engine::Destroy(GetObject());
}

ENGINE_REGISTER_COMPONENT(Probe, "Probe");

}  // namespace TestSupport
