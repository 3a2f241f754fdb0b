#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Record.h"

namespace Engine {

template <typename Owner>
class Fields;

// A material: its main colour and properties addressed by name ("_Arc1", the filled angle of a
// ring; "_BaseMap", the belt's texture, whose offset scrolls). Authored as records; a renderer
// hands out its own copy for code to change, so one object's change leaves the others as they
// were. "_Color" and "_BaseColor" name the main colour. Main thread only.
class Material : public Record {
public:
    struct FloatProperty {
        std::string name;
        float value = 0;
        static void Describe(Fields<FloatProperty>& f);
    };
    struct ColorProperty {
        std::string name;
        Color value = Color::White();
        static void Describe(Fields<ColorProperty>& f);
    };
    struct VectorProperty {
        std::string name;
        Vector2 value;
        static void Describe(Fields<VectorProperty>& f);
    };

    Color color = Color::White();
    std::vector<FloatProperty> floats;
    std::vector<ColorProperty> colors;
    std::vector<VectorProperty> textureOffsets;

    bool HasProperty(std::string_view name) const;
    // Reads give the fallback for a property the material does not have.
    float GetFloat(std::string_view name, float fallback = 0) const;
    void SetFloat(std::string_view name, float value);
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color value);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 value);

    static void Describe(Fields<Material>& f);
};

}  // namespace Engine
