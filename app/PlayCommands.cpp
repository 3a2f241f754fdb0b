// The run script's commands that press controls by name and show what a player sees: click,
// hold, type, buttons and screen. A press goes through the same input sampling and event
// system as a finger (`tap`), so every receiver answers as it would on a device.
#include <algorithm>
#include <functional>
#include <optional>

#include "app/Script.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "engine/physics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Reach.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace App {
namespace {

using Engine::ScriptCommands;
using Engine::ScriptContext;
using Engine::ScriptError;
using Engine::UI::Reach;

Engine::Vector2 ScreenSize(Engine::Runtime& runtime) {
    const Engine::Input& input = Engine::Input::Of(runtime);
    return {static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
}

bool OnScreen(Engine::Vector2 p, Engine::Vector2 screen) {
    return p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y;
}

Engine::Object& FindObject(ScriptContext& ctx, const std::string& path) {
    Engine::Object* object = ctx.runtime.Find(path);
    if (!object)
        throw ScriptError("no object at '" + path + "'");
    return *object;
}

// Where a finger goes to press the object, or why it cannot. Interface controls are pressed at
// the centre of their rectangle; objects of the world (a board slot, a map tile) at their
// point as the main camera sees it, where the game's own rays find their colliders.
struct Aim {
    Engine::Vector2 point;
    std::string refusal;  // empty: press
};

Aim AimAt(ScriptContext& ctx, const Engine::Object& object) {
    Engine::UI::EventSystem& events = Engine::UI::EventSystem::Of(ctx.runtime);
    const Engine::Vector2 screen = ScreenSize(ctx.runtime);
    if (Reach::OnScreenCanvas(object) && object.GetComponent<Engine::UI::RectTransform>()) {
        Reach::Press press = Reach::CheckPress(events, object, screen);
        return {press.point, Reach::Explain(press)};
    }
    if (!object.ActiveInHierarchy())
        return {{}, "is inactive"};
    const auto* collider = object.GetComponentInChildren<Engine::Physics::Collider>();
    if (!collider || !collider->IsActiveAndEnabled())
        return {{}, "has no pointer receiver"};
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        throw ScriptError("no main camera to see '" + object.Path() + "' through");
    Engine::Vector3 p = camera->WorldToScreenPoint(object.GetTransform().Position());
    Engine::Vector2 point{p.x, p.y};
    if (p.z <= 0 || !OnScreen(point, screen))
        return {point, "is off the screen"};
    if (const Engine::UI::Graphic* hit = events.Raycast(point))
        return {point, "is covered by " + hit->GetObject().Path()};
    return {point, {}};
}

// Presses the object as a finger would, or prints why nothing would hear it; the finger is
// lifted `held` seconds after the frame of the press (none: the next frame).
void Press(ScriptContext& ctx, const std::string& verb, const std::string& path, double held = 0) {
    Engine::Object& object = FindObject(ctx, path);
    Aim aim = AimAt(ctx, object);
    if (!aim.refusal.empty()) {
        ctx.out << verb << " refused: " << path << " " << aim.refusal << "\n";
        return;
    }
    Engine::Input& input = Engine::Input::Of(ctx.runtime);
    input.Press(aim.point);
    RunOneFrame(ctx);
    if (held > 0)
        RunFor(ctx, held);
    input.Release(aim.point);
    RunOneFrame(ctx);
}

// The first text a player reads on the control, markup left out; empty when it shows none.
std::string LabelOf(const Engine::Object& object) {
    std::vector<Engine::UI::Text*> texts;
    object.GetComponentsInChildren(texts);
    for (const Engine::UI::Text* text : texts) {
        if (!text->IsActiveAndEnabled())
            continue;
        std::string plain = Reach::PlainText(text->text);
        if (!plain.empty())
            return plain;
    }
    return {};
}

void ForEachObject(Engine::Runtime& runtime, const std::function<void(Engine::Object&)>& visit) {
    std::function<void(Engine::Object&)> walk = [&](Engine::Object& o) {
        visit(o);
        for (size_t i = 0; i < o.ChildCount(); ++i)
            walk(o.Child(i));
    };
    for (Engine::Scene* scene : {runtime.ActiveScene(), &runtime.KeptScene()}) {
        if (!scene)
            continue;
        for (size_t i = 0; i < scene->RootCount(); ++i)
            walk(scene->Root(i));
    }
}

void PrintButtons(ScriptContext& ctx) {
    Engine::UI::EventSystem& events = Engine::UI::EventSystem::Of(ctx.runtime);
    const Engine::Vector2 screen = ScreenSize(ctx.runtime);
    struct Line {
        Engine::Vector2 at;
        std::string text;
    };
    std::vector<Line> lines;
    ForEachObject(ctx.runtime, [&](Engine::Object& o) {
        if (!Reach::HasReceiver(o) || !Reach::IsShown(o, screen))
            return;
        Reach::Press press = Reach::CheckPress(events, o, screen);
        std::string state;
        switch (press.verdict) {
            case Reach::Press::Verdict::Ok:
                state = "ok";
                break;
            case Reach::Press::Verdict::NotInteractable:
                state = "not interactable";
                break;
            case Reach::Press::Verdict::Covered:
                state = "covered by " + press.cover->Path();
                break;
            default:
                return;  // no finger reaches it: its centre is off the screen or takes no touch
        }
        std::string line = o.Path();
        if (std::string label = LabelOf(o); !label.empty())
            line += " \"" + label + "\"";
        lines.push_back({press.point, line + ": " + state});
    });
    // Top of the screen first, then left to right; the hierarchy's order breaks ties.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.at.y != b.at.y ? a.at.y > b.at.y : a.at.x < b.at.x;
    });
    for (const Line& l : lines)
        ctx.out << l.text << "\n";
}

