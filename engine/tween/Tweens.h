#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Entity;
class Object;
class Renderer;
class ShapeRenderer;
class SpriteRenderer;
namespace UI {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Slider;
}  // namespace UI

enum class RotateMode {
    Fast,           // the shortest way to the end rotation
    FastBeyond360,  // through the Euler angles, so 36000 degrees turn a hundred times
    LocalAxisAdd,   // adds the angles to the start rotation about its own axes
};

// Making tweens on the current run context. Durations and delays are seconds of scaled game
// time; the end value is absolute unless the tween is made relative. Each tween's target is the
// entity passed (for transform tweens the object), which Kill and IsTweening name.
namespace Tweens {

Tween Move(Object& object, Vector3 to, float duration);
Tween MoveX(Object& object, float to, float duration);
Tween MoveY(Object& object, float to, float duration);
Tween MoveZ(Object& object, float to, float duration);
Tween LocalMove(Object& object, Vector3 to, float duration);
Tween LocalMoveX(Object& object, float to, float duration);
Tween LocalMoveY(Object& object, float to, float duration);
Tween LocalMoveZ(Object& object, float to, float duration);
// Euler angles in degrees. Made relative, the end is the start turned by the angles: through
// the Euler angles for FastBeyond360, about the object's own axes otherwise.
Tween Rotate(Object& object, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Object& object, Vector3 to, float duration, RotateMode mode = RotateMode::Fast);
Tween Scale(Object& object, Vector3 to, float duration);
Tween Scale(Object& object, float uniform, float duration);
// Moves the local position back and forth in the x-y plane around where it starts, `vibrato`
// times a second, each swing turned from the last by up to `randomness` degrees, shrinking to
// nothing when fading out; it ends where it started. Linear unless eased otherwise.
Tween ShakePosition(Object& object, float duration, float strength = 1, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
// Swings the scale out by `punch` and back, `vibrato` swings that shrink to nothing, each
// swing back reaching `elasticity` of the way past the start; it ends at the start scale.
Tween PunchScale(Object& object, Vector3 punch, float duration, int vibrato = 10,
                 float elasticity = 1);

// Interface controls.
Tween Color(UI::Graphic& graphic, Engine::Color to, float duration);
Tween Fade(UI::Graphic& graphic, float alpha, float duration);
Tween Fade(UI::CanvasGroup& group, float alpha, float duration);
Tween FillAmount(UI::Image& image, float to, float duration);
Tween AnchorPos(UI::RectTransform& rect, Vector2 to, float duration);
Tween SizeDelta(UI::RectTransform& rect, Vector2 to, float duration);
// Through the slider's setter, so its listeners hear each step.
Tween Value(UI::Slider& slider, float to, float duration);

// World renderers; a material tween changes the renderer's own copy of the slot's material.
Tween Color(SpriteRenderer& renderer, Engine::Color to, float duration);
Tween Fade(SpriteRenderer& renderer, float alpha, float duration);
Tween Color(ShapeRenderer& renderer, Engine::Color to, float duration);
Tween Color(Renderer& renderer, Engine::Color to, float duration, size_t materialIndex = 0);
Tween Fade(Renderer& renderer, float alpha, float duration, size_t materialIndex = 0);
Tween Float(Renderer& renderer, std::string property, float to, float duration,
            size_t materialIndex = 0);

// Any value through a getter and a setter; with a target the tween dies with it.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
         const Entity* target = nullptr);
// From one number to another, handing each step to `onValue`; the whole-number form rounds
// each step to the nearest whole number (halves to even).
Tween Value(float from, float to, float duration, std::function<void(float)> onValue,
            const Entity* target = nullptr);
Tween ValueInt(int from, int to, float duration, std::function<void(int)> onValue,
               const Entity* target = nullptr);

Sequence NewSequence();

// Kills the running tweens of the target (for an object, also those of its components), with
// or without completing them; how many it killed. Tweens made while completing are spared.
int Kill(const Entity& target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Entity& target);
int RunningCount();

}  // namespace Tweens
}  // namespace Engine
