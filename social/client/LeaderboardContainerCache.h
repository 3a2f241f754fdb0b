/*
 * Binds the generic cache to whole leaderboard containers and adds no logic of its own: the
 * request action and the interval in seconds pass straight through to the base class.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "social/client/GenericCachingSystem.h"
#include "social/client/LeaderboardContainer.h"

namespace KestruneSocial::Leaderboard {

// The board cache of one Leaderboard.
class LeaderboardContainerCache final
    : public CachingSystem::GenericCachingSystem<LeaderboardContainer> {
public:
    static std::unique_ptr<LeaderboardContainerCache> CreateInstance(
        DataRequestAction dataRequestAction, int32_t cachingIntervalSeconds) {
        // Uses plain new because make_unique cannot reach the private constructor.
        return std::unique_ptr<LeaderboardContainerCache>(
            new LeaderboardContainerCache(std::move(dataRequestAction), cachingIntervalSeconds));
    }

private:
    LeaderboardContainerCache(DataRequestAction dataRequestAction, int32_t cachingIntervalSeconds)
        : GenericCachingSystem(std::move(dataRequestAction), cachingIntervalSeconds) {}
};

}  // namespace KestruneSocial::Leaderboard
