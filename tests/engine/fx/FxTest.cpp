/*
 * Runs the fx components frame by frame and compares what they did with the frame it was due in.
 * Animator events and delayed calls name an operation as text, which is looked up on a component,
 * here the Receiver, and that notes the call with its frame number. The scripted controllers come
 * from records that Fixture writes to disk before it starts the Runtime. A frame is 1/60 s, so an
 * expected frame number is the starting frame plus the seconds times 60, adjusted for speed and
 * time scale; audio alone is shown to ignore the scale.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Operations.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/fx/AnimatorController.h"
#include "engine/fx/AudioSource.h"
#include "engine/fx/DelayedCalls.h"
#include "engine/fx/Material.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/SplineComputer.h"
#include "tests/support/TempDir.h"

using Engine::Animator;
using Engine::Object;
using Engine::Runtime;

namespace {

// Notes every operation called on it, with the frame it came in.
class Receiver final : public Engine::Component {
public:
    std::vector<std::string> calls;
    bool destroyOnHit = false;
    // Runs inside the animator's event call, which lets a test create or destroy objects in the
    // middle of a pass. It comes before destroyOnHit is looked at.
    std::function<void()> onHit;
    void InstantiateCoin() { Note("coin"); }
    void Hit() {
        Note("hit");
        if (onHit)
            onHit();
        if (destroyOnHit)
            GetRuntime().Destroy(GetObject());
    }
    void Close() { Note("close"); }
    // The frame is read during the call, so "hit@16" means that FrameCount() was 16 when the
    // operation ran.
    void Note(const char* what) {
        calls.push_back(std::string(what) + "@" +
                        std::to_string(GetRuntime().GetTime().FrameCount()));
    }
};
// The strings registered here are the ones the controller events and DelayedCalls::Invoke use.
// Changing one means changing it in those places too, as the compiler does not compare them.
ENGINE_REGISTER_COMPONENT(Receiver, "TestReceiver");
ENGINE_REGISTER_OPERATION(Receiver, "InstantiateCoin", &Receiver::InstantiateCoin);
ENGINE_REGISTER_OPERATION(Receiver, "Hit", &Receiver::Hit);
ENGINE_REGISTER_OPERATION(Receiver, "Close", &Receiver::Close);

// A pipe that throws a coin half way through each 1 s loop, and a cutter whose 0.5 s swing,
// started by a trigger, ends by itself.
constexpr const char* Controllers = R"({"records": [
    {"type": "AnimatorController", "name": "Pipe", "fields": {
        "parameters": [{"name": "isCoin", "type": 2}],
        "states": [
            {"name": "Idle", "length": 1, "loop": true, "events": [{"time": 0.5, "operation": "InstantiateCoin"}],
             "transitions": [{"to": "Coin", "conditions": [{"parameter": "isCoin", "mode": 0}]}]},
            {"name": "Coin", "length": 1, "loop": true}]}},
    {"type": "AnimatorController", "name": "Cutter", "fields": {
        "parameters": [{"name": "cut", "type": 3}],
        "defaultState": "Rest",
        "states": [
            {"name": "Rest", "length": 1, "loop": true},
            {"name": "Swing", "length": 0.5, "events": [{"time": 0.25, "operation": "Hit"}, {"time": 0.5, "operation": "Close"}],
             "transitions": [{"to": "Rest", "hasExitTime": true, "exitTime": 1}]}],
        "anyState": [{"to": "Swing", "conditions": [{"parameter": "cut", "mode": 0}]}]}},
    {"type": "AnimatorController", "name": "Pair", "fields": {
        "states": [
            {"name": "Early", "length": 1, "loop": true, "events": [{"time": 0.25, "operation": "Hit"}]},
            {"name": "Late", "length": 1, "loop": true, "events": [{"time": 0.75, "operation": "Close"}]}]}}]})";

struct Fixture {
    // Declared before rt and so destroyed after it: the directory is there for as long as the
    // runtime is.
    TestSupport::TempDir dir;
    std::unique_ptr<Runtime> rt;
    Fixture() {
        // Both files are written before the Runtime is made, so its data is in place whenever it
        // loads it.
        dir.Write("engine.json", R"({"scenes": []})");
        dir.Write("records/animators.json", Controllers);
        rt = std::make_unique<Runtime>(Runtime::Options{.dataDir = dir.Path().string()});
    }
    // The Receiver goes on the same object as the Animator, so that the events find their
    // operations there. The object belongs to the runtime: the returned reference and *receiver
    // are good until it is destroyed.
    Animator& Make(const char* name, const char* controller, Receiver** receiver) {
        Object& o = rt->CreateObject(name);
        *receiver = &o.AddComponent<Receiver>();
        auto& animator = o.AddComponent<Animator>();
        animator.controller = rt->GetResources().GetRecord<Engine::AnimatorController>(controller);
        return animator;
    }
};

}  // namespace

TEST(Animator, EventsCallOperationsByNameAsTheStatePassesThem) {
    Fixture f;
    Receiver* pipe = nullptr;
    Animator& a = f.Make("Pipe", "Pipe", &pipe);
    a.Play("Idle", 0, 0);
    // The event at 0.5 s comes in frame 30 and, a lap later, in frame 90; the third, 150, lies
    // beyond these 140.
    f.rt->RunFrames(140);
    EXPECT_EQ(pipe->calls, (std::vector<std::string>{"coin@30", "coin@90"}));

    // From a normalised time past the event, the next one comes on the next lap.
    pipe->calls.clear();
    a.Play("Idle", 0, 0.6f);
    // Starts at frame 140 from 0.6 s. The event is next passed at 1.5 s, 0.9 s or 54 frames on:
    // 140 + 54 = 194.
    f.rt->RunFrames(60);
    EXPECT_EQ(pipe->calls, (std::vector<std::string>{"coin@194"}));

    // Playing the running state without a time keeps it going; faster runs the laps faster.
    a.Play("Idle");
    a.speed = 1.5f;
    // Whole laps stay in the normalised time: 0.6 plus 60 frames gives 1.6, not 0.6 again.
    EXPECT_NEAR(a.NormalizedTime(), 1.6f, 1e-4f);
    pipe->calls.clear();
    // From 1.6 to the event at 2.5 is 0.9 s of state time, 0.6 s at speed 1.5, so 36 frames after
    // frame 200: 236.
    f.rt->RunFrames(40);  // 1 s of state time
    EXPECT_EQ(pipe->calls, (std::vector<std::string>{"coin@236"}));

    // Disabled, it holds; a bool moves it on.
    a.SetEnabled(false);
    double held = a.StateSeconds();
    f.rt->RunFrames(30);
    EXPECT_EQ(a.StateSeconds(), held);
    a.SetEnabled(true);
    a.SetBool("isCoin", true);
    f.rt->Frame();
    EXPECT_EQ(a.CurrentState(), "Coin");
    EXPECT_TRUE(a.GetBool("isCoin"));
}

TEST(Animator, TriggerStartsASwingThatEndsByItself) {
    Fixture f;
    Receiver* cutter = nullptr;
    Animator& a = f.Make("Axe", "Cutter", &cutter);
    // No Play was called: the controller's defaultState is where it starts.
    EXPECT_EQ(a.CurrentState(), "Rest");
    a.SetTrigger("cut");
    f.rt->Frame();
    EXPECT_EQ(a.CurrentState(), "Swing");
    EXPECT_FALSE(a.GetBool("cut"));  // the transition spent it
    // Swing began in frame 1, so its events at 0.25 s and 0.5 s come 15 and 30 frames later, in 16
    // and 31. Its exit time of 1 then leads back to Rest.
    f.rt->RunFrames(40);
    // The event at the very end of a state that does not loop fires too, once.
    EXPECT_EQ(cutter->calls, (std::vector<std::string>{"hit@16", "close@31"}));
    EXPECT_EQ(a.CurrentState(), "Rest");
}

// Each state's own timeline: switching between states that both have events fires only those
// of the state playing, the first one's again once it is back.
TEST(Animator, EventsFollowTheStateNowPlayingAcrossSwitches) {
    Fixture f;
    Receiver* r = nullptr;
    Animator& a = f.Make("Pair", "Pair", &r);
    a.Play("Early", 0, 0);
    f.rt->RunFrames(60);
    a.Play("Late", 0, 0);
    f.rt->RunFrames(60);
    a.Play("Early", 0, 0);
    f.rt->RunFrames(60);
    // The states start at frames 0, 60 and 120, which gives 0 + 15, 60 + 45 and 120 + 15.
    EXPECT_EQ(r->calls, (std::vector<std::string>{"hit@15", "close@105", "hit@135"}));
}

TEST(Animator, EventThatDestroysItsObjectEndsTheWalkSafely) {
    Fixture f;
    Receiver* cutter = nullptr;
    Animator& a = f.Make("Axe", "Cutter", &cutter);
    cutter->destroyOnHit = true;
    a.Play("Swing", 0, 0);
    f.rt->RunFrames(60);  // hit at 0.25 s destroys the object at the end of that frame
    // Looked up by name, because a and cutter refer to components that are gone by now.
    EXPECT_EQ(f.rt->Find("Axe"), nullptr);
}

TEST(Animator, AnEventsNewAndDestroyedAnimatorsSitOutTheRestOfThePass) {
    Fixture f;
    Receiver* cutter = nullptr;
    Receiver* other = nullptr;
    Animator& axe = f.Make("Axe", "Cutter", &cutter);
    Animator& later = f.Make("Later", "Pipe", &other);  // after the axe in the pass
    later.Play("Idle", 0, 0);
    Animator* made = nullptr;
    double laterAtHit = -1;
    // Runs within the axe's own step. It reads the time of later before destroying it, and the 14
    // frames already run make that time more than zero.
    cutter->onHit = [&] {
        Receiver* ignored = nullptr;
        made = &f.Make("Made", "Pipe", &ignored);
        made->Play("Idle", 0, 0);
        laterAtHit = later.StateSeconds();
        f.rt->Destroy(later.GetObject());
    };
    axe.Play("Swing", 0, 0);
    f.rt->RunFrames(14);  // the hit comes in frame 15
    EXPECT_EQ(made, nullptr);
    f.rt->Frame();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->StateSeconds(), 0);  // made in the pass: its first step is next frame's
    // Destroyed during the pass, it can no longer be found once that frame is over.
    EXPECT_EQ(f.rt->Find("Later"), nullptr);
    EXPECT_GT(laterAtHit, 0);
    f.rt->Frame();
    EXPECT_GT(made->StateSeconds(), 0);
}

TEST(Animator, RecordsWhatItWasAskedWithoutAController) {
    Runtime rt;
    Engine::LogCapture log;
    // Without a controller there are no states to check a name against, so the animator just keeps
    // the last state, time and parameters it was given and logs nothing.
    auto& menu = rt.CreateObject("Menu").AddComponent<Animator>();
    menu.Play("MenuOut", 0, 0);
    menu.Play("Store", 0, 1);  // jumped to the end
    menu.SetBool("isPlay", true);
    EXPECT_EQ(menu.CurrentState(), "Store");
    EXPECT_FLOAT_EQ(menu.NormalizedTime(), 1);
    EXPECT_EQ(menu.PlayCount(), 2);
    EXPECT_TRUE(menu.GetBool("isPlay"));
    EXPECT_TRUE(log.Entries().empty());

    // With a controller, a state it lacks is refused and logged.
    Engine::AnimatorController controller;
    controller.states.push_back({.name = "Menu"});
    menu.controller = &controller;
    // The refused Play leaves the earlier state in place.
    menu.Play("Nowhere");
    EXPECT_EQ(menu.CurrentState(), "Store");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "has no state Nowhere"));
}

TEST(DelayedCalls, FireOnceWhenDueUnlessCancelledOrTheHostIsGone) {
    Runtime rt;
    auto& panel = rt.CreateObject("Panel").AddComponent<Receiver>();
    auto& gone = rt.CreateObject("Gone").AddComponent<Receiver>();
    Engine::DelayedCalls::Invoke(panel, "Close", 2);
    Engine::DelayedCalls::Invoke(panel, "Hit", 0);  // next frame
    Engine::DelayedCalls::Invoke(panel, "InstantiateCoin", 1);
    Engine::DelayedCalls::Invoke(gone, "Close", 0.5f);
    EXPECT_TRUE(Engine::DelayedCalls::IsInvoking(panel, "Close"));
    Engine::DelayedCalls::Cancel(panel, "InstantiateCoin");
    rt.Destroy(gone.GetObject());
    panel.GetObject().SetActive(false);  // deactivation does not stop them
    // Runs past each due time: Close is due at 2 * 60 = 120, while the cancelled coin would have
    // come at 60.
    rt.RunFrames(180);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"hit@1", "close@120"}));
    EXPECT_FALSE(Engine::DelayedCalls::IsInvoking(panel));

    // A paused game holds them.
    Engine::DelayedCalls::Invoke(panel, "Close", 0.5f);
    rt.GetTime().SetTimeScale(0);
    rt.RunFrames(60);
    EXPECT_EQ(panel.calls.size(), 2u);
    rt.GetTime().SetTimeScale(1);
    // The 60 paused frames did not count, so the full 0.5 s, 30 frames, is still to run.
    rt.RunFrames(30);
    EXPECT_EQ(panel.calls.size(), 3u);
}

TEST(ParticleSystem, PlaysForItsDurationOrUntilStopped) {
    Runtime rt;
    Object& effect = rt.CreateObject("Unlock");
    auto& burst = effect.AddComponent<Engine::ParticleSystem>();
    burst.looping = false;
    burst.duration = 1;
    burst.playOnAwake = false;
    Object& child = rt.CreateObject("Sparks", &effect);
    auto& sparks = child.AddComponent<Engine::ParticleSystem>();
    sparks.playOnAwake = false;

    // Later counts are compared with these and not with zero, so plays from before this point do
    // not matter.
    const int burstPlays = burst.PlayCount(), sparksPlays = sparks.PlayCount();
    burst.Play();  // with its children
    EXPECT_TRUE(burst.IsPlaying());
    EXPECT_TRUE(sparks.IsPlaying());
    // The duration of 1 s is 60 frames: still playing after 59, over with the next.
    rt.RunFrames(59);
    EXPECT_TRUE(burst.IsPlaying());
    rt.Frame();
    EXPECT_FALSE(burst.IsPlaying());
    EXPECT_TRUE(sparks.IsPlaying());  // it loops
    // The burst has already run out, yet Stop still reaches its looping child.
    burst.Stop();
    EXPECT_FALSE(sparks.IsPlaying());

    // Playing on awake means each activation; an inactive effect does not play.
    sparks.playOnAwake = true;
    effect.SetActive(false);
    burst.Play();
    // The one play counted is the earlier one; the call on the inactive effect adds nothing.
    EXPECT_EQ(burst.PlayCount(), burstPlays + 1);
    effect.SetActive(true);
    EXPECT_TRUE(sparks.IsPlaying());
    // One play came from burst.Play() taking its children along, the other from the activation.
    EXPECT_EQ(sparks.PlayCount(), sparksPlays + 2);
}

TEST(AudioSource, PlaysForTheClipLengthInRealTime) {
    Runtime rt;
    Engine::AudioClip click;
    click.length = 0.5f;
    auto& source = rt.CreateObject("Board").AddComponent<Engine::AudioSource>();
    source.clip = &click;
    rt.GetTime().SetTimeScale(0);  // sound goes on regardless
    source.Play();
    // The clip of 0.5 s lasts 30 frames of unscaled time, so after 29 it is one frame from its
    // end.
    rt.RunFrames(29);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.PlaybackTime(), 29 / 60.0f, 1e-5f);
    rt.Frame();
    EXPECT_FALSE(source.IsPlaying());
    source.loop = true;
    source.Play();
    // 100 frames are about 1.67 s, past three ends of the clip. PlayCount still comes to 2, as it
    // counts calls to Play and not laps.
    rt.RunFrames(100);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlayCount(), 2);
}

TEST(Renderer, ChangesGoToItsOwnCopyOfTheMaterial) {
    Runtime rt;
    Engine::Material belt, full;
    belt.name = "Belt";
    full.name = "Full";
    auto& a = rt.CreateObject("A").AddComponent<Engine::MeshRenderer>();
    auto& b = rt.CreateObject("B").AddComponent<Engine::MeshRenderer>();
    a.SetSharedMaterial(0, &belt);
    b.SetSharedMaterial(0, &belt);
    // Repeated calls return the same copy, so the offset set here and the colour set next are both
    // found on it, while b and belt keep their own values.
    a.GetMaterial()->SetTextureOffset("_BaseMap", {1, 2.5f});
    a.GetMaterial()->SetColor("_BaseColor", {1, 0, 0, 1});
    EXPECT_EQ(a.GetMaterial()->GetTextureOffset("_BaseMap"), (Engine::Vector2{1, 2.5f}));
    EXPECT_EQ(a.GetMaterial()->color, (Engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(b.GetMaterial()->GetTextureOffset("_BaseMap"), (Engine::Vector2{}));
    EXPECT_EQ(belt.color, Engine::Color::White());
    EXPECT_EQ(a.SharedMaterial(), &belt);

    a.SetSharedMaterial(0, &full);  // a new look drops the old copy
    EXPECT_EQ(a.SharedMaterial(), &full);
    EXPECT_EQ(a.GetMaterial()->name, "Full (Instance)");
    EXPECT_EQ(a.GetMaterial()->color, Engine::Color::White());
    // A slot without a material gives null, so callers must check before using the result.
    EXPECT_EQ(a.GetMaterial(3), nullptr);
}

TEST(SplineFollower, MovesAlongThePathAtItsSpeed) {
    Runtime rt;
    Object& path = rt.CreateObject("Path");
    // Raises the path by 1, so a world y below is the spline's own y plus 1.
    path.GetTransform().localPosition = {0, 1, 0};
    auto& spline = path.AddComponent<Engine::SplineComputer>();
    spline.type = Engine::SplineType::Linear;
    spline.SetPoints({{0, 0, 0}, {6, 0, 0}, {6, 6, 0}});
    EXPECT_FLOAT_EQ(spline.Length(), 12);

    Object& coin = rt.CreateObject("Coin");
    auto& follower = coin.AddComponent<Engine::SplineFollower>();
    int ends = 0;
    follower.onEndReached.Subscribe([&] { ++ends; });
    follower.SetSpline(&spline);
    follower.followSpeed = 2;
    // Places the coin at once, before a frame has run.
    follower.SetPercent(0);
    EXPECT_EQ(coin.GetTransform().Position(), (Engine::Vector3{0, 1, 0}));
    rt.RunFrames(120);  // 4 units
    EXPECT_NEAR(coin.GetTransform().Position().x, 4, 1e-3f);
    // 420 frames at 2 units per second would make 14, but the path is 12 long. The coin stops at
    // its end, (6, 6) raised to y = 7, and reports that once.
    rt.RunFrames(300);  // past the end
    EXPECT_NEAR(coin.GetTransform().Position().y, 7, 1e-3f);
    EXPECT_EQ(ends, 1);
    follower.follow = false;
    // 0.75 * 12 = 9 units: 6 along x and 3 up, plus the offset of 1, gives y = 4. Setting the
    // percent moves the coin even with follow off.
    follower.SetPercent(0.75);
    EXPECT_NEAR(coin.GetTransform().Position().y, 4, 1e-3f);
}
