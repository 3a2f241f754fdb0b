#include "game/board/BoardCommands.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/ScriptCommands.h"
#include "engine/physics/Camera.h"
#include "game/board/GearPlace.h"
#include "game/board/LevelHelper.h"
#include "game/board/OutsideGear.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"

namespace Rotamint {
namespace {

using Args = std::vector<std::string>;
using Managers::ScoreManager;

Engine::Vector2 ScreenPointOf(Engine::ScriptContext& ctx, const std::string& path) {
    Engine::Object* object = ctx.runtime.Find(path);
    if (!object)
        throw Engine::ScriptError("no object at '" + path + "'");
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        throw Engine::ScriptError("no main camera to see '" + path + "' through");
    Engine::Vector3 p = camera->WorldToScreenPoint(object->GetTransform().Position());
    return {p.x, p.y};
}

void RunFrame(Engine::ScriptContext& ctx) {
    if (ctx.paused)
        throw Engine::ScriptError("the application is paused");
    ctx.runtime.Frame();
}

const OutsideGear* GearUnder(const Engine::Object* parent) {
    if (!parent)
        return nullptr;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        const Engine::Object& child = parent->Child(i);
        if (!child.ActiveSelf())
            continue;
        if (const OutsideGear* gear = child.GetComponent<OutsideGear>())
            return gear;
    }
    return nullptr;
}

const bool registered = [] {
    Engine::ScriptCommands::Register("drag", "drag FROM/PATH TO/PATH", BoardCommands::Drag);
    Engine::ScriptCommands::Register("board", "board",
                                     [](Engine::ScriptContext& ctx, const Args& args) {
                                         if (!args.empty())
                                             throw Engine::ScriptError("usage: board");
                                         BoardCommands::PrintBoard(ctx.out);
                                     });
    return true;
}();

}  // namespace

void BoardCommands::Drag(Engine::ScriptContext& ctx, const Args& args) {
    (void)registered;
    if (args.size() != 2)
        throw Engine::ScriptError("usage: drag FROM/PATH TO/PATH");
    const Engine::Vector2 from = ScreenPointOf(ctx, args[0]);
    const Engine::Vector2 to = ScreenPointOf(ctx, args[1]);
    Engine::Input& input = Engine::Input::Of(ctx.runtime);
    input.Press(from);
    RunFrame(ctx);
    for (int step = 1; step <= DragSteps && !ctx.runtime.HasQuit(); ++step) {
        float t = static_cast<float>(step) / DragSteps;
        input.Move(from + (to - from) * t);
        RunFrame(ctx);
    }
    input.Release(to);
    RunFrame(ctx);
}

void BoardCommands::PrintBoard(std::ostream& out) {
    const LevelHelper* map = LevelHelper::Instance();
    const ScoreManager* score = ScoreManager::Instance();
    if (!map || !score) {
        out << "no board is open\n";
        return;
    }
    out << (score->isInEvent ? std::string("live event") : "map " + std::to_string(map->levelIndex))
        << "\n";
    for (size_t i = 0; i < map->gearParents.size(); ++i) {
        const OutsideGear* gear = GearUnder(map->gearParents[i].Get());
        out << "slot " << i << ": ";
        if (!gear) {
            out << "empty\n";
            continue;
        }
        bool turning = std::any_of(score->rotatingGears.begin(), score->rotatingGears.end(),
                                   [gear](const auto& g) { return g.Get() == gear; });
        out << "level " << gear->level;
        if (turning)
            out << ", turning";
        if (gear->isRotating)
            out << ", mid-turn";
        if (gear->income > 0)
            out << ", pays " << NumberText::FormatDouble(gear->income);
        out << "\n";
    }
    for (size_t i = 0; i < map->gearPlaceParents.size(); ++i) {
        const GearPlace* place = map->gearPlaceParents[i].Get();
        const OutsideGear* gear = place ? GearUnder(place->gearParent.Get()) : nullptr;
        out << "place " << i << ": ";
        if (place && !place->isUnlocked && i >= LevelHelper::FirstExtraPlace)
            out << "locked\n";
        else if (gear)
            out << "level " << gear->level << "\n";
        else
            out << "empty\n";
    }
    if (score->isInEvent)
        out << "blue diamonds " << NumberText::FormatDouble(score->blueDiamond) << "\n";
    else
        out << "money " << NumberText::FormatDouble(score->money) << "\n";
}

}  // namespace Rotamint
