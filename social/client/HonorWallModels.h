#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "social/client/SocialBaseData.h"

namespace KestruneSocial::HonorWall {

// One unlocked honor: what it is, who unlocked it and when (as the server gives it).
struct Honor {
    int32_t id = 0;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> social_id;
    std::optional<std::string> player_name;
    int64_t unlocked_at = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("id", self.id);
        visit("name", self.name);
        visit("description", self.description);
        visit("social_id", self.social_id);
        visit("player_name", self.player_name);
        visit("unlocked_at", self.unlocked_at);
    }
};

// The wall: on the wire a bare JSON array of honors.
using HonorWallResponse = std::vector<Honor>;

// Grants the honor `id` to the player the envelope names.
class HonorWallGrantRequest : public KestruneSocial::Model::SocialBaseData {
public:
    int32_t id = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        SocialBaseData::Members(self, visit);
        visit("id", self.id);
    }
};

// The grant's answer; its content is not used.
struct HonorWallGrantResponse {
    template <typename Self, typename Visit>
    static void Members(Self&, Visit&) {}
};

}  // namespace KestruneSocial::HonorWall
