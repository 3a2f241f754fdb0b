/*
 * Steps a Runtime through frames of 1/60 s and compares what tweens leave behind with values
 * worked out by hand. A test starts tweens, keeps a handle or a listener where it needs one,
 * advances with RunFrames and then reads the object, the handle or the count of running tweens.
 * Expected numbers therefore hang on how many frames ran before the check. Listeners capture the
 * test's locals by reference, so those locals have to outlive the frames that call them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Material.h"
#include "engine/fx/Renderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using Engine::Ease;
using Engine::LoopType;
using Engine::Object;
using Engine::Runtime;
using Engine::Tween;
using Engine::Vector3;
namespace Tweens = Engine::Tweens;

namespace {

float LocalY(Object& o) {
    return o.GetTransform().localPosition.y;
}

// The frame number (1-based, counted by the runtime) in which the tween completed.
struct Watch {
    int completions = 0;
    int updates = 0;
    int64_t frame = -1;
    // NaN equals nothing, itself included, so the value check fails if the completion listener was
    // not called.
    float valueAtCompletion = NAN;
};

}  // namespace

// The end frame is (delay + duration * loops) * 60, rounded up. A delay of 0.25 s and a length of
// 0.5 s give 0.75 * 60 = 45, and 0.51 s gives 30.6, so that end falls in frame 31. A tween with no
// length still waits for a frame to run and ends in frame 1.
TEST(Tween, CompletesOnceInTheFrameWhoseTimeReachesItsEnd) {
    struct Case {
        const char* name;
        float duration, delay;
        int loops;
        LoopType loopType;
        int64_t completionFrame;  // frames of 1/60 s, the tween made before frame 1
        float endY;               // the value when the completion listener runs
    };
    const Case cases[] = {
        {"half a second", 0.5f, 0, 1, LoopType::Restart, 30, 10},
        {"after a delay", 0.5f, 0.25f, 1, LoopType::Restart, 45, 10},
        {"two loops", 0.5f, 0, 2, LoopType::Restart, 60, 10},
        {"two loops there and back", 0.5f, 0, 2, LoopType::Yoyo, 60, 0},
        {"three loops going on", 0.5f, 0, 3, LoopType::Incremental, 90, 30},
        {"no length", 0, 0, 1, LoopType::Restart, 1, 10},
        {"a length between frames", 0.51f, 0, 1, LoopType::Restart, 31, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        Object& o = rt.CreateObject("Label");
        Watch w;
        Tweens::LocalMoveY(o, 10, c.duration)
            .SetDelay(c.delay)
            .SetLoops(c.loops, c.loopType)
            .SetEase(Ease::Linear)
            .OnUpdate([&] { ++w.updates; })
            .OnComplete([&] {
                ++w.completions;
                w.frame = rt.GetTime().FrameCount();
                // Read inside the listener to show that the final value is already written when
                // the listener runs.
                w.valueAtCompletion = LocalY(o);
            });
        rt.RunFrames(static_cast<int>(c.completionFrame) + 20);
        EXPECT_EQ(w.completions, 1);
        EXPECT_EQ(w.frame, c.completionFrame);
        EXPECT_FLOAT_EQ(w.valueAtCompletion, c.endY);
        EXPECT_FLOAT_EQ(LocalY(o), c.endY);
        EXPECT_EQ(Tweens::RunningCount(), 0);
    }
}

// A relative move adds to the position found when the delay is over. Had the start been taken at
// the time of the call, the move would run from 0 to 20 and not from 100 to 120.
TEST(Tween, StartsFromTheValueFoundAfterItsDelayAndEases) {
    Runtime rt;
    Object& o = rt.CreateObject("Hint");
    Tweens::LocalMoveY(o, 20, 1).SetRelative().SetDelay(0.5f).SetEase(Ease::OutQuad);
    rt.RunFrames(15);
    o.GetTransform().localPosition.y = 100;  // moved during the delay
    rt.RunFrames(15 + 30);                   // 0.5 s of the move
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so 15 of the 20 are covered and y is 115.
    EXPECT_FLOAT_EQ(LocalY(o), 100 + 20 * 0.75f);
    rt.RunFrames(30);
    EXPECT_FLOAT_EQ(LocalY(o), 120);
}

// The first tween takes 18 frames and the second 12, so the pair must end in frame 30. A frame
// lost or gained at the handover would shift that number.
TEST(Tween, ChainedTweenMadeOnCompletionRunsItsFullLength) {
    Runtime rt;
    Object& o = rt.CreateObject("Lock");
    int64_t shrunk = -1;
    Tweens::Scale(o, 1.2f, 0.3f).OnComplete([&] {
        // Takes its first step in the same pass, from the end of the first.
        Tweens::Scale(o, 0, 0.2f).SetEase(Ease::Linear).OnComplete([&] {
            // The nested captures refer to the test's own locals and not to the outer closure, so
            // they hold even if the first listener is gone by now.
            shrunk = rt.GetTime().FrameCount();
        });
    });
    rt.RunFrames(18);
    EXPECT_FLOAT_EQ(o.GetTransform().localScale.x, 1.2f);
    rt.RunFrames(6);  // 0.1 s into the shrink
    EXPECT_FLOAT_EQ(o.GetTransform().localScale.x, 0.6f);
    rt.RunFrames(10);
    EXPECT_EQ(shrunk, 30);
}

// Each case lets two tweens of one second run for half of it, ends one or both in its own way and
// then runs long enough for a survivor to finish. A plain kill leaves y at 5 and stays silent,
// while completing jumps to 10 and calls the listener once.
TEST(Tween, KillStopsWithOrWithoutCompletion) {
    enum class How {
        Handle,
        HandleComplete,
        Target,
        TargetComplete,
        ObjectOfComponent,
        DestroyTarget,
        DestroyLink
    };
    struct Case {
        const char* name;
        How how;
        float yAfter;
        int completions;
    };
    const Case cases[] = {
        {"handle", How::Handle, 5, 0},
        {"handle, completing", How::HandleComplete, 10, 1},
        {"by target", How::Target, 5, 0},
        {"by target, completing", How::TargetComplete, 10, 1},
        {"a component's tween by its object", How::ObjectOfComponent, 5, 0},
        {"target destroyed", How::DestroyTarget, 5, 0},
        // Removal comes at the end of the next frame, which still moves it.
        {"linked entity destroyed", How::DestroyLink, 31 / 6.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        Object& o = rt.CreateObject("Notice");
        auto& text = o.AddComponent<Engine::UI::Text>();
        Object& owner = rt.CreateObject("Owner");
        int completions = 0, updates = 0;
        Tween t =
            Tweens::LocalMoveY(o, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        // This one targets the Text component and not the object, so it shows whether a kill by
        // object reaches the object's components.
        Tween fade = Tweens::Fade(text, 0, 1).OnUpdate([&] { ++updates; });
        if (c.how == How::DestroyLink)
            t.SetLink(owner);
        rt.RunFrames(30);
        int updatesBefore = updates;
        switch (c.how) {
            case How::Handle:
                t.Kill();
                break;
            case How::HandleComplete:
                t.Complete();
                break;
            case How::Target:
                EXPECT_EQ(Tweens::Kill(o), 2);
                break;
            case How::TargetComplete:
                Tweens::Kill(o, true);
                break;
            case How::ObjectOfComponent:
                Tweens::Kill(o);
                break;
            case How::DestroyTarget:
                rt.Destroy(o);
                break;
            case How::DestroyLink:
                rt.Destroy(owner);
                break;
        }
        rt.RunFrames(60);
        // In that case the object is gone by now, and reading its transform would follow a
        // dangling reference.
        if (c.how != How::DestroyTarget) {
            EXPECT_FLOAT_EQ(LocalY(o), c.yAfter);
        }
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(t.IsActive());
        if (c.how == How::ObjectOfComponent || c.how == How::DestroyTarget) {
            EXPECT_FALSE(fade.IsActive());
            // A kill by object stops the fade at once. A destroyed object stays until the end of
            // the next frame, so its fade gets one more update.
            EXPECT_EQ(updates, updatesBefore + (c.how == How::DestroyTarget ? 1 : 0));
        }
        t.Kill(true);  // an inactive handle does nothing
        EXPECT_EQ(completions, c.completions);
    }
}

// Relative rotation in this mode counts angles that may pass 360, and the angle read back is
// wrapped: 350 + 22.5 = 372.5 reads as 12.5, and the end, 395, as 35.
TEST(Tween, RotatesRelativeBeyondAFullTurn) {
    Runtime rt;
    Object& gear = rt.CreateObject("Gear");
    gear.GetTransform().SetLocalEulerAngles({0, 350, 0});
    Tweens::LocalRotate(gear, {0, 45, 0}, 1, Engine::RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear);
    rt.RunFrames(30);
    EXPECT_NEAR(gear.GetTransform().LocalEulerAngles().y, 12.5f, 1e-3f);  // 372.5
    rt.RunFrames(30);
    EXPECT_NEAR(gear.GetTransform().LocalEulerAngles().y, 35, 1e-3f);

    // A spin of a hundred turns really turns: 120 degrees after the first second.
    Object& icon = rt.CreateObject("Icon");
    // Start and end are the same orientation, because 36000 is 100 * 360. Interpolating between
    // orientations would not move at all, whereas counting angles gives 36000 / 300 = 120 degrees
    // a second.
    Tweens::LocalRotate(icon, {0, 0, 36000}, 300, Engine::RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear);
    rt.RunFrames(60);
    EXPECT_NEAR(icon.GetTransform().LocalEulerAngles().z, 120, 1e-2f);

    // The shortest way back to rest.
    Tweens::Kill(icon);
    Tweens::LocalRotate(icon, {0, 0, 0}, 0.5f);
    rt.RunFrames(30);
    EXPECT_NEAR(Engine::Quaternion::Angle(icon.GetTransform().localRotation, {}), 0, 1e-2f);

    // Adding about the object's own axis comes back round after 360.
    Object& token = rt.CreateObject("Token");
    token.GetTransform().SetLocalEulerAngles({30, 0, 0});
    Engine::Quaternion before = token.GetTransform().localRotation;
    Tweens::LocalRotate(token, {0, 360, 0}, 0.35f, Engine::RotateMode::LocalAxisAdd);
    rt.RunFrames(10);
    // Checked in mid turn, after 10 of 21 frames, because a tween that did nothing would also pass
    // the final comparison.
    EXPECT_GT(Engine::Quaternion::Angle(token.GetTransform().localRotation, before), 1);
    rt.RunFrames(20);
    EXPECT_NEAR(Engine::Quaternion::Angle(token.GetTransform().localRotation, before), 0, 0.05f);
}

// Both tweens run without end. After 1.5 loops the yoyo is at 5 on its way back, and the
// incremental one, whose second loop starts from 10, is at 15.
TEST(Tween, LoopsRunAgainBackwardsOrOnward) {
    Runtime rt;
    Object& yoyo = rt.CreateObject("Yoyo");
    Object& onward = rt.CreateObject("Onward");
    Tweens::LocalMoveY(yoyo, 10, 1).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
    Tweens::LocalMoveY(onward, 10, 1)
        .SetRelative()
        .SetLoops(-1, LoopType::Incremental)
        .SetEase(Ease::Linear);
    rt.RunFrames(90);
    EXPECT_FLOAT_EQ(LocalY(yoyo), 5);  // half way back
    EXPECT_FLOAT_EQ(LocalY(onward), 15);
    rt.RunFrames(30);
    EXPECT_FLOAT_EQ(LocalY(yoyo), 0);
    EXPECT_FLOAT_EQ(LocalY(onward), 20);
    EXPECT_EQ(Tweens::RunningCount(), 2);
    // Completing an endless loop ends the running loop.
    Tweens::Kill(onward, true);
    EXPECT_FLOAT_EQ(LocalY(onward), 30);
}

// With the time scale at 0 the held tween makes no progress in 30 frames, while the unscaled one
// covers its full 0.5 s.
TEST(Tween, RunsOnUnscaledTimeWhenAsked) {
    Runtime rt;
    rt.GetTime().SetTimeScale(0);
    Object& held = rt.CreateObject("Held");
    Object& free = rt.CreateObject("Free");
    Tweens::LocalMoveY(held, 10, 0.5f);
    Tweens::LocalMoveY(free, 10, 0.5f).SetUnscaled();
    rt.RunFrames(30);
    EXPECT_FLOAT_EQ(LocalY(held), 0);
    EXPECT_FLOAT_EQ(LocalY(free), 10);
}

// The timeline in seconds: both scales run from 0 to 0.2, the scale back to 0.4, the wait to 0.5,
// where the callback fires, and the move to 0.6. At 60 frames a second that puts the notes at
// frames 12, 30 and 36.
TEST(Tween, SequencePlacesTweensWaitsAndCallbacksOnOneTimeline) {
    Runtime rt;
    Object& o = rt.CreateObject("Row");
    Object& icon = rt.CreateObject("Icon");
    std::vector<std::string> log;
    auto note = [&](std::string what) {
        // The text is captured by value because the parameter dies when note returns, before the
        // callback runs.
        return [&, what] { log.push_back(what + "@" + std::to_string(rt.GetTime().FrameCount())); };
    };
    Engine::Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Scale(o, 1.1f, 0.2f).SetEase(Ease::Linear).OnComplete(note("up")))
        .Join(Tweens::Scale(icon, 1.1f, 0.2f))
        .Append(Tweens::Scale(o, 1, 0.2f).SetEase(Ease::Linear))
        .AppendInterval(0.1f)
        .AppendCallback(note("done"))
        .Append(Tweens::LocalMoveY(o, 5, 0.1f).SetRelative());
    s.OnComplete(note("sequence"));
    EXPECT_EQ(Tweens::RunningCount(), 1);  // placed tweens left the running list

    o.GetTransform().localPosition.y = 7;  // the move takes its start when reached
    rt.RunFrames(6);
    // Halfway through the first 0.2 s: linear gives 1 + 0.1 * 0.5, and the icon's default OutQuad
    // gives 1 + 0.1 * 0.75.
    EXPECT_FLOAT_EQ(o.GetTransform().localScale.x, 1.05f);
    EXPECT_FLOAT_EQ(icon.GetTransform().localScale.x, 1.075f);  // joined, on its own ease
    rt.RunFrames(40);
    EXPECT_EQ(log, (std::vector<std::string>{"up@12", "done@30", "sequence@36"}));
    EXPECT_FLOAT_EQ(o.GetTransform().localScale.x, 1);
    EXPECT_FLOAT_EQ(icon.GetTransform().localScale.x, 1.1f);
    EXPECT_FLOAT_EQ(LocalY(o), 12);
    EXPECT_FALSE(s.IsActive());

    // A sequence dies with the target of its first tween.
    Engine::Sequence pop = Tweens::NewSequence();
    pop.Append(Tweens::Scale(icon, 2, 1)).AppendCallback(note("never"));
    rt.Destroy(icon);
    rt.RunFrames(70);
    EXPECT_FALSE(pop.IsActive());
    EXPECT_EQ(log.size(), 3u);
}

// Handles must keep naming the tween they were made for while others leave the list. Of the 30
// tweens, the ten with an index divisible by 3 last 3 frames and the other twenty last 60.
TEST(Tween, HandlesFindTheirOwnTweenWhileOthersEndAroundThem) {
    Runtime rt;
    Object& o = rt.CreateObject("Row");
    // Every third tween is short, so each pass forgets some between ones that run on.
    std::vector<Tween> handles;
    for (int i = 0; i < 30; ++i)
        handles.push_back(Tweens::LocalMoveX(o, 1, i % 3 == 0 ? 0.05f : 1.0f));
    Tween placed = Tweens::LocalMoveZ(o, 1, 0.5f);
    Engine::Sequence s = Tweens::NewSequence();
    s.AppendInterval(0.2f).Append(placed);
    rt.RunFrames(6);
    for (size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(handles[i].IsActive(), i % 3 != 0);
    }
    EXPECT_TRUE(placed.IsActive());  // in its sequence, still reached through its handle
    handles[4].Kill();
    EXPECT_FALSE(handles[4].IsActive());
    EXPECT_TRUE(handles[5].IsActive());
    const Tween later = Tweens::LocalMoveY(o, 1, 1);
    rt.RunFrames(1);
    EXPECT_TRUE(later.IsActive());
    EXPECT_FALSE(handles[4].IsActive());
    EXPECT_EQ(Tweens::RunningCount(), 19 + 1 + 1);  // the long ones left, the sequence, the new
    // The last to end is the later tween, made after frame 6 and ending in frame 66; these frames
    // bring the count to 67.
    rt.RunFrames(60);
    EXPECT_FALSE(placed.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::RunningCount(), 0);
}

// From 0 to 360 in 60 frames is 6 a frame, so the first write is 6, the thirtieth 180 and the
// sixtieth 360.
TEST(Tween, WholeNumberTweenWritesRoundedSteps) {
    Runtime rt;
    Object& ring = rt.CreateObject("Ring");
    std::vector<int> written;
    Tweens::ValueInt(
        0, 360, 1, [&](int v) { written.push_back(v); }, &ring)
        .SetEase(Ease::Linear);
    rt.RunFrames(30);
    ASSERT_EQ(written.size(), 30u);  // made between frames: the first step is a frame in
    EXPECT_EQ(written.front(), 6);
    EXPECT_EQ(written.back(), 180);
    rt.RunFrames(40);
    EXPECT_EQ(written.back(), 360);
    EXPECT_EQ(written.size(), 60u);
}

// The offsets must be gone when a shake or punch ends. The final comparisons are exact, so a start
// rebuilt with a rounding error would fail them.
TEST(Tween, ShakesAndPunchesReturnToTheStart) {
    Runtime rt;
    Object& button = rt.CreateObject("Button");
    button.GetTransform().localPosition = {100, 50, 3};
    float widest = 0;
    Tweens::ShakePosition(button, 1, 20, 10, 90).OnUpdate([&] {
        Vector3 d = button.GetTransform().localPosition - Vector3{100, 50, 3};
        widest = std::max(widest, d.Magnitude());
        EXPECT_EQ(d.z, 0);
    });
    rt.RunFrames(30);
    EXPECT_GT(widest, 1);
    EXPECT_LE(widest, 20.001f);
    rt.RunFrames(30);
    EXPECT_EQ(button.GetTransform().localPosition, (Vector3{100, 50, 3}));

    float biggest = 0, smallest = 10;
    Tweens::PunchScale(button, {0.2f, 0.2f, 0.2f}, 0.3f, 10, 1).OnUpdate([&] {
        biggest = std::max(biggest, button.GetTransform().localScale.x);
        smallest = std::min(smallest, button.GetTransform().localScale.x);
    });
    rt.RunFrames(18);
    EXPECT_GT(biggest, 1.1f);
    EXPECT_LT(smallest, 0.95f);
    EXPECT_EQ(button.GetTransform().localScale, Vector3::One());
}

// Tweens on different properties of one target run side by side, and the targets' own rules still
// hold: the group clamps 2 to 1, the slider notifies its listener, and the mesh writes to a
// material of its own.
TEST(Tween, ReachesEveryKindOfTarget) {
    Runtime rt;
    Object& o = rt.CreateObject("Widget");
    auto& rect = o.AddComponent<Engine::UI::RectTransform>();
    auto& image = o.AddComponent<Engine::UI::Image>();
    auto& group = o.AddComponent<Engine::UI::CanvasGroup>();
    auto& slider = o.AddComponent<Engine::UI::Slider>();
    auto& label = o.AddComponent<Engine::UI::Text>();
    auto& sprite = o.AddComponent<Engine::SpriteRenderer>();
    Engine::Material ring;
    ring.name = "Ring";
    ring.SetFloat("_Arc1", 0);
    auto& mesh = rt.CreateObject("Mesh").AddComponent<Engine::MeshRenderer>();
    mesh.SetSharedMaterial(0, &ring);
    std::vector<float> heard;
    slider.onValueChanged.Subscribe([&](float v) { heard.push_back(v); });

    const Engine::Color green{0, 1, 0, 1};
    Tweens::Color(label, green, 0.5f);
    Tweens::Fade(image, 0.25f, 0.5f);
    Tweens::Fade(group, 2, 0.5f);  // the group keeps alpha in 0..1
    Tweens::FillAmount(image, 0.5f, 0.5f);
    Tweens::AnchorPos(rect, {0, 147}, 0.5f);
    Tweens::SizeDelta(rect, {300, 100}, 0.5f);
    Tweens::Value(slider, 0.8f, 0.3f).SetEase(Ease::Linear);
    Tweens::Color(sprite, Engine::Color::Clear(), 0.5f);
    Tweens::Color(mesh, green, 0.5f);
    // This tween and the one above both act on the mesh's colour. The expected result takes its
    // alpha from here, 0.5, and not the 1 of green.
    Tweens::Fade(mesh, 0.5f, 0.5f);
    Tweens::Float(mesh, "_Arc1", 360, 0.5f);
    group.alpha = 0.5f;
    rt.RunFrames(30);

    EXPECT_EQ(label.color, green);
    EXPECT_FLOAT_EQ(image.color.a, 0.25f);
    EXPECT_FLOAT_EQ(group.alpha, 1);
    EXPECT_FLOAT_EQ(image.fillAmount, 0.5f);
    EXPECT_EQ(rect.AnchoredPosition(), (Engine::Vector2{0, 147}));
    EXPECT_EQ(rect.sizeDelta, (Engine::Vector2{300, 100}));
    EXPECT_FLOAT_EQ(slider.Value(), 0.8f);
    EXPECT_EQ(heard.size(), 18u);  // one change a frame, heard through the setter
    EXPECT_EQ(sprite.color, Engine::Color::Clear());
    EXPECT_EQ(mesh.GetMaterial()->color, (Engine::Color{0, 1, 0, 0.5f}));
    EXPECT_FLOAT_EQ(mesh.GetMaterial()->GetFloat("_Arc1"), 360);
    EXPECT_FLOAT_EQ(ring.GetFloat("_Arc1"), 0);  // the shared material is left as it was
}

// Relative targets are added to what the material holds: alpha goes to 0.75 - 0.5 = 0.25 and the
// float to 90 + 180 = 270. Tweens on slot 3, where there is no material, still leave the running
// list at their end.
TEST(Tween, MaterialTweensGoRelativeAndLeaveAMissingSlotAlone) {
    Runtime rt;
    Engine::Material base;
    base.color = {1, 1, 1, 0.75f};
    base.SetFloat("_Arc1", 90);
    auto& mesh = rt.CreateObject("Mesh").AddComponent<Engine::MeshRenderer>();
    mesh.SetSharedMaterial(0, &base);
    Tweens::Fade(mesh, -0.5f, 0.5f).SetRelative().SetEase(Ease::Linear);
    Tweens::Float(mesh, "_Arc1", 180, 0.5f).SetRelative();
    Tweens::Color(mesh, {0, 0, 1, 0}, 0.5f, 3).SetRelative();  // no such slot
    Tweens::Fade(mesh, 0, 0.5f, 3);
    rt.RunFrames(15);
    EXPECT_FLOAT_EQ(mesh.GetMaterial()->color.a, 0.5f);  // halfway from 0.75 to 0.25
    rt.RunFrames(15);
    EXPECT_FLOAT_EQ(mesh.GetMaterial()->color.a, 0.25f);
    EXPECT_EQ(mesh.GetMaterial()->color.r, 1);
    EXPECT_FLOAT_EQ(mesh.GetMaterial()->GetFloat("_Arc1"), 270);
    EXPECT_EQ(mesh.GetMaterial(3), nullptr);
    EXPECT_EQ(Tweens::RunningCount(), 0);
}

// The loop casts integers to Ease, so it relies on the enumerators from Linear to InOutBounce
// being consecutive. A curve placed after InOutBounce would not be reached.
TEST(Ease, CurvesRunFromZeroToOne) {
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(Engine::Evaluate(static_cast<Ease>(e), 0), 0, 1e-5f);
        EXPECT_NEAR(Engine::Evaluate(static_cast<Ease>(e), 1), 1, 1e-5f);
    }
    struct Case {
        Ease ease;
        float t, value;
    };
    // Worked from the usual formulas: InSine at 0.5 is 1 - cos(pi / 4) = 0.29289. InOutBack at 0.1
    // is below zero because the curve pulls back before it moves forward.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},        {Ease::InSine, 0.5f, 0.29289f},
        {Ease::InOutBack, 0.5f, 0.5f},      {Ease::InOutBack, 0.1f, -0.0375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Engine::Evaluate(c.ease, c.t), c.value, 1e-4f);
    }
    EXPECT_EQ(Engine::DefaultEase, Ease::OutQuad);
}

// The first listener throws in frame 6. The exception must not leave RunFrames, and the other
// tween must still go on to its end in frame 12.
TEST(Tween, CallbackErrorsAreLoggedAndEndOnlyTheCallback) {
    Runtime rt;
    Engine::LogCapture log;
    Object& o = rt.CreateObject("Thing");
    Tweens::LocalMoveY(o, 1, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
    Object& other = rt.CreateObject("Other");
    Tweens::LocalMoveY(other, 1, 0.2f);
    rt.RunFrames(20);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "boom"));
    EXPECT_FLOAT_EQ(LocalY(other), 1);
}
