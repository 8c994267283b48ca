#pragma once
// Decoded images (PNG, JPEG, GIF and whatever else gdk-pixbuf reads) for drawing with
// Dc::drawImage. An Image is a cheap shared handle; decoding happens once, at load.

#include "platform/Geometry.h"
#include "platform/NativeTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tv::platform {

// How the toolkit names an image resource's type: 2 "GIF", 3 "JPG", anything else "PNG".
std::string_view imageResourceType(int format);

namespace detail {
struct ImageData;
struct CairoAccess;
} // namespace detail

class Image {
public:
    Image() = default; // a null image; drawing it draws nothing

    // Each returns a null image (and sets *error when given) when the data cannot be read or
    // decoded. Animated GIFs give their first frame.
    static Image fromFile(const std::wstring& path, std::string* error = nullptr);
    static Image fromBytes(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // An embedded resource (see Resource.h) by number and type name ("PNG", "JPG", "GIF").
    static Image fromResource(int id, std::string_view type, std::string* error = nullptr);

    bool isNull() const { return !data_; }
    explicit operator bool() const { return data_ != nullptr; }
    int width() const;
    int height() const;
    Size size() const { return {width(), height()}; }

private:
    friend struct detail::CairoAccess;
    // The pixels as a premultiplied ARGB32 image surface (null for a null image). Borrowed.
    cairo_surface_t* surface() const;

    explicit Image(std::shared_ptr<const detail::ImageData> data) : data_(std::move(data)) {}
    std::shared_ptr<const detail::ImageData> data_;
};

} // namespace tv::platform
