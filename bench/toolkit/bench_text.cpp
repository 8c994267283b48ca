// Text through the device context, the work a grid page and an edit field do with it:
// - NewCellTexts: a page of 150 cell texts never seen before (names, addresses, amounts)
//   measured and drawn into a window-sized bitmap, as a page step brings them; cell_us is one
//   cell.
// - CaretOffsets: the caret position of every character of a text of n characters, as an edit
//   field asks for them at every key; it should grow with n, not with n squared.
//
// Times are CPU time of the thread (other processes on a busy machine do not count).

#include "BenchSupport.h"

#include "platform/Dc.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace tv;
using namespace tv::platform;
using Clock = bench::ThreadCpuClock;

constexpr int kCells = 150;

std::wstring cellText(std::int64_t i) {
    switch (i % 5) {
    case 0:
        return L"Client " + std::to_wstring(i) + L" Ltd";
    case 1:
        return L"user" + std::to_wstring(i) + L"@example.org";
    case 2:
        return std::to_wstring(i * 7 % 100000) + L".50";
    case 3:
        return L"2024-0" + std::to_wstring(1 + i % 9) + L"-1" + std::to_wstring(i % 10);
    default:
        return std::to_wstring(i) + L" Main Street";
    }
}

void NewCellTexts(benchmark::State& state) {
    Bitmap bitmap(1000, 800);
    Dc dc(bitmap);
    dc.fillRect({0, 0, 1000, 800}, rgb(255, 255, 255));
    dc.selectFont(Font::fromPoints(L"Arial", 11, 96));
    dc.setBkMode(BkMode::Transparent);
    std::int64_t next = 0;
    std::vector<std::wstring> page(kCells);
    Clock::duration spent{};
    for (auto _ : state) {
        state.PauseTiming();
        for (std::wstring& text : page)
            text = cellText(next++);
        state.ResumeTiming();
        const auto start = Clock::now();
        for (int k = 0; k < kCells; ++k) {
            const Rect cell{(k % 5) * 200, (k / 5) * 25, (k % 5) * 200 + 199, (k / 5) * 25 + 24};
            const std::wstring& text = page[static_cast<std::size_t>(k)];
            const unsigned fit = dc.getTextExtent(text).width <= cell.width() ? 0 : dt::EndEllipsis;
            dc.drawText(text, cell, dt::SingleLine | dt::VCenter | dt::NoPrefix | fit);
        }
        spent += Clock::now() - start;
    }
    state.counters["cell_us"] = std::chrono::duration<double, std::micro>(spent).count() /
                                (static_cast<double>(state.iterations()) * kCells);
}

void CaretOffsets(benchmark::State& state) {
    Bitmap bitmap(10, 10);
    Dc dc(bitmap);
    dc.selectFont(Font::fromPoints(L"Arial", 11, 96));
    std::wstring text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += L"word ";
    text.resize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(dc.caretOffsets(text).data());
}

} // namespace

BENCHMARK(NewCellTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(CaretOffsets)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
