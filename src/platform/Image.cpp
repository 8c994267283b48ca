// Placeholder bodies; decoding follows.
#include "platform/Image.h"

namespace tv::platform {
namespace detail {
struct ImageData {};
} // namespace detail
std::string_view imageResourceType(int format) {
    return format == 2 ? "GIF" : format == 3 ? "JPG" : "PNG";
}
Image Image::fromFile(const std::wstring&, std::string*) {
    return {};
}
Image Image::fromBytes(std::span<const std::uint8_t>, std::string*) {
    return {};
}
Image Image::fromResource(int, std::string_view, std::string*) {
    return {};
}
int Image::width() const {
    return 0;
}
int Image::height() const {
    return 0;
}
cairo_surface_t* Image::surface() const {
    return nullptr;
}
} // namespace tv::platform
