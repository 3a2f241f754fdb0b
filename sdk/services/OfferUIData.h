#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace KestruneSDK {

// The plain records of the backend's offer layout and social-button list, as the SDK's offer
// and social-button screens read them. Members carry their JSON names; a member the text
// leaves out keeps its type's default. Any thread (plain values).

struct ContainerData {
    float width = 0;
    float height = 0;
};

struct ComponentData {
    std::string type;
    std::string url;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    std::string characters;
    std::string action;
    int32_t font_size = 0;
    std::string animation_url;
    std::string font_post_script_name;
    Engine::Color stroke{0, 0, 0, 0};
    float stroke_weight = 0;
    Engine::Color fill{0, 0, 0, 0};
    float rotation = 0;
    std::string name;
    std::string text_align_horizontal;
    std::string text_align_vertical;
    float real_w = 0;
    float real_h = 0;
};

struct OfferUIData {
    ContainerData container;
    std::vector<ComponentData> components;

    // The record of a backend text; none (with `error` set) when the text is not JSON or a
    // member has the wrong type.
    static std::optional<OfferUIData> Parse(std::string_view json, std::string* error = nullptr);
};

struct SocialButtonData {
    std::string name;
    std::string url;
    bool active = false;
    int32_t reward = 0;
};

struct SocialButtonList {
    std::vector<SocialButtonData> buttons;

    static std::optional<SocialButtonList> Parse(std::string_view json,
                                                 std::string* error = nullptr);
};

}  // namespace KestruneSDK
