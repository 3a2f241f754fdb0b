/*
 * Turns sampled touches into pointer events for the topmost graphic under each finger. SampleInput
 * fits the canvases, then passes the touches to Dispatch, which raycasts over the listed graphics,
 * finds handler objects by walking up the parents and updates the hover chain. What a finger
 * pressed and hovers over is kept in pointers under its id until the touch ends or is cancelled.
 * Handlers can change the hierarchy, so that state is held as Ref and components are checked again
 * just before a call.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace Engine::UI {
namespace {

constexpr std::string_view Tag = "EventSystem";

// Draw order of an object: its canvas's sorting order, then its place in a depth-first walk
// (kept objects after the scene's), later lying on top.
struct DrawKey {
    int sortingOrder = 0;
    std::vector<int> path;

    bool operator<(const DrawKey& o) const {
        if (sortingOrder != o.sortingOrder)
            return sortingOrder < o.sortingOrder;
        // Paths compare element by element from the root, and one that is the beginning of another
        // is the lesser. A panel at {0, 2} thus lies below its child {0, 2, 1}, and both lie below
        // the panel's later sibling {0, 3}.
        return path < o.path;
    }
};

DrawKey KeyOf(const Graphic& graphic) {
    DrawKey key;
    if (const Canvas* canvas = graphic.GetComponentInParent<Canvas>())
        key.sortingOrder = canvas->sortingOrder;
    for (const Object* o = &graphic.GetObject(); o; o = o->Parent())
        key.path.push_back(o->SiblingIndex());
    const Scene* scene = graphic.GetObject().GetScene();
    // Pushed last because the path is built from the leaf upward; after the reversal it stands
    // first and outweighs the sibling indices.
    key.path.push_back(scene && scene->GetKind() == Scene::Kind::Kept ? 1 : 0);
    std::reverse(key.path.begin(), key.path.end());
    return key;
}

// The first object from `start` upward with an active, enabled component implementing H.
template <typename H>
Object* FindHandler(Object* start) {
    for (Object* o = start; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled())
                return o;
        }
    }
    return nullptr;
}

// Runs the handler on every active, enabled component of the object implementing H.
template <typename H, typename Call>
void Execute(Object* object, Call call) {
    if (!object)
        return;
    // Collected first, since a handler may add or remove components while the loop runs; each
    // target is checked again when its turn comes.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object->Components()) {
        if (dynamic_cast<H*>(c.get()))
            targets.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled())
            continue;
        // A handler that throws a std::exception is logged, and the remaining components still get
        // the event.
        try {
            call(*dynamic_cast<H*>(c));
        } catch (const std::exception& e) {
            Log::Error(Tag, "a pointer handler on '" + object->Path() + "' failed: " + e.what());
        }
    }
}

}  // namespace

EventSystem& EventSystem::Of(Runtime& runtime) {
    if (auto* events = runtime.GetModule<EventSystem>())
        return *events;
    // Input samples first, so pointer events see this frame's touches.
    Input& input = Input::Of(runtime);
    EventSystem& events = runtime.AddModule<EventSystem>();
    events.input = &input;
    input.SetUiHitTest([&events](Vector2 p) { return events.IsPointerOverUI(p); });
    return events;
}

void EventSystem::Remove(Graphic& graphic) {
    std::erase(graphics, &graphic);
}
void EventSystem::Remove(Canvas& canvas) {
    std::erase(canvases, &canvas);
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) const {
    Graphic* best = nullptr;
    DrawKey bestKey;
    for (Graphic* g : graphics) {
        if (!g->HitTest(screenPoint))
            continue;
        DrawKey key = KeyOf(*g);
        // The strict comparison keeps the earlier listed of two graphics with equal keys, such as
        // two on one object.
        if (!best || bestKey < key) {
            best = g;
            bestKey = std::move(key);
        }
    }
    return best;
}

void EventSystem::SampleInput(Runtime&) {
    // Snapshot: fitting and handlers may add or remove canvases and controls.
    fitting.assign(canvases.begin(), canvases.end());
    for (Canvas* c : fitting)
        c->FitScreen(input->ScreenWidth(), input->ScreenHeight());
    if (input->TouchCount() == 0 && pointers.empty())
        return;
    std::vector<Touch> touches;
    for (int i = 0; i < input->TouchCount(); ++i)
        touches.push_back(input->GetTouch(i));
    for (const Touch& t : touches)
        Dispatch(t.fingerId, static_cast<int>(t.phase), t.position);
}

void EventSystem::Hover(PointerState& state, Object* target, const PointerEvent& event) {
    std::vector<Ref<Object>> chain;
    for (Object* o = target; o; o = o->Parent())
        chain.emplace_back(o);
    auto contains = [](const std::vector<Ref<Object>>& list, const Ref<Object>& r) {
        return std::find(list.begin(), list.end(), r) != list.end();
    };
    std::vector<Ref<Object>> before = std::move(state.hovered);
    // The new chain is stored before any handler runs. Objects in both chains hear nothing:
    // sliding from button A to button B in one panel gives an exit on A and an enter on B, but
    // neither on the panel.
    state.hovered = chain;
    for (const Ref<Object>& r : before) {
        if (!contains(chain, r)) {
            Execute<PointerExitHandler>(r.Get(),
                                        [&](PointerExitHandler& h) { h.OnPointerExit(event); });
        }
    }
    for (const Ref<Object>& r : chain) {
        if (!contains(before, r)) {
            Execute<PointerEnterHandler>(r.Get(),
                                         [&](PointerEnterHandler& h) { h.OnPointerEnter(event); });
        }
    }
}

void EventSystem::Dispatch(int fingerId, int phase, Vector2 position) {
    const auto touchPhase = static_cast<TouchPhase>(phase);
    Graphic* hit = Raycast(position);
    Object* target = hit ? &hit->GetObject() : nullptr;
    PointerState& state = pointers[fingerId];
    PointerEvent event{fingerId, position, state.pressPosition};

    switch (touchPhase) {
        case TouchPhase::Began: {
            state = PointerState{};
            state.pressPosition = event.pressPosition = position;
            Hover(state, target, event);
            Object* down = FindHandler<PointerDownHandler>(target);
            Object* click = FindHandler<PointerClickHandler>(target);
            // An object with just a click handler still becomes the press target, and so hears the
            // up.
            state.press = down ? down : click;
            state.click = click;
            if (down)
                ++heardPresses;
            Execute<PointerDownHandler>(down,
                                        [&](PointerDownHandler& h) { h.OnPointerDown(event); });
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            Hover(state, target, event);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            // The state is moved out before the erase, which ends the life of the entry that state
            // refers to; past this point only ended may be used. The event already holds its own
            // copy of the press position.
            PointerState ended = std::move(state);
            pointers.erase(fingerId);
            Execute<PointerUpHandler>(ended.press.Get(),
                                      [&](PointerUpHandler& h) { h.OnPointerUp(event); });
            Object* click = ended.click.Get();
            // A cancelled touch gets its up but no click. The lookup starts from the object under
            // the lifting finger, so sliding onto another child of the same button still clicks,
            // while sliding off the button does not.
            if (touchPhase == TouchPhase::Ended && click &&
                click == FindHandler<PointerClickHandler>(target)) {
                // Counted apart from the down: a tap on an object with both handlers adds two.
                ++heardPresses;
                Execute<PointerClickHandler>(
                    click, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
            }
            // A lifted finger hovers over nothing.
            PointerState leaving;
            leaving.hovered = std::move(ended.hovered);
            Hover(leaving, nullptr, event);
            break;
        }
    }
}

}  // namespace Engine::UI
