// The theme file is a one-line file a user may edit or damage: loading any content applies a
// known scheme (or the default one) and never fails; stepping through schemes and saving
// afterwards works as from a good file.

#include "FuzzInput.h"

#include "toolkit/core/Theme.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& scratchFile() {
    static const std::filesystem::path path = [] {
        std::filesystem::path dir = std::filesystem::exists("/dev/shm")
                                        ? std::filesystem::path("/dev/shm")
                                        : std::filesystem::temp_directory_path();
        return dir / ("tv-fuzz-theme-" + std::to_string(::getpid()) + ".dat");
    }();
    static const bool cleanUp = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove(path, ignored);
               }) == 0;
    }();
    (void)cleanUp;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tv::fuzz::FuzzInput input(data, size);
    const std::uint8_t steps = input.byte() % 4;
    const std::string_view content = input.rest();
    if (std::FILE* f = std::fopen(scratchFile().c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

    tv::resetColorRoles();
    tv::Theme theme;
    theme.filePath = scratchFile();
    theme.load();
    tv::fuzz::require(!theme.name.empty(), "a loaded theme has a name");
    for (int i = 0; i < steps; ++i)
        theme.next();

    // What was saved loads as the same scheme.
    theme.save();
    tv::Theme again;
    again.filePath = scratchFile();
    again.load();
    tv::fuzz::require(again.name == theme.name, "a saved scheme loads back");
    return 0;
}
