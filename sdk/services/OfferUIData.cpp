/*
 * Turns JSON text into offer layouts and social button lists with strict type checks. ParseWith
 * owns the whole attempt: it parses, has a reader fill a default-made record, and turns an
 * exception from any helper into an empty result with a message. The Read overloads share one
 * rule, that an absent or null member leaves the target as it was while a wrong type throws. One
 * bad member therefore rejects the whole record, and no half-read one is returned.
 */
#include "sdk/services/OfferUIData.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace KestruneSDK {
namespace {

using Json = nlohmann::json;

// The text becomes the caller's error message, for instance "width is not a number". It names just
// the innermost member, not the list item it sits in.
[[noreturn]] void Wrong(std::string_view member, std::string_view what) {
    throw std::runtime_error(std::string(member) + " is not " + std::string(what));
}

// Treats a member that is null like one that is absent, so callers test a single pointer. The
// pointer refers into j and is valid only as long as j is.
const Json* Member(const Json& j, const char* name) {
    const auto it = j.find(name);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

void Read(const Json& j, const char* name, std::string& out) {
    if (const Json* v = Member(j, name)) {
        if (!v->is_string())
            Wrong(name, "a text");
        out = v->get<std::string>();
    }
}

void Read(const Json& j, const char* name, float& out) {
    if (const Json* v = Member(j, name)) {
        // Whole numbers pass as well: 12 is read as 12.0.
        if (!v->is_number())
            Wrong(name, "a number");
        out = v->get<float>();
    }
}

void Read(const Json& j, const char* name, int32_t& out) {
    if (const Json* v = Member(j, name)) {
        // A number written with a fraction is refused even when it is whole, so 3 is accepted and
        // 3.0 is not.
        if (!v->is_number_integer())
            Wrong(name, "a whole number");
        // Taken as 64 bits first so that the range can be checked before narrowing: 3000000000 is
        // above 2147483647 and is refused instead of turning negative.
        const int64_t n = v->get<int64_t>();
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            Wrong(name, "a 32-bit whole number");
        out = static_cast<int32_t>(n);
    }
}

void Read(const Json& j, const char* name, bool& out) {
    if (const Json* v = Member(j, name)) {
        if (!v->is_boolean())
            Wrong(name, "a flag");
        out = v->get<bool>();
    }
}

// Each channel is optional by itself, so {"r": 1} changes red and keeps the other channels of the
// target.
void Read(const Json& j, const char* name, Engine::Color& out) {
    if (const Json* v = Member(j, name)) {
        if (!v->is_object())
            Wrong(name, "a colour");
        Read(*v, "r", out.r);
        Read(*v, "g", out.g);
        Read(*v, "b", out.b);
        Read(*v, "a", out.a);
    }
}

const Json& Object(const Json& j, std::string_view what) {
    if (!j.is_object())
        Wrong(what, "an object");
    return j;
}

// Appends one default-made element per item and lets readOne fill it in place. An absent or null
// list adds nothing, but a null item inside a list isn't an object and throws. The reference given
// to readOne holds only until the vector grows again, so readOne must not keep it.
template <typename T, typename F>
void ReadList(const Json& j, const char* name, std::vector<T>& out, F readOne) {
    const Json* v = Member(j, name);
    if (!v)
        return;
    if (!v->is_array())
        Wrong(name, "a list");
    for (const Json& item : *v)
        readOne(Object(item, name), out.emplace_back());
}

template <typename T, typename F>
std::optional<T> ParseWith(std::string_view json, std::string* error, F read) {
    try {
        const Json j = Json::parse(json);
        T out;
        read(Object(j, "the record"), out);
        return out;
    } catch (const std::exception& e) {
        // The error pointer may be null, and its text is written only on failure; judge success by
        // the returned optional.
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

}  // namespace

std::optional<OfferUIData> OfferUIData::Parse(std::string_view json, std::string* error) {
    return ParseWith<OfferUIData>(json, error, [](const Json& j, OfferUIData& out) {
        // Without a container the default size stays, but one that is present has to be an object.
        if (const Json* c = Member(j, "container")) {
            Object(*c, "container");
            Read(*c, "width", out.container.width);
            Read(*c, "height", out.container.height);
        }
        // The type of each target field selects the Read overload, so changing a field's type also
        // changes which JSON is accepted for it.
        ReadList(j, "components", out.components, [](const Json& c, ComponentData& d) {
            Read(c, "type", d.type);
            Read(c, "url", d.url);
            Read(c, "x", d.x);
            Read(c, "y", d.y);
            Read(c, "width", d.width);
            Read(c, "height", d.height);
            Read(c, "characters", d.characters);
            Read(c, "action", d.action);
            Read(c, "font_size", d.font_size);
            Read(c, "animation_url", d.animation_url);
            Read(c, "font_post_script_name", d.font_post_script_name);
            Read(c, "stroke", d.stroke);
            Read(c, "stroke_weight", d.stroke_weight);
            Read(c, "fill", d.fill);
            Read(c, "rotation", d.rotation);
            Read(c, "name", d.name);
            Read(c, "text_align_horizontal", d.text_align_horizontal);
            Read(c, "text_align_vertical", d.text_align_vertical);
            Read(c, "real_w", d.real_w);
            Read(c, "real_h", d.real_h);
        });
    });
}

// An object without "buttons" parses to an empty list, which differs from the empty optional
// returned for broken text.
std::optional<SocialButtonList> SocialButtonList::Parse(std::string_view json, std::string* error) {
    return ParseWith<SocialButtonList>(json, error, [](const Json& j, SocialButtonList& out) {
        ReadList(j, "buttons", out.buttons, [](const Json& b, SocialButtonData& d) {
            Read(b, "name", d.name);
            Read(b, "url", d.url);
            Read(b, "active", d.active);
            Read(b, "reward", d.reward);
        });
    });
}

}  // namespace KestruneSDK