// Whether a player sees the text: interface texts by their rectangle on a screen canvas,
// texts of the world where the main camera shows their point.
bool Visible(const Engine::UI::Text& text, Engine::Vector2 screen) {
    const Engine::Object& object = text.GetObject();
    if (text.color.a <= 0)
        return false;
    if (Reach::OnScreenCanvas(object))
        return Reach::IsShown(object, screen);
    if (!object.ActiveInHierarchy() || Engine::UI::CanvasGroup::CombinedAlpha(object) <= 0)
        return false;
    const Engine::Vector3 scale = object.GetTransform().LossyScale();
    if (scale.x == 0 || scale.y == 0)
        return false;
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        return false;
    Engine::Vector3 p = camera->WorldToScreenPoint(object.GetTransform().Position());
    return p.z > 0 && OnScreen({p.x, p.y}, screen);
}

// How a text is drawn when that is not plainly: faded (its colour's and its groups' alpha)
// or scaled; a pulsing mark shows here between two looks.
std::string Look(const Engine::UI::Text& text) {
    const Engine::Object& object = text.GetObject();
    const float alpha = text.color.a * Engine::UI::CanvasGroup::CombinedAlpha(object);
    const float scale = object.GetTransform().LossyScale().x;
    char buffer[64];
    std::string look;
    if (alpha != 1) {
        std::snprintf(buffer, sizeof buffer, "alpha %.2f", alpha);
        look = buffer;
    }
    if (scale != 1) {
        std::snprintf(buffer, sizeof buffer, "scale %.2f", scale);
        look += (look.empty() ? "" : ", ") + std::string(buffer);
    }
    return look.empty() ? look : " (" + look + ")";
}

void PrintScreen(ScriptContext& ctx, bool all) {
    const Engine::Vector2 screen = ScreenSize(ctx.runtime);
    ForEachObject(ctx.runtime, [&](Engine::Object& o) {
        if (!o.ActiveInHierarchy())
            return;
        for (const auto& c : o.Components()) {
            if (const auto* toggle = dynamic_cast<const Engine::UI::Toggle*>(c.get())) {
                if (toggle->IsActiveAndEnabled() && (all || Reach::IsShown(o, screen)))
                    ctx.out << o.Path() << ": toggle " << (toggle->IsOn() ? "on" : "off") << "\n";
            } else if (const auto* text = dynamic_cast<const Engine::UI::Text*>(c.get())) {
                if (!text->IsActiveAndEnabled())
                    continue;
                std::string plain = Reach::PlainText(text->text);
                if (all)
                    ctx.out << o.Path() << ": " << plain << Look(*text) << "\n";
                else if (!plain.empty() && Visible(*text, screen))
                    ctx.out << o.Path() << ": " << plain << "\n";
            }
        }
    });
}

std::string Rest(const Args& args, size_t from) {
    std::string joined;
    for (size_t i = from; i < args.size(); ++i) {
        if (i > from)
            joined += ' ';
        joined += args[i];
    }
    return joined;
}

const bool registered = [] {
    ScriptCommands::Register("click", "click OBJECT/PATH", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 1, "click OBJECT/PATH");
        Press(ctx, "click", a[0]);
    });
    ScriptCommands::Register("hold", "hold OBJECT/PATH SECONDS",
                             [](ScriptContext& ctx, const Args& a) {
                                 Expect(a, 2, "hold OBJECT/PATH SECONDS");
                                 double s = ScriptCommands::Number(a[1], "SECONDS");
                                 if (s < 0)
                                     throw ScriptError("SECONDS must not be negative");
                                 Press(ctx, "hold", a[0], s);
                             });
    ScriptCommands::Register(
        "type", "type OBJECT/PATH TEXT", [](ScriptContext& ctx, const Args& a) {
            if (a.size() < 2)
                throw ScriptError("usage: type OBJECT/PATH TEXT");
            Engine::Object& object = FindObject(ctx, a[0]);
            auto* field = object.GetComponent<Engine::UI::InputField>();
            if (!field)
                throw ScriptError("'" + a[0] + "' has no text field");
            Aim aim = AimAt(ctx, object);
            if (!aim.refusal.empty()) {
                ctx.out << "type refused: " << a[0] << " " << aim.refusal << "\n";
                return;
            }
            // The finger that gives the field the keyboard, then the keys and the end of editing.
            Engine::Input& input = Engine::Input::Of(ctx.runtime);
            input.Press(aim.point);
            RunOneFrame(ctx);
            input.Release(aim.point);
            RunOneFrame(ctx);
            if (!field->Select()) {
                ctx.out << "type refused: " << a[0] << " is not interactable\n";
                return;
            }
            field->SetText(Rest(a, 1));
            field->Deselect();
            RunOneFrame(ctx);
        });
    ScriptCommands::Register("buttons", "buttons", [](ScriptContext& ctx, const Args& a) {
        Expect(a, 0, "buttons");
        PrintButtons(ctx);
    });
    ScriptCommands::Register("screen", "screen [all]", [](ScriptContext& ctx, const Args& a) {
        if (a.size() > 1 || (a.size() == 1 && a[0] != "all"))
            throw ScriptError("usage: screen [all]");
        PrintScreen(ctx, a.size() == 1);
    });
    return true;
}();

}  // namespace

// Keeps this file's commands registered wherever the run command is linked.
bool PlayCommandsRegistered() {
    return registered;
}

}  // namespace App
