// Placeholder bodies; font resolution follows.
#include "platform/Font.h"

namespace tv::platform {
namespace detail {
struct FontData {};
} // namespace detail

int mulDiv(int, int, int) {
    return -1;
}
Font Font::create(const FontSpec&) {
    return {};
}
Font Font::create(std::wstring_view, int, int, bool, bool) {
    return {};
}
Font Font::fromPoints(std::wstring_view, int, int, int, bool, bool) {
    return {};
}
const FontSpec& Font::spec() const {
    static const FontSpec none;
    return none;
}
int Font::emPixels() const {
    return 0;
}
const TextMetrics& Font::metrics() const {
    static const TextMetrics none;
    return none;
}
std::string Font::resolvedFamily() const {
    return {};
}
} // namespace tv::platform
