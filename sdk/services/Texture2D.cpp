/*
 * Recognises a PNG by its opening 29 bytes and keeps the encoded bytes with the width and height
 * read from them; refused input leaves the texture as it was.
 */
#include "sdk/services/Texture2D.h"

namespace KestruneSDK {
namespace {

// The cast through unsigned char stops bytes from 0x80 up from sign-extending into the other
// positions. 00 00 01 00 gives 256.
uint32_t BigEndian32(std::string_view bytes, size_t at) {
    auto b = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

}  // namespace

bool Texture2D::LoadImage(std::string_view bytes) {
    static constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
    // Signature, then the header chunk: length 13, "IHDR", width, height.
    if (bytes.size() < 8 + 8 + 13 || !bytes.starts_with(Signature))
        return false;
    if (BigEndian32(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR")
        return false;
    uint32_t w = BigEndian32(bytes, 16);
    uint32_t h = BigEndian32(bytes, 20);
    if (w == 0 || h == 0)
        return false;
    png = std::string(bytes);
    width = w;
    height = h;
    return true;
}

}  // namespace KestruneSDK
