#pragma once
#include <string_view>

#include "engine/Ref.h"

namespace Engine {
class Object;
}

namespace Rotamint::UI {

// Small steps the screens repeat on objects that scene data may leave unset. Main thread only.

// Shows or hides the object; nothing when it is not set.
void SetActive(const Engine::Ref<Engine::Object>& object, bool value);
bool ActiveSelf(const Engine::Ref<Engine::Object>& object);
bool ActiveInHierarchy(const Engine::Ref<Engine::Object>& object);
// Calls the operation on every component of the object that registered it under that name;
// silent when none has (the widget may not be placed in this layout).
void CallWidget(const Engine::Ref<Engine::Object>& object, std::string_view operation);
// Raises the map manager's menu flag, and hands its release to the map manager.
void RaiseMenuFlag();
void ReleaseMenuFlag();

}  // namespace Rotamint::UI
