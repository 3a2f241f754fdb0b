#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace KestruneSDK {

// A downloaded image as the headless build keeps it: its encoded bytes and its size. Only PNG
// images are recognised, since nothing here decodes pixels. Plain value type.
class Texture2D final {
public:
    // True when the bytes are a PNG image with a non-empty size; the texture then holds them.
    bool LoadImage(std::string_view bytes);
    const std::string& EncodeToPNG() const { return png; }
    uint32_t Width() const { return width; }
    uint32_t Height() const { return height; }

private:
    std::string png;
    uint32_t width = 0;
    uint32_t height = 0;
};

}  // namespace KestruneSDK
