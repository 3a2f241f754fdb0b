#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace Engine {
class Animator;
class Object;
}  // namespace Engine

namespace Rotamint::LiveEvent {

// A cutter over the live-event belt: goods with its tag that reach its idle trigger stop the
// belt and are cut by its animation, whose events break them ("Break") and end the cut
// ("ConveyorStartMove"). The axe cuts diamond cubes, the guillotine money. Main thread only.
class Cutter : public Engine::Component {
public:
    Engine::Ref<Engine::Object> hitGO;  // the goods being cut
    Engine::Ref<Engine::Animator> animator;
    bool isMoving = false;

    void Break();
    void ConveyorStartMove();

    static void Describe(Engine::Fields<Cutter>& f);

protected:
    void OnContactBegin(const Engine::Contact& contact) override;
    virtual const char* GoodsTag() const = 0;
};

class Axe final : public Cutter {
public:
    static void Describe(Engine::Fields<Axe>& f);

protected:
    const char* GoodsTag() const override { return "Block"; }
};

class Giotine final : public Cutter {
public:
    static void Describe(Engine::Fields<Giotine>& f);

protected:
    const char* GoodsTag() const override { return "MoneyParentLiveEvent"; }
};

}  // namespace Rotamint::LiveEvent
