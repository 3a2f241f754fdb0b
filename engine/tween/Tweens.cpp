/*
 * Makes tweens that drive one property of an object, a control, a renderer or a caller's own
 * value. The public functions pick a tween core and pass it through Start, which sets its
 * duration, gives it to the current run context's module and wraps the returned id in a handle.
 * Startup reads the start value and settles the end; Apply then turns eased progress into a value
 * and writes it. Startup has to come before Apply, because nothing is read from the target when
 * the tween is made. The property helpers differ only in the getter and setter they supply.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/ShapeRenderer.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace Engine {
namespace {

// Unclamped on purpose: progress beyond 1, from an overshooting ease or an added loop count,
// carries on past the end. From 0 to 10 at 1.2 gives 12.
float LerpU(float a, float b, float t) {
    return a + (b - a) * t;
}
Vector2 LerpU(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
Vector3 LerpU(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
// Channels are blended separately and not clamped, so progress outside 0 to 1 can give channels
// outside the range of the two colours.
Color LerpU(Color a, Color b, float t) {
    return {LerpU(a.r, b.r, t), LerpU(a.g, b.g, t), LerpU(a.b, b.b, t), LerpU(a.a, b.a, t)};
}

// The Add overloads let the templated and plain tweens resolve a relative end with the same call
// for each value type.
float Add(float a, float b) {
    return a + b;
}
Vector2 Add(Vector2 a, Vector2 b) {
    return a + b;
}
Vector3 Add(Vector3 a, Vector3 b) {
    return a + b;
}
// Alpha is summed like the other channels, so a relative colour whose alpha is 0 leaves the alpha
// unchanged.
Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

// One value of an entity, read and written through plain functions.
template <typename E, typename V>
class FieldTween final : public TweenCore {
public:
    using Getter = V (*)(E&);
    using Setter = void (*)(E&, const V&);

    // The accessors are plain function pointers, so only lambdas without captures fit; whatever
    // they need has to come from the entity passed to them.
    FieldTween(E& entity, V to, Getter get, Setter set) : end(to), get(get), set(set) {
        SetTarget(&entity);
    }

protected:
    // The entity is the tween's target, as the step found it.
    bool Startup(Entity* live) override {
        // With no live entity there is no start value to read, so the start is reported as failed.
        if (!live)
            return false;
        // The downcast relies on the target still being the E given to the constructor; a target
        // of another type would make it undefined behaviour.
        start = get(*static_cast<E*>(live));
        // Until here a relative tween's end holds only the distance. A start of 3 and a distance
        // of 2 become an end of 5. A second Startup would add the start again.
        if (relative)
            end = Add(start, end);
        return true;
    }
    // Adding the loop count moves the value on by one whole span per loop: from 0 to 10, eased 0.5
    // in loop 2 gives 25.
    void Apply(Entity* live, float eased, int loop) override {
        if (live)
            set(*static_cast<E*>(live), LerpU(start, end, eased + static_cast<float>(loop)));
    }

private:
    V start{};
    V end;
    Getter get;
    Setter set;
};

// A number handed to the caller's function at each step; from a fixed start, or from what the
// caller's getter reads when it starts. The caller's functions are called directly, one call
// per step, with the whole-number form rounding on the way.
class ValueTween final : public TweenCore {
public:
    // This form leaves fixedStart false, so the getter is read in Startup and the tween begins
    // from the value at that moment.
    ValueTween(std::function<float()> get, std::function<void(float)> set, float to)
        : get(std::move(get)), set(std::move(set)), end(to) {}
    ValueTween(float from, std::function<void(float)> set, float to)
        : set(std::move(set)), start(from), end(to), fixedStart(true) {}
    // Only this form fills setWhole, leaving set empty; Apply tells the two kinds of callback
    // apart by that.
    ValueTween(float from, std::function<void(int)> setWhole, float to)
        : setWhole(std::move(setWhole)), start(from), end(to), fixedStart(true) {}

protected:
    bool Startup(Entity*) override {
        // A missing getter counts as a start of 0. A fixed start skips this, or the caller's
        // number would be overwritten.
        if (!fixedStart)
            start = get ? get() : 0.0f;
        // This applies to a fixed start too: from 5 to 3, made relative, ends at 8.
        if (relative)
            end = Add(start, end);
        return true;
    }
    void Apply(Entity*, float eased, int loop) override {
        const float v = LerpU(start, end, eased + static_cast<float>(loop));
        // Exactly one of the callbacks is set by each constructor, so setWhole must be tested
        // before set is called. Rounding happens after blending, so consecutive steps may hand
        // over the same whole number.
        if (setWhole)
            setWhole(Mathf::RoundToInt(v));
        else
            set(v);
    }

private:
    std::function<float()> get;
    std::function<void(float)> set;
    std::function<void(int)> setWhole;
    float start = 0;
    float end;
    bool fixedStart = false;
};

// One value of a renderer's own copy of a slot's material: its colour, its alpha or a named
// number. A renderer without that slot reads the default and takes no writes.
class MaterialTween final : public TweenCore {
public:
    enum class Channel { Color, Alpha, Number };

    // For the alpha and number channels only the alpha of `to` matters, and the property name is
    // used by the number channel alone.
    MaterialTween(Renderer& renderer, size_t materialIndex, Channel channel, Engine::Color to,
                  std::string property = {})
        : renderer(&renderer),
          materialIndex(materialIndex),
          channel(channel),
          property(std::move(property)),
          end(to) {
        SetTarget(&renderer);
    }

protected:
    // A missing slot does not stop the tween: it starts from white, an alpha of 1 or a number of
    // 0, and still runs its course.
    bool Startup(Entity*) override {
        Material* m = Slot();
        switch (channel) {
            case Channel::Color:
                start = m ? m->color : Engine::Color::White();
                break;
            case Channel::Alpha:
                start.a = m ? m->color.a : 1.0f;
                break;
            case Channel::Number:
                start.a = m ? m->GetFloat(property) : 0.0f;
                break;
        }
        // Only the alpha is summed for the single-number channels: a start of 0.25 and a distance
        // of 0.5 end at 0.75. The other three components are carried along unused.
        if (relative)
            end = channel == Channel::Color ? Add(start, end)
                                            : Engine::Color{end.r, end.g, end.b, start.a + end.a};
        return true;
    }
    void Apply(Entity*, float eased, int loop) override {
        // The material is looked up afresh at each step, so no pointer is held between steps and a
        // slot that has gone is simply skipped.
        Material* m = Slot();
        if (!m)
            return;
        const float k = eased + static_cast<float>(loop);
        switch (channel) {
            case Channel::Color:
                m->color = LerpU(start, end, k);
                break;
            // Writing the alpha alone leaves red, green and blue to whatever else is changing
            // them.
            case Channel::Alpha:
                m->color.a = LerpU(start.a, end.a, k);
                break;
            case Channel::Number:
                m->SetFloat(property, LerpU(start.a, end.a, k));
                break;
        }
    }

private:
    // Null covers both a renderer that no longer exists and a slot without a material; callers
    // must check for it.
    Material* Slot() const {
        Renderer* r = renderer.Get();
        return r ? r->GetMaterial(materialIndex) : nullptr;
    }

    Ref<Renderer> renderer;
    size_t materialIndex;
    Channel channel;
    std::string property;
    // The alpha and number forms keep their value in the alpha channel.
    Engine::Color start{};
    Engine::Color end;
};

// Turns an object in one of three ways: blending two quaternions, blending Euler angles, or
// building up a turn about the object's own axes. Startup fills only the fields its mode needs, so
// Startup and Apply must switch on the mode alike.
class RotationTween final : public TweenCore {
public:
    RotationTween(Object& object, Vector3 to, RotateMode mode, bool local)
        : object(&object), to(to), mode(mode), local(local) {
        SetTarget(&object);
    }

protected:
    bool Startup(Entity*) override {
        Object* o = object.Get();
        if (!o)
            return false;
        const Transform& t = o->GetTransform();
        // Start and result have to use the same space: `local` picks the local rotation here and
        // again when Apply writes.
        Quaternion current = local ? t.localRotation : t.Rotation();
        qStart = current;
        switch (mode) {
            case RotateMode::Fast:
                // Multiplying on the right turns about the object's own axes; the reverse order
                // would turn about the axes of the surrounding space.
                qEnd = relative ? current * Quaternion::Euler(to) : Quaternion::Euler(to);
                break;
            case RotateMode::FastBeyond360:
                // Angles stay plain numbers instead of becoming an end quaternion, which could not
                // tell 720 degrees from 0. From 0 to 720, halfway is 360.
                eStart = current.EulerAngles();
                eEnd = relative ? eStart + to : to;
                break;
            // Nothing to prepare: Apply needs only qStart and `to`, so this mode adds the angles
            // whether or not the tween is relative.
            case RotateMode::LocalAxisAdd:
                break;
        }
        return true;
    }
    void Apply(Entity*, float eased, int loop) override {
        Object* o = object.Get();
        if (!o)
            return;
        // For the Euler and own-axis modes each loop adds a full turn of the given size: 90
        // degrees from zero, at eased 0.5 in loop 2, gives 225.
        float k = eased + static_cast<float>(loop);
        Quaternion q;
        switch (mode) {
            case RotateMode::Fast:
                // The unclamped form lets an overshooting ease swing past the end rotation and
                // come back.
                q = Quaternion::SlerpUnclamped(qStart, qEnd, eased);
                break;
            case RotateMode::FastBeyond360:
                q = euler(LerpU(eStart, eEnd, k));
                break;
            case RotateMode::LocalAxisAdd:
                // Each step is built from qStart and not from the last step, so rounding errors do
                // not pile up; normalizing keeps the product a unit quaternion.
                q = (qStart * euler(to * k)).Normalized();
                break;
        }
        Transform& t = o->GetTransform();
        if (local)
            t.localRotation = q;
        else
            t.SetRotation(q);
    }

private:
    Ref<Object> object;
    Vector3 to;
    RotateMode mode;
    bool local;
    Quaternion qStart, qEnd;
    Vector3 eStart, eEnd;
    // A turn about one axis keeps the other two axes' turns from step to step.
    EulerMemo euler;
};

// Runs through offsets from the start value at even steps (shakes and punches).
class WaypointTween final : public TweenCore {
public:
    enum class Channel { LocalPosition, Scale };

    // The offsets are relative to the start value and should include both end points, since
    // nothing is added to the list here.
    WaypointTween(Object& object, Channel channel, std::vector<Vector3> offsets)
        : object(&object), channel(channel), offsets(std::move(offsets)) {
        SetTarget(&object);
        // An ease acts on the whole path, not on each swing, so a curved one would crowd swings
        // together at one end. Linear gives each segment equal time.
        ease = Ease::Linear;
    }

protected:
    bool Startup(Entity*) override {
        Object* o = object.Get();
        if (!o)
            return false;
        // Read at startup, so the path is centred on where the object is when the tween begins,
        // not where it was when the tween was made.
        start = Read(*o);
        return true;
    }
    // The loop count is ignored, so each loop follows the same path around the same start.
    void Apply(Entity*, float eased, int) override {
        Object* o = object.Get();
        // Fewer than two offsets make no segment, and the unsigned subtractions below would wrap
        // around.
        if (!o || offsets.size() < 2)
            return;
        const size_t segments = offsets.size() - 1;
        // Clamping keeps the index inside the list even when an ease overshoots. With 5 offsets
        // there are 4 segments, so eased 0.6 gives 2.4: segment 2, four tenths along.
        float at = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(segments);
        // At eased 1 the position equals the segment count; the cap picks the last segment with a
        // fraction of 1, which lands exactly on the last offset.
        size_t i = std::min(static_cast<size_t>(at), segments - 1);
        Vector3 offset = LerpU(offsets[i], offsets[i + 1], at - static_cast<float>(i));
        Write(*o, start + offset);
    }

private:
    Vector3 Read(Object& o) const {
        const Transform& t = o.GetTransform();
        return channel == Channel::LocalPosition ? t.localPosition : t.localScale;
    }
    // Must choose the same field as Read, or the start value of one would be written over the
    // other.
    void Write(Object& o, Vector3 v) const {
        Transform& t = o.GetTransform();
        if (channel == Channel::LocalPosition)
            t.localPosition = v;
        else
            t.localScale = v;
    }

    Ref<Object> object;
    Channel channel;
    std::vector<Vector3> offsets;
    Vector3 start;
};

// Negative durations become zero. The duration is set before Add because ownership moves to the
// module there and `core` is empty afterwards.
Tween Start(std::unique_ptr<TweenCore> core, float duration) {
    core->duration = SecondsToTicks(std::max(duration, 0.0f));
    return Tween(TweenModule::Of(Runtime::Get()).Add(std::move(core)));
}

// Ties an entity type and value type to one FieldTween; callers name both types so that their
// lambdas convert to the function pointers.
template <typename E, typename V>
Tween Field(E& entity, V to, float duration, typename FieldTween<E, V>::Getter get,
            typename FieldTween<E, V>::Setter set) {
    return Start(std::make_unique<FieldTween<E, V>>(entity, to, get, set), duration);
}

Transform& T(Object& o) {
    return o.GetTransform();
}

}  // namespace

namespace Tweens {

// World position goes through the transform's getter and setter, unlike the local moves, which
// write the field directly.
Tween Move(Object& object, Vector3 to, float duration) {
    return Field<Object, Vector3>(
        object, to, duration, [](Object& o) { return T(o).Position(); },
        [](Object& o, const Vector3& v) { T(o).SetPosition(v); });
}

Tween MoveX(Object& object, float to, float duration) {
    return Field<Object, float>(
        object, to, duration, [](Object& o) { return T(o).Position().x; },
        [](Object& o, const float& v) {
            // The position is read again at each step and only x replaced, so tweens on the other
            // axes of the same object can run alongside.
            Vector3 p = T(o).Position();
            p.x = v;
            T(o).SetPosition(p);
        });
}

Tween MoveY(Object& object, float to, float duration) {
    return Field<Object, float>(
        object, to, duration, [](Object& o) { return T(o).Position().y; },
        [](Object& o, const float& v) {
            Vector3 p = T(o).Position();
            p.y = v;
            T(o).SetPosition(p);
        });
}

Tween MoveZ(Object& object, float to, float duration) {
    return Field<Object, float>(
        object, to, duration, [](Object& o) { return T(o).Position().z; },
        [](Object& o, const float& v) {
            Vector3 p = T(o).Position();
            p.z = v;
            T(o).SetPosition(p);
        });
}

Tween LocalMove(Object& object, Vector3 to, float duration) {
    return Field<Object, Vector3>(
        object, to, duration, [](Object& o) { return T(o).localPosition; },
        [](Object& o, const Vector3& v) { T(o).localPosition = v; });
}

// Only one component is written, so local tweens on separate axes do not disturb each other.
Tween LocalMoveX(Object& object, float to, float duration) {
    return Field<Object, float>(
        object, to, duration, [](Object& o) { return T(o).localPosition.x; },
        [](Object& o, const float& v) { T(o).localPosition.x = v; });
}

Tween LocalMoveY(Object& object, float to, float duration) {
    return Field<Object, float>(
        object, to, duration, [](Object& o) { return T(o).localPosition.y; },
        [](Object& o, const float& v) { T(o).localPosition.y = v; });
}

Tween LocalMoveZ(Object& object, float to, float duration) {
    return Field<Object, float>(
        object, to, duration, [](Object& o) { return T(o).localPosition.z; },
        [](Object& o, const float& v) { T(o).localPosition.z = v; });
}

// The final false selects world rotation; LocalRotate differs only in passing true.
Tween Rotate(Object& object, Vector3 to, float duration, RotateMode mode) {
    return Start(std::make_unique<RotationTween>(object, to, mode, false), duration);
}

Tween LocalRotate(Object& object, Vector3 to, float duration, RotateMode mode) {
    return Start(std::make_unique<RotationTween>(object, to, mode, true), duration);
}

Tween Scale(Object& object, Vector3 to, float duration) {
    return Field<Object, Vector3>(
        object, to, duration, [](Object& o) { return T(o).localScale; },
        [](Object& o, const Vector3& v) { T(o).localScale = v; });
}

// Uses the vector form, so a uniform scale sets the three axes to the same end even if they start
// out different.
Tween Scale(Object& object, float uniform, float duration) {
    return Scale(object, Vector3{uniform, uniform, uniform}, duration);
}

// The whole path is drawn now, not when the tween starts, using the module's generator: one draw
// for the first angle and one for each later swing.
Tween ShakePosition(Object& object, float duration, float strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
    Random& random = TweenModule::Of(Runtime::Get()).Rand();
    // Vibrato is per second, so 10 over half a second gives 5 swings. The minimum of two leaves at
    // least one offset between the two zero ends, even for a zero duration.
    const int swings = std::max(2, static_cast<int>(std::lround(vibrato * duration)));
    std::vector<Vector3> offsets{Vector3{}};
    float angle = random.Range(0.0f, 360.0f);
    for (int i = 1; i < swings; ++i) {
        // Each swing heads back roughly the way the last came from.
        if (i > 1)
            angle += 180 + random.Range(-randomness, randomness);
        // With 5 swings the fade gives four fifths, three fifths, two fifths and one fifth of the
        // strength, and the closing zero completes the run.
        float reach =
            strength *
            (fadeOut ? static_cast<float>(swings - i) / static_cast<float>(swings) : 1.0f);
        float radians = angle * Mathf::Deg2Rad;
        Vector3 offset{std::cos(radians) * reach, std::sin(radians) * reach, 0};
        // Rounds the offsets and not the final position, so a start between whole units keeps its
        // fraction.
        if (snapping)
            offset = {std::round(offset.x), std::round(offset.y), 0};
        offsets.push_back(offset);
    }
    // The closing zero brings the object back to its start; with it the list has one more point
    // than there are swings.
    offsets.push_back(Vector3{});
    return Start(std::make_unique<WaypointTween>(object, WaypointTween::Channel::LocalPosition,
                                                 std::move(offsets)),
                 duration);
}

// Unlike the shake, vibrato here is a count for the whole tween and is not multiplied by the
// duration.
Tween PunchScale(Object& object, Vector3 punch, float duration, int vibrato, float elasticity) {
    const int swings = std::max(1, vibrato);
    std::vector<Vector3> offsets{Vector3{}};
    for (int i = 0; i < swings; ++i) {
        float reach = static_cast<float>(swings - i) / static_cast<float>(swings);
        // Even swings go out and odd ones go back, scaled by elasticity. A punch of 1 with 4
        // swings and elasticity 0.5 gives 1, -0.375, 0.5, -0.125. An elasticity of 0 returns just
        // to the start scale.
        offsets.push_back(i % 2 == 0 ? punch * reach : punch * (-reach * elasticity));
    }
    offsets.push_back(Vector3{});
    return Start(
        std::make_unique<WaypointTween>(object, WaypointTween::Channel::Scale, std::move(offsets)),
        duration);
}

// The type is written Engine::Color because plain Color names these overloaded functions inside
// this namespace. This form writes the alpha as well, so it competes with a Fade on the same
// graphic.
Tween Color(UI::Graphic& graphic, Engine::Color to, float duration) {
    return Field<UI::Graphic, Engine::Color>(
        graphic, to, duration, [](UI::Graphic& g) { return g.color; },
        [](UI::Graphic& g, const Engine::Color& c) { g.color = c; });
}

Tween Fade(UI::Graphic& graphic, float alpha, float duration) {
    return Field<UI::Graphic, float>(
        graphic, alpha, duration, [](UI::Graphic& g) { return g.color.a; },
        [](UI::Graphic& g, const float& a) { g.color.a = a; });
}

Tween Fade(UI::CanvasGroup& group, float alpha, float duration) {
    return Field<UI::CanvasGroup, float>(
        group, alpha, duration, [](UI::CanvasGroup& g) { return g.Alpha(); },
        [](UI::CanvasGroup& g, const float& a) { g.SetAlpha(a); });
}

// Reads the field but writes through the setter, so each step goes through whatever the image does
// on a change of fill.
Tween FillAmount(UI::Image& image, float to, float duration) {
    return Field<UI::Image, float>(
        image, to, duration, [](UI::Image& i) { return i.fillAmount; },
        [](UI::Image& i, const float& v) { i.SetFillAmount(v); });
}

Tween AnchorPos(UI::RectTransform& rect, Vector2 to, float duration) {
    return Field<UI::RectTransform, Vector2>(
        rect, to, duration, [](UI::RectTransform& r) { return r.AnchoredPosition(); },
        [](UI::RectTransform& r, const Vector2& v) { r.SetAnchoredPosition(v); });
}

Tween SizeDelta(UI::RectTransform& rect, Vector2 to, float duration) {
    return Field<UI::RectTransform, Vector2>(
        rect, to, duration, [](UI::RectTransform& r) { return r.sizeDelta; },
        [](UI::RectTransform& r, const Vector2& v) { r.sizeDelta = v; });
}

Tween Value(UI::Slider& slider, float to, float duration) {
    return Field<UI::Slider, float>(
        slider, to, duration, [](UI::Slider& s) { return s.Value(); },
        [](UI::Slider& s, const float& v) { s.SetValue(v); });
}

Tween Color(SpriteRenderer& renderer, Engine::Color to, float duration) {
    return Field<SpriteRenderer, Engine::Color>(
        renderer, to, duration, [](SpriteRenderer& r) { return r.color; },
        [](SpriteRenderer& r, const Engine::Color& c) { r.color = c; });
}

Tween Fade(SpriteRenderer& renderer, float alpha, float duration) {
    return Field<SpriteRenderer, float>(
        renderer, alpha, duration, [](SpriteRenderer& r) { return r.color.a; },
        [](SpriteRenderer& r, const float& a) { r.color.a = a; });
}

Tween Color(ShapeRenderer& renderer, Engine::Color to, float duration) {
    return Field<ShapeRenderer, Engine::Color>(
        renderer, to, duration, [](ShapeRenderer& r) { return r.color; },
        [](ShapeRenderer& r, const Engine::Color& c) { r.color = c; });
}

Tween Color(Renderer& renderer, Engine::Color to, float duration, size_t materialIndex) {
    return Start(
        std::make_unique<MaterialTween>(renderer, materialIndex, MaterialTween::Channel::Color, to),
        duration);
}

// The zeros are placeholders: the alpha channel reads and writes only the fourth component.
Tween Fade(Renderer& renderer, float alpha, float duration, size_t materialIndex) {
    return Start(
        std::make_unique<MaterialTween>(renderer, materialIndex, MaterialTween::Channel::Alpha,
                                        Engine::Color{0, 0, 0, alpha}),
        duration);
}

// The number travels in the colour's alpha component, and the property name moves into the tween,
// which looks it up again at each step.
Tween Float(Renderer& renderer, std::string property, float to, float duration,
            size_t materialIndex) {
    return Start(
        std::make_unique<MaterialTween>(renderer, materialIndex, MaterialTween::Channel::Number,
                                        Engine::Color{0, 0, 0, to}, std::move(property)),
        duration);
}

// The setter must be callable, since it is called at each step. The getter is first called when
// the tween starts, so what it captures must last until then.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
         const Entity* target) {
    auto core = std::make_unique<ValueTween>(std::move(getter), std::move(setter), to);
    // Without a target the tween is tied to no entity, and the callbacks' captures must outlive
    // it.
    if (target)
        core->SetTarget(const_cast<Entity*>(target));
    return Start(std::move(core), duration);
}

Tween Value(float from, float to, float duration, std::function<void(float)> onValue,
            const Entity* target) {
    auto core = std::make_unique<ValueTween>(from, std::move(onValue), to);
    if (target)
        core->SetTarget(const_cast<Entity*>(target));
    return Start(std::move(core), duration);
}

// The ends pass through float, which holds whole numbers exactly up to 16,777,216 in size. Going
// from 0 to 3, progress 0.4 gives 1.2 and hands over 1.
Tween ValueInt(int from, int to, float duration, std::function<void(int)> onValue,
               const Entity* target) {
    auto core = std::make_unique<ValueTween>(static_cast<float>(from), std::move(onValue),
                                             static_cast<float>(to));
    if (target)
        core->SetTarget(const_cast<Entity*>(target));
    return Start(std::move(core), duration);
}

}  // namespace Tweens
}  // namespace Engine
