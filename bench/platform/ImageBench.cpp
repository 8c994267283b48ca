// Drawing a decoded picture scaled into a rectangle, as a logo or an icon is on every repaint, at
// scale 1 and 2. "Kept": the same size each time, so every draw after the first copies the
// scaled copy kept with the picture. "Rescaled": three sizes in turn, more than a picture keeps,
// so every draw scales the picture again, as every draw did before copies were kept.

#include "platform/Dc.h"
#include "platform/Image.h"
#include "platform/internal/Cairo.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace tv::platform;

// A 512 x 384 picture of many colours, encoded as PNG and decoded as the program does.
Image makePicture() {
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 384));
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x)
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                0xFF000000u | (static_cast<std::uint32_t>(x * 255 / 511) << 16) |
                (static_cast<std::uint32_t>(y * 255 / 383) << 8) |
                static_cast<std::uint32_t>((x ^ y) & 0xFF);
    cairo_surface_mark_dirty(s.get());
    std::vector<std::uint8_t> png;
    cairo_surface_write_to_png_stream(
        s.get(),
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
            out->insert(out->end(), bytes, bytes + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    return Image::fromBytes(png);
}

void drawPicture(benchmark::State& state, bool kept) {
    const int scale = static_cast<int>(state.range(0));
    const Image picture = makePicture();
    Bitmap target(400, 300, scale);
    Dc dc(target);
    const Rect sizes[] = {{10, 10, 330, 250}, {10, 10, 320, 240}, {10, 10, 310, 232}};
    int i = 0;
    const std::uint64_t before = detail::imageRescaleCount();
    for (auto _ : state) {
        dc.drawImage(picture, sizes[kept ? 0 : i++ % 3]);
        benchmark::DoNotOptimize(target.devicePixel(20, 20));
    }
    state.counters["rescales"] =
        benchmark::Counter(static_cast<double>(detail::imageRescaleCount() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_DrawImageKept(benchmark::State& state) {
    drawPicture(state, true);
}
void BM_DrawImageRescaled(benchmark::State& state) {
    drawPicture(state, false);
}

BENCHMARK(BM_DrawImageKept)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawImageRescaled)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
