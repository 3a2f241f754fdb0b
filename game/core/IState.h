#pragma once

namespace Core::StateModule {

// One step of a StateHandler's sequence. Main thread only.
class IState {
public:
    virtual ~IState() = default;
    virtual void Begin() = 0;
    virtual void Complete() = 0;
};

}  // namespace Core::StateModule
