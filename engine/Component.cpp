/*
 * Passes a component's requests for routines, preferences and time on to the current Runtime, and
 * tells it when the enabled flag of an attached component or its stay bit changes.
 */
#include "engine/Component.h"

#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace Engine {

Component::~Component() = default;

void Component::OnContactStay(const Contact&) {
    // Reaching this base handler turns HearsContactStay false, even when an override called it.
    overrides &= static_cast<uint8_t>(~StayBit);
    if (Runtime* runtime = Runtime::Current())
        runtime->HooksChanged();
}

void Component::SetEnabled(bool value) {
    if (enabled == value)
        return;
    enabled = value;
    // Without an owner only the flag changes.
    if (owner)
        GetRuntime().ComponentEnabledChanged(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetRuntime().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (handle)
        GetRuntime().StopRoutine(*this, handle);
}

void Component::StopAllRoutines() {
    GetRuntime().StopAllRoutines(*this);
}

std::string_view Component::TypeName() const {
    // typeid on the object gives its most derived type, not Component.
    const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(typeid(*this)));
    return info ? std::string_view(info->name) : std::string_view();
}

Runtime& Component::GetRuntime() const {
    return Runtime::Get();
}
PreferenceStore& Component::Prefs() const {
    return Runtime::Get().Prefs();
}
const Time& Component::GetTime() const {
    return Runtime::Get().GetTime();
}

}  // namespace Engine
