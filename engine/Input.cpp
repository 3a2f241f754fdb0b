/*
 * Queues key and touch events as they arrive and turns them into per-frame state when SampleInput
 * runs. The press, move, release and cancel calls only append to a queue, so what queries see
 * stays fixed between samples. Each sample applies events in arrival order, lets a key or finger
 * change phase at most once, and carries the remaining events to the next sample. The touch list
 * and the pointer fields are then rebuilt from the tracked fingers.
 */
#include "engine/Input.h"

#include <algorithm>

namespace Engine {

// Finds the runtime's module or adds it on first use, so later calls get the same one while it
// stays registered.
Input& Input::Of(Runtime& runtime) {
    if (Input* input = runtime.GetModule<Input>())
        return *input;
    return runtime.AddModule<Input>();
}

void Input::Press(Vector2 position, int fingerId) {
    queued.push_back({Event::Down, fingerId, position});
}
void Input::Move(Vector2 position, int fingerId) {
    queued.push_back({Event::MoveTo, fingerId, position});
}
void Input::Release(Vector2 position, int fingerId) {
    queued.push_back({Event::Up, fingerId, position});
}
// A cancel carries no position: the finger keeps its last one.
void Input::Cancel(int fingerId) {
    queued.push_back({Event::CancelTouch, fingerId, {}});
}

void Input::PressKey(std::string key) {
    queuedKeys.push_back({std::move(key), true});
}
void Input::ReleaseKey(std::string key) {
    queuedKeys.push_back({std::move(key), false});
}

bool Input::Contains(const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Looks in the touches of the last sample, not in queued events; a finger absent from them is over
// nothing.
bool Input::IsPointerOverUI(int fingerId) const {
    if (!uiHitTest)
        return false;
    if (fingerId < 0)
        fingerId = 0;  // the primary pointer, also in the frame it is lifted
    for (const Touch& t : touches) {
        if (t.fingerId == fingerId)
            return uiHitTest(t.position);
    }
    return false;
}

// Press, release, press of one free key in a single queue takes three samples: down, up, down.
void Input::SampleKeys() {
    keysDown.clear();
    keysUp.clear();
    std::vector<KeyEvent> later;
    std::vector<std::string> changed;
    for (KeyEvent& e : queuedKeys) {
        // Tested before the held check, so that once a key has changed, its later events wait in
        // order, even redundant ones.
        if (Contains(changed, e.key)) {
            later.push_back(std::move(e));
            continue;
        }
        bool held = Contains(keysHeld, e.key);
        if (e.down == held)
            continue;  // a press of a held key, a release of a free one
        changed.push_back(e.key);
        if (e.down) {
            keysDown.push_back(e.key);
            keysHeld.push_back(e.key);
        } else {
            std::erase(keysHeld, e.key);
            keysUp.push_back(e.key);
        }
    }
    queuedKeys.swap(later);
}

void Input::SampleInput(Runtime& runtime) {
    SampleKeys();
    const bool multiTouch = runtime.Settings().multiTouchEnabled;
    // Fingers that ended last frame are gone; the rest start the frame stationary.
    std::erase_if(fingers, [](const Finger& f) {
        return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled;
    });
    for (Finger& f : fingers) {
        f.phase = TouchPhase::Stationary;
        f.lastPosition = f.position;
    }
    // One frame shows at most one phase change per finger: a press and its release queued
    // together come out as Began this frame and Ended the next.
    std::vector<Event> later;
    std::vector<int> changed;
    for (const Event& e : queued) {
        // Moves pass this test because several can merge into one change; those that must wait are
        // put off below.
        if (std::find(changed.begin(), changed.end(), e.fingerId) != changed.end() &&
            e.kind != Event::MoveTo) {
            later.push_back(e);
            continue;
        }
        auto it = std::find_if(fingers.begin(), fingers.end(),
                               [&](const Finger& f) { return f.id == e.fingerId; });
        switch (e.kind) {
            case Event::Down:
                if (it != fingers.end())
                    continue;
                // The press is dropped, not put off, so this finger's later moves and release find
                // no entry and are dropped too.
                if (!multiTouch && !fingers.empty())
                    continue;
                fingers.push_back({e.fingerId, e.position, e.position, TouchPhase::Began, false});
                changed.push_back(e.fingerId);
                break;
            case Event::MoveTo:
                if (it == fingers.end())
                    continue;
                if (it->phase == TouchPhase::Began) {
                    it->position =
                        e.position;  // a move in the frame of the press lands on the press
                } else if (std::find(changed.begin(), changed.end(), e.fingerId) != changed.end() &&
                           it->phase != TouchPhase::Moved) {
                    later.push_back(e);
                } else if (e.position == it->position) {
                    // A finger that stays where it is has not moved.
                } else {
                    it->position = e.position;
                    it->phase = TouchPhase::Moved;
                    changed.push_back(e.fingerId);
                }
                break;
            case Event::Up:
                if (it == fingers.end())
                    continue;
                // The release position counts towards this frame's delta.
                it->position = e.position;
                it->phase = TouchPhase::Ended;
                changed.push_back(e.fingerId);
                break;
            case Event::CancelTouch:
                if (it == fingers.end())
                    continue;
                it->phase = TouchPhase::Canceled;
                changed.push_back(e.fingerId);
                break;
        }
    }
    // Events put off go ahead of whatever is queued before the next sample.
    queued.swap(later);

    touches.clear();
    for (const Finger& f : fingers) {
        // Moves from 10 to 13 and then 17 in one frame give a delta of 7, as lastPosition is set
        // only at the frame's start or the press.
        touches.push_back({f.id, f.position, f.position - f.lastPosition, f.phase});
    }
    const Finger* primary = nullptr;
    for (const Finger& f : fingers) {
        if (f.id == 0)
            primary = &f;
    }
    pointerDown = primary && primary->phase == TouchPhase::Began;
    pointerUp =
        primary && (primary->phase == TouchPhase::Ended || primary->phase == TouchPhase::Canceled);
    pointerHeld = primary && !pointerUp;
    // With no finger 0, the pointer keeps its last position.
    if (primary)
        pointerPosition = primary->position;
}

}  // namespace Engine
