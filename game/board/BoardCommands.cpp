/*
 * Drives the game with simulated finger input and prints its state back as text or JSON. The
 * commands are registered during static initialization, and arguments are checked before anything
 * is pressed or printed. Both board printers and the before-and-after check of a drag read the
 * gears through Slots and Places, so a change to those helpers reaches all of them. State is read
 * afresh from the map, score and UI instances at each call; without a score manager the printers
 * answer with a short line or an empty JSON object.
 */
#include "game/board/BoardCommands.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/ScriptCommands.h"
#include "engine/physics/Camera.h"
#include "engine/ui/Reach.h"
#include "engine/ui/RectTransform.h"
#include "game/board/GearPlace.h"
#include "game/board/LevelHelper.h"
#include "game/board/OutsideGear.h"
#include "game/economy/ScoreManager.h"
#include "game/minigames/BoxLiveEvent.h"
#include "game/minigames/LiveEventConveyor.h"
#include "game/screens/UIManager.h"

namespace Rotamint {
namespace {

using Args = std::vector<std::string>;
using Managers::ScoreManager;

// Both kinds of object end up in the same screen coordinates, so a drag can start on a gear in the
// world and end on an interface object. A missing object or camera stops the command with an error
// instead of giving a made-up point.
Engine::Vector2 ScreenPointOf(Engine::ScriptContext& ctx, const std::string& path) {
    Engine::Object* object = ctx.runtime.Find(path);
    if (!object)
        throw Engine::ScriptError("no object at '" + path + "'");
    // An interface object (the trash) is reached at the centre of its rectangle, as a click
    // reaches it; its position is in the canvas's pixels, not in the world.
    if (Engine::UI::Reach::OnScreenCanvas(*object)) {
        // A canvas object without a RectTransform falls through to the camera projection below.
        if (const auto* rect = object->GetComponent<Engine::UI::RectTransform>())
            return rect->ScreenRect().Center();
    }
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        throw Engine::ScriptError("no main camera to see '" + path + "' through");
    // The projected point's depth is dropped, since a finger position has just x and y.
    Engine::Vector3 p = camera->WorldToScreenPoint(object->GetTransform().Position());
    return {p.x, p.y};
}

// The live-event map's belt and, where its goods are shipped, the box: "belt: moving",
// "box: 3 of 5" (or "box: shipping").
void PrintFactory(std::ostream& out) {
    if (const LiveEvent::Conveyor* belt = LiveEvent::Conveyor::Instance())
        out << "belt: " << (belt->isMoving ? "moving" : "stopped") << "\n";
    for (const LiveEvent::BoxLiveEvent* box :
         Engine::Runtime::Get().FindAll<LiveEvent::BoxLiveEvent>()) {
        if (box->IsShipping())
            out << "box: shipping\n";
        else
            out << "box: " << box->moneyCount << " of " << box->neededMoney << "\n";
    }
}

// Input set before this call is handled in the frame it runs, so Drag calls it after each finger
// change. It refuses while the application is paused.
void RunFrame(Engine::ScriptContext& ctx) {
    if (ctx.paused)
        throw Engine::ScriptError("the application is paused");
    ctx.runtime.Frame();
}

// Looks at direct children and returns the first active one that carries an OutsideGear. Inactive
// children are passed over, so a hidden gear leaves its slot empty. A null parent also counts as
// empty, which lets callers pass unresolved references straight in.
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

// What one board slot or inventory place holds, as `board` shows it.
struct Cell {
    const OutsideGear* gear = nullptr;
    bool locked = false;
};

// Empty anchors get a cell too, so a cell's index is the slot number that `board` prints.
std::vector<Cell> Slots(const LevelHelper& map) {
    std::vector<Cell> cells;
    for (const Engine::Ref<Engine::Object>& anchor : map.gearParents)
        cells.push_back({GearUnder(anchor.Get()), false});
    return cells;
}

std::vector<Cell> Places(const LevelHelper& map) {
    std::vector<Cell> cells;
    for (size_t i = 0; i < map.gearPlaceParents.size(); ++i) {
        const GearPlace* place = map.gearPlaceParents[i].Get();
        Cell cell{place ? GearUnder(place->gearParent.Get()) : nullptr, false};
        // Places before FirstExtraPlace are not reported as locked, whatever their isUnlocked
        // says; a missing place shows as empty and unlocked.
        cell.locked = place && !place->isUnlocked && i >= LevelHelper::FirstExtraPlace;
        cells.push_back(cell);
    }
    return cells;
}

// Matches by pointer identity, so two gears of the same level are told apart.
bool Turning(const ScoreManager& score, const OutsideGear* gear) {
    return std::any_of(score.rotatingGears.begin(), score.rotatingGears.end(),
                       [gear](const auto& g) { return g.Get() == gear; });
}

// The gears' levels on the open map, slots then places: what a drag may change.
std::vector<int32_t> Levels() {
    // An empty cell counts as level 0, so a move shows up as well as a merge: a level 2 gear
    // dragged from slot 0 to an empty slot 1 turns {2, 0} into {0, 2}. Without an open map the
    // list is empty.
    std::vector<int32_t> levels;
    if (const LevelHelper* map = LevelHelper::Instance()) {
        for (const std::vector<Cell>& cells : {Slots(*map), Places(*map)}) {
            for (const Cell& c : cells)
                levels.push_back(c.gear ? c.gear->level : 0);
        }
    }
    return levels;
}

// The live event is tested first, because a level number would be misleading there. With no map
// open, the score manager's current level is used instead.
std::string MapName(const ScoreManager& score, const LevelHelper* map) {
    if (score.isInEvent)
        return "live event";
    return "map " + std::to_string(map ? map->levelIndex : score.currentLevel);
}

// The panels of the "Menus" canvas a player sees now, by name.
std::vector<std::string> OpenMenus(Engine::Runtime& runtime) {
    // Keeps the canvas's child order, which is also the order in which `status` joins the names. A
    // missing canvas gives an empty list.
    std::vector<std::string> open;
    const Engine::Object* menus = runtime.Find("Menus");
    if (!menus)
        return open;
    const Engine::Input& input = Engine::Input::Of(runtime);
    const Engine::Vector2 screen{static_cast<float>(input.ScreenWidth()),
                                 static_cast<float>(input.ScreenHeight())};
    for (size_t i = 0; i < menus->ChildCount(); ++i) {
        const Engine::Object& panel = menus->Child(i);
        if (Engine::UI::Reach::IsShown(panel, screen))
            open.push_back(panel.Name());
    }
    return open;
}

// Without a UI manager the tutorial counts as finished, so `status` then prints "done".
int32_t TutorialPhase() {
    const UI::UIManager* ui = UI::UIManager::Instance();
    return ui ? ui->tutorialPhase : UI::UIManager::TutorialFinished;
}

// The value itself carries no information: the variable exists so that its initializer runs the
// registrations. The cast to void in Drag counts as its use.
const bool registered = [] {
    Engine::ScriptCommands::Register("drag", "drag FROM/PATH TO/PATH", BoardCommands::Drag);
    Engine::ScriptCommands::Register(
        "board", "board [json]", [](Engine::ScriptContext& ctx, const Args& args) {
            if (args.size() > 1 || (args.size() == 1 && args[0] != "json"))
                throw Engine::ScriptError("usage: board [json]");
            if (args.empty())
                BoardCommands::PrintBoard(ctx.out);
            else
                BoardCommands::PrintBoardJson(ctx.out);
        });
    Engine::ScriptCommands::Register(
        "status", "status [json]", [](Engine::ScriptContext& ctx, const Args& args) {
            if (args.size() > 1 || (args.size() == 1 && args[0] != "json"))
                throw Engine::ScriptError("usage: status [json]");
            if (args.empty())
                BoardCommands::PrintStatus(ctx.runtime, ctx.out);
            else
                BoardCommands::PrintStatusJson(ctx.runtime, ctx.out);
        });
    return true;
}();

}  // namespace

// Without a precision argument, to_chars writes the shortest digits that read back as the same
// double, so 2.5 stays "2.5". The buffer is sized for fixed notation, where the largest double
// already takes 309 digits before the point.
std::string BoardCommands::FullAmount(double amount) {
    char text[400];
    auto [end, ec] = std::to_chars(text, text + sizeof text, amount, std::chars_format::fixed);
    return ec == std::errc() ? std::string(text, end) : fmt::format("{}", amount);
}

void BoardCommands::Drag(Engine::ScriptContext& ctx, const Args& args) {
    (void)registered;
    if (args.size() != 2)
        throw Engine::ScriptError("usage: drag FROM/PATH TO/PATH");
    // Both points are found before the press, so a wrong path throws with no finger down. The
    // target point is not looked up again if the object moves during the drag.
    const Engine::Vector2 from = ScreenPointOf(ctx, args[0]);
    const Engine::Vector2 to = ScreenPointOf(ctx, args[1]);
    Engine::Input& input = Engine::Input::Of(ctx.runtime);
    // Snapshot to compare with after the lift; the gears themselves may be gone or replaced by
    // then, so levels are kept rather than pointers.
    const std::vector<int32_t> before = Levels();
    // On the open home map a drag scrolls the view and leaves the board alone: that counts
    // as a change too.
    const auto view = [] {
        const Engine::Camera* camera = Engine::Camera::Main();
        return camera ? camera->GetObject().GetTransform().Position() : Engine::Vector3{};
    };
    const Engine::Vector3 viewBefore = view();
    // Throws away a reason left by an earlier gesture, so the one read after the lift belongs to
    // this drag.
    input.TakeIgnored(Engine::Input::Gesture::Drag);
    // The press gets a frame of its own before the finger moves. With 10 steps a full drag takes
    // 12 frames: press, 10 moves, lift.
    input.Press(from);
    RunFrame(ctx);
    for (int step = 1; step <= DragSteps && !ctx.runtime.HasQuit(); ++step) {
        // The cast avoids integer division, which would give 0 until the last step. Step 1 gives
        // 0.1 and step 10 gives 1, so from x 100 to x 300 step 5 stands at 200 and the last move
        // lands on the target.
        float t = static_cast<float>(step) / DragSteps;
        input.Move(from + (to - from) * t);
        RunFrame(ctx);
    }
    input.Release(to);
    RunFrame(ctx);
    const std::string reason = input.TakeIgnored(Engine::Input::Gesture::Drag);
    // Both the levels and the view must be unchanged before the drag is reported as having no
    // effect.
    if (Levels() == before && view() == viewBefore)
        ctx.out << "drag changed nothing" << (reason.empty() ? "" : ": " + reason) << "\n";
}

// Needs the map as well as the score manager, unlike PrintStatus, which manages without a map.
void BoardCommands::PrintBoard(std::ostream& out) {
    const LevelHelper* map = LevelHelper::Instance();
    const ScoreManager* score = ScoreManager::Instance();
    if (!map || !score) {
        out << "no board is open\n";
        return;
    }
    out << MapName(*score, map) << "\n";
    std::vector<Cell> slots = Slots(*map);
    for (size_t i = 0; i < slots.size(); ++i) {
        const OutsideGear* gear = slots[i].gear;
        out << "slot " << i << ": ";
        if (!gear) {
            out << "empty\n";
            continue;
        }
        out << "level " << gear->level;
        if (Turning(*score, gear))
            out << ", turning";
        if (gear->isRotating)
            out << ", mid-turn";
        // A gear with no income yet gets no "pays" part here, while the JSON form writes the
        // number in any case.
        if (gear->income > 0)
            out << ", pays " << FullAmount(gear->income);
        out << "\n";
    }
    std::vector<Cell> places = Places(*map);
    for (size_t i = 0; i < places.size(); ++i) {
        out << "place " << i << ": ";
        // The lock is tested first, so a gear standing in a locked place is not mentioned.
        if (places[i].locked)
            out << "locked\n";
        else if (places[i].gear)
            out << "level " << places[i].gear->level << "\n";
        else
            out << "empty\n";
    }
    if (score->isInEvent) {
        PrintFactory(out);
        out << "blue diamonds " << FullAmount(score->blueDiamond) << "\n";
    } else {
        out << "money " << FullAmount(score->money) << "\n";
    }
}

// With no board open it still prints a valid object, "{}", so a script can parse the output
// without a special case.
void BoardCommands::PrintBoardJson(std::ostream& out) {
    const LevelHelper* map = LevelHelper::Instance();
    const ScoreManager* score = ScoreManager::Instance();
    nlohmann::json j = nlohmann::json::object();
    if (!map || !score) {
        out << j.dump() << "\n";
        return;
    }
    // 0 stands for the live event, which has no map number of its own here.
    j["map"] = score->isInEvent ? 0 : map->levelIndex;
    j["liveEvent"] = score->isInEvent;
    // Set to an array up front, so a map without slots gives [] rather than a missing key.
    j["slots"] = nlohmann::json::array();
    for (const Cell& c : Slots(*map)) {
        // Starts as an empty slot with all four keys, so readers find the same keys whether or not
        // a gear is there.
        nlohmann::json slot = {
            {"level", nullptr}, {"turning", false}, {"midTurn", false}, {"pays", 0}};
        if (c.gear) {
            slot["level"] = c.gear->level;
            slot["turning"] = Turning(*score, c.gear);
            slot["midTurn"] = c.gear->isRotating;
            slot["pays"] = c.gear->income;
        }
        j["slots"].push_back(slot);
    }
    j["places"] = nlohmann::json::array();
    for (const Cell& c : Places(*map)) {
        j["places"].push_back(
            {{"level", c.gear ? nlohmann::json(c.gear->level) : nullptr}, {"locked", c.locked}});
    }
    j["money"] = score->money;
    j["blueDiamonds"] = score->blueDiamond;
    out << j.dump() << "\n";
}

void BoardCommands::PrintStatus(Engine::Runtime& runtime, std::ostream& out) {
    const ScoreManager* score = ScoreManager::Instance();
    if (!score) {
        out << "no game is open yet\n";
        return;
    }
    const int32_t phase = TutorialPhase();
    std::vector<std::string> menus = OpenMenus(runtime);
    // Several open panels are joined with a plus sign: panels A and B print as "A+B".
    std::string menu = menus.empty() ? "none" : menus[0];
    for (size_t i = 1; i < menus.size(); ++i)
        menu += "+" + menus[i];
    // The phase counts from 0 but is shown from 1, so phase 2 of 7 prints "3/7"; a negative phase
    // is raised to 0 and prints "1/7".
    out << MapName(*score, LevelHelper::Instance()) << ", money " << FullAmount(score->money)
        << ", income " << FullAmount(score->incomeLastSec) << "/s, tickets " << score->ticket
        << ", tokens " << score->token << ", blue diamonds " << FullAmount(score->blueDiamond)
        << ", tutorial "
        << (phase >= UI::UIManager::TutorialFinished
                ? std::string("done")
                : fmt::format("{}/{}", std::max(phase, 0) + 1, UI::UIManager::TutorialFinished))
        << ", menu " << menu << ", time " << fmt::format("{:.2f}s", runtime.GetTime().TimeSeconds())
        << "\n";
}

// The tutorial step is the raw phase counted from 0, so what the text form shows as "3/7" is 2
// here.
void BoardCommands::PrintStatusJson(Engine::Runtime& runtime, std::ostream& out) {
    const ScoreManager* score = ScoreManager::Instance();
    nlohmann::json j = nlohmann::json::object();
    if (score) {
        const LevelHelper* map = LevelHelper::Instance();
        j["map"] = score->isInEvent ? 0 : (map ? map->levelIndex : score->currentLevel);
        j["liveEvent"] = score->isInEvent;
        j["money"] = score->money;
        j["incomePerSecond"] = score->incomeLastSec;
        j["tickets"] = score->ticket;
        j["tokens"] = score->token;
        j["blueDiamonds"] = score->blueDiamond;
        j["tutorialStep"] = TutorialPhase();
        j["menus"] = OpenMenus(runtime);
        j["time"] = runtime.GetTime().TimeSeconds();
    }
    out << j.dump() << "\n";
}

}  // namespace Rotamint
