/*
 * Describes the inbox's messages, its answer and its request bodies as plain data, with Members
 * functions that list the fields under their JSON names. Self is deduced as const or not, so the
 * same list can serve both writing and reading. The requests build on SocialBaseData, whose
 * members go out with their own.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "social/client/PlayerInfo.h"
#include "social/client/SocialBaseData.h"

namespace KestruneSocial::Inbox::Model {

// One message of the player's inbox. Metadata and the creation time are the server's texts,
// handed on uninterpreted.
struct InboxItem {
    int32_t Id = 0;
    std::optional<std::string> OwnerSocialId;
    std::optional<std::string> SenderSocialId;
    std::optional<Team::Model::PlayerInfo> SenderPlayerInfo;
    std::optional<std::string> Metadata;
    std::optional<std::string> CreatedAt;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        // These texts are the names on the wire: a C++ field may be renamed, its text may not.
        visit("id", self.Id);
        visit("owner_social_id", self.OwnerSocialId);
        visit("sender_social_id", self.SenderSocialId);
        visit("sender_player_info", self.SenderPlayerInfo);
        visit("metadata", self.Metadata);
        visit("created_at", self.CreatedAt);
    }
};

}  // namespace KestruneSocial::Inbox::Model

namespace KestruneSocial::Inbox::Model::Response {

struct InboxResponse {
    std::vector<InboxItem> Items;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        visit("items", self.Items);
    }
};

}  // namespace KestruneSocial::Inbox::Model::Response

namespace KestruneSocial::Inbox::Model::Request {

// Adds no Members of its own, so the base's is used and the body is the base data alone.
class GetInboxRequest : public KestruneSocial::Model::SocialBaseData {};

class MarkAsReadRequest : public KestruneSocial::Model::SocialBaseData {
public:
    int32_t Id = 0;

    template <typename Self, typename Visit>
    static void Members(Self& self, Visit& visit) {
        // This Members hides the base's, so it has to call it: without this line the body would
        // carry the id and none of the base data.
        SocialBaseData::Members(self, visit);
        visit("id", self.Id);
    }
};

}  // namespace KestruneSocial::Inbox::Model::Request
