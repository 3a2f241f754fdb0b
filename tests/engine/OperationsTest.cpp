/*
 * Checks operations that are called by name on an object's components, and bound events that make
 * such calls from a list before they run their subscribed listeners. A call finds the method
 * through the component's type and the registered name. The methods write their names to the list
 * behind Calls(), which shows what ran and in which order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Door : public Engine::Component {
public:
    void Open() { Calls().push_back("Door.Open"); }
    void Slam() { Calls().push_back("Door.Slam"); }
    void Break() { throw std::runtime_error("hinge"); }
};

class HeavyDoor final : public Door {
public:
    // Open is not virtual, so this hides Door's rather than overriding it; HeavyDoor needs its own
    // registration for its version to run by name.
    void Open() { Calls().push_back("HeavyDoor.Open"); }
};

class Bell final : public Engine::Component {
public:
    void Open() { Calls().push_back("Bell.Open"); }
};

ENGINE_REGISTER_OPERATION(Door, "Open", &Door::Open);
ENGINE_REGISTER_OPERATION(Door, "Slam", &Door::Slam);
ENGINE_REGISTER_OPERATION(Door, "Break", &Door::Break);
ENGINE_REGISTER_OPERATION(HeavyDoor, "Open", &HeavyDoor::Open);
ENGINE_REGISTER_OPERATION(Bell, "Open", &Bell::Open);

}  // namespace

TEST(Operations, CallByNameReachesEveryComponentThatHasIt) {
    Engine::Runtime rt;
    Engine::Object& object = rt.CreateObject("Gate");
    object.AddComponent<HeavyDoor>();
    object.AddComponent<Bell>();
    Calls().clear();

    // A type's own registration wins over its base's; a base's serves what the type lacks.
    EXPECT_EQ(Engine::Operations::Call(object, "Open"), 2);
    // The result counts the components reached: HeavyDoor gets Slam from Door's registration, Bell
    // has none, so it is 1.
    EXPECT_EQ(Engine::Operations::Call(object, "Slam"), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"HeavyDoor.Open", "Bell.Open", "Door.Slam"}));

    Engine::LogCapture log;
    EXPECT_EQ(Engine::Operations::Call(object, "Fly"), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "has the operation Fly"));
    // A failing operation is logged and ends only itself.
    EXPECT_EQ(Engine::Operations::Call(object, "Break"), 1);
    // The failed call still counted as reached, and its exception text ends up in the log.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "hinge"));
}

TEST(Operations, BoundEventRunsDataCallsBeforeCodeListeners) {
    Engine::Runtime rt;
    Engine::Object& gate = rt.CreateObject("Gate");
    gate.AddComponent<Door>();
    Engine::Object& gone = rt.CreateObject("Gone");
    gone.AddComponent<Door>();

    Engine::BoundEvent event;
    event.calls = {{&gate, "Open"}, {&gone, "Slam"}};
    event.Subscribe([] { Calls().push_back("listener"); });
    rt.Destroy(gone);
    // Removal happens in the frame, and the target must be gone before the invoke for its Slam to
    // be skipped.
    rt.Frame();
    Calls().clear();
    event.Invoke();
    // A call whose target is gone is skipped.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Door.Open", "listener"}));
}
