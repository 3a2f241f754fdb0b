/*
 * Places the camera for the map being played, the home screen, the event view and the background
 * view, and switches the scrolling MapCameraController on or off to match. Fixed poses come from
 * two parallel lists indexed by level, while home positions are computed from the row of the
 * current level. Missing helpers are logged; without a scroller the camera is still placed where
 * the method sets a position itself.
 */
#include "game/board/CameraController.h"

#include <string>

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "game/board/MapCameraController.h"
#include "game/boot/BackupManager.h"
#include "game/economy/ScoreManager.h"
#include "sdk/services/KestruneLog.h"

namespace Rotamint {

namespace {

constexpr std::string_view Tag = "CameraController";

// The home screen's layout: rows of the map of levels are 13.5 units apart, the live events'
// start 3 units further up.
constexpr float HomeMapFirstRowY = 984;
constexpr float HomeEventFirstRowY = 987;
constexpr float HomeRowSpacing = 13.5f;
constexpr Engine::Vector3 EventModePosition{151.75f, 984, -50};
constexpr float BackgroundModeX = 50;

}  // namespace

// Logs on each call that finds no scroller, and callers then skip just the scroller's part of
// their work.
MapCameraController* CameraController::Scroller() {
    MapCameraController* scroller = mapCameraController.Get();
    if (!scroller)
        KestruneSDK::KestruneLog::LogError(Tag, "no map camera controller is set");
    return scroller;
}

void CameraController::Move(int32_t level) {
    // Levels count from 1 and the lists from 0. Level 0 would wrap to a huge index, which the
    // check below rejects before any access. Both lists must hold the entry, so a pose is applied
    // whole or not at all.
    const auto index = static_cast<size_t>(level - 1);
    if (level < 1 || index >= levelCamPositions.size() || index >= levelCamRotations.size()) {
        KestruneSDK::KestruneLog::LogError(Tag, "no camera pose for map " + std::to_string(level));
        return;
    }
    Engine::Transform& t = GetTransform();
    t.SetPosition(levelCamPositions[index]);
    t.SetEulerAngles(levelCamRotations[index]);
}

void CameraController::SetActivityOfMapCameraController(bool value) {
    if (value) {
        if (MapCameraController* scroller = Scroller()) {
            scroller->SetEnabled(true);
            // Undoes the event limit that EnterEventMode may have left in maxYValue.
            scroller->maxYValue = scroller->maxYValueOnMap;
            scroller->SetStartPosition();
        }
        return;
    }
    if (MapCameraController* scroller = Scroller())
        scroller->SetEnabled(false);
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    if (!score) {
        KestruneSDK::KestruneLog::LogError(Tag, "no score manager to tell the map being played");
        return;
    }
    // The live event has its own entry in the pose lists, passed as a level like the others.
    Move(score->isInEvent ? LiveEventPose : score->currentLevel);
}

// Changes the position but not the rotation, and the camera is moved even when no scroller is set.
void CameraController::EnterEventMode() {
    if (MapCameraController* scroller = Scroller()) {
        scroller->SetEnabled(true);
        scroller->maxYValue = scroller->maxYValueOnEvent;
    }
    GetTransform().SetPosition(EventModePosition);
}

// Shifts the camera sideways only; height and depth stay as they were.
void CameraController::EnterBgMode() {
    if (MapCameraController* scroller = Scroller())
        scroller->SetEnabled(false);
    Engine::Transform& t = GetTransform();
    Engine::Vector3 p = t.Position();
    t.SetPosition({BackgroundModeX, p.y, p.z});
}

void CameraController::SetPositionOnOpen() {
    const Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    if (!score) {
        KestruneSDK::KestruneLog::LogError(Tag, "no score manager to tell the map being played");
        return;
    }
    float y = 0;
    if (score->isInEvent) {
        const Managers::BackupManager* backup = Managers::BackupManager::Instance();
        if (!backup) {
            KestruneSDK::KestruneLog::LogError(Tag, "no backup manager to tell the live event");
            return;
        }
        // Event level 3 gives 987 + 2 * 13.5 = 1014, and map 3 in the other branch gives 984 + 27
        // = 1011.
        y = HomeEventFirstRowY + static_cast<float>(backup->currentEventLevel - 1) * HomeRowSpacing;
    } else {
        y = HomeMapFirstRowY + static_cast<float>(score->currentLevel - 1) * HomeRowSpacing;
    }
    Engine::Transform& t = GetTransform();
    // Centres x on 0 and keeps the depth. The early returns above leave the camera where it was.
    t.SetPosition({0, y, t.Position().z});
}

void CameraController::Describe(Engine::Fields<CameraController>& f) {
    f("levelCamPositions", &CameraController::levelCamPositions)(
        "levelCamRotations", &CameraController::levelCamRotations)(
        "mapCameraController", &CameraController::mapCameraController);
}

ENGINE_REGISTER_COMPONENT(CameraController, "CameraController");

}  // namespace Rotamint
