#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Engine {

struct LoadContext;
struct CloneContext;
template <typename T, typename>
struct FieldCodec;

// A sprite by name: headless, an image is only the handle the game assigns and compares
// ("gear_3", "ticketIcon"). Written in data as the name, or null for none.
struct Sprite {
    std::string name;

    bool IsSet() const { return !name.empty(); }
    bool operator==(const Sprite&) const = default;
};

template <>
struct FieldCodec<Sprite, void> {
    static void Read(const nlohmann::json& j, Sprite& out, LoadContext& ctx);
    static void Copy(const Sprite& s, Sprite& d, const CloneContext&) { d = s; }
    static nlohmann::json Write(const Sprite& v);
};

}  // namespace Engine
