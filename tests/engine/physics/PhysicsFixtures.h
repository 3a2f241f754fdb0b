#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/physics/Contact.h"

namespace PhysicsTests {

// Writes "label:begin:other" (stay, exit) for every contact its object hears, into a journal
// shared by all listeners, so a test can read the order across both sides of a pair.
class ContactListener : public Engine::Component {
public:
    std::string label;
    bool recordStay = false;
    std::vector<Engine::Contact> begins;

    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Journal());
        return out;
    }

protected:
    void OnContactBegin(const Engine::Contact& c) override {
        begins.push_back(c);
        Note("begin", c);
    }
    void OnContactStay(const Engine::Contact& c) override {
        if (recordStay)
            Note("stay", c);
    }
    void OnContactExit(const Engine::Contact& c) override { Note("exit", c); }

private:
    void Note(const char* what, const Engine::Contact& c) {
        Journal().push_back(label + ":" + what + ":" +
                            (c.other ? c.other->Name() : std::string("?")));
    }
};

// Turns its object about a local axis by a speed in degrees per second at each physics step,
// as a main gear does.
class Spinner : public Engine::Component {
public:
    Engine::Vector3 axis = Engine::Vector3::Forward();
    float speed = 0;

protected:
    void OnPhysicsStep() override {
        GetTransform().Rotate(axis, speed * GetTime().FixedDeltaTime());
    }
};

template <typename T>
T& Add(Engine::Object& o) {
    return o.AddComponent<T>();
}

inline ContactListener& Listen(Engine::Object& o, std::string label, bool stay = false) {
    auto l = std::make_unique<ContactListener>();
    l->label = std::move(label);
    l->recordStay = stay;
    return static_cast<ContactListener&>(o.AddComponent(std::move(l)));
}

inline Engine::Object& Place(Engine::Runtime& rt, std::string name, Engine::Vector3 position,
                             Engine::Object* parent = nullptr) {
    Engine::Object& o = rt.CreateObject(std::move(name), parent);
    o.GetTransform().localPosition = position;
    return o;
}

}  // namespace PhysicsTests
