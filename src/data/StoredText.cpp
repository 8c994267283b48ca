/*
 * Decodes database bytes as UTF-8, falling back to one wide character per byte.
 */
#include "data/StoredText.h"

#include "base/Text.h"

namespace tv {

std::wstring fromStoredText(std::string_view bytes) {
    std::wstring text;
    if (tryFromUtf8(bytes, text))
        return text;
    text.resize(bytes.size());
    for (size_t k = 0; k < bytes.size(); ++k)
        text[k] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[k]));
    return text;
}

} // namespace tv
