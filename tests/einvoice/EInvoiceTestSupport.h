#pragma once
// What the e-invoice tests share: a temporary folder, a one-page PDF standing in for the invoice
// page, and the validation kit beside the source tree.

#include "base/Owned.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tv::einvoicetest {

// A folder of its own, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tv-einvoice-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            path_ = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A landscape A4 page with some text, as cairo writes it (fonts embedded).
inline std::string samplePagePdf(const std::string& text = "Invoice") {
    std::string bytes;
    auto sink = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    {
        Owned<cairo_surface_t, cairo_surface_destroy> surface(
            cairo_pdf_surface_create_for_stream(sink, &bytes, 842, 595));
        Owned<cairo_t, cairo_destroy> cr(cairo_create(surface.get()));
        cairo_select_font_face(cr.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr.get(), 24);
        cairo_move_to(cr.get(), 72, 72);
        cairo_show_text(cr.get(), text.c_str());
        cairo_show_page(cr.get());
    }
    return bytes;
}

// The validation kit beside the source tree (../shared/einvoice-validation); empty when missing.
inline std::string validationKit() {
    const std::filesystem::path kit =
        std::filesystem::path(TV_SOURCE_DIR) / ".." / "shared" / "einvoice-validation" / "validate";
    std::error_code ec;
    return std::filesystem::exists(kit, ec) ? kit.lexically_normal().string() : std::string();
}

// Runs `validate KIND FILES...` once; answers its exit status and everything it printed.
inline int runValidator(const std::string& kit, const std::string& kind,
                        const std::vector<std::string>& files, const TempFolder& folder,
                        std::string& output) {
    std::string command = "'" + kit + "' " + kind;
    for (const std::string& file : files)
        command += " '" + file + "'";
    const std::string log = folder.file("validate-" + kind + ".log");
    command += " >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    output = readBytes(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tv::einvoicetest
