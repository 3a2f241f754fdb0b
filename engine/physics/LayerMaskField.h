#pragma once
// How scene data writes a layer mask: a number (the bits), a layer name, or a list of names.
// For .cpp files that describe LayerMask fields (it needs engine/Registry.h).
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/physics/Physics.h"

namespace Engine {

template <>
struct FieldCodec<Physics::LayerMask> {
    static void Read(const nlohmann::json& j, Physics::LayerMask& out, LoadContext& ctx) {
        if (j.is_number_unsigned() || j.is_number_integer()) {
            long long bits = j.get<long long>();
            if (bits < 0 || bits > 0xFFFFFFFFLL)
                ctx.Fail("a layer mask is a number from 0 to 4294967295");
            out = Physics::LayerMask(static_cast<uint32_t>(bits));
            return;
        }
        uint32_t bits = 0;
        auto add = [&](const nlohmann::json& name) {
            if (!name.is_string())
                ctx.Fail("expected a layer name");
            int layer = ctx.runtime.LayerFromName(name.get<std::string>());
            if (layer < 0)
                ctx.Fail("unknown layer '" + name.get<std::string>() + "'");
            bits |= 1u << layer;
        };
        if (j.is_string()) {
            add(j);
        } else if (j.is_array()) {
            for (const auto& name : j)
                add(name);
        } else {
            ctx.Fail("expected a layer mask: a number, a layer name or a list of names");
        }
        out = Physics::LayerMask(bits);
    }
    static void Copy(const Physics::LayerMask& s, Physics::LayerMask& d, const CloneContext&) {
        d = s;
    }
    static nlohmann::json Write(const Physics::LayerMask& v) { return v.value; }
};

}  // namespace Engine
