// Base64 both ways on any bytes: decoding never fails or reads past its input, encoding then
// decoding gives the bytes back, and decoded text encodes to text that decodes the same.

#include "FuzzInput.h"

#include "vault/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string decoded = tv::base64Decode(bytes);
    tv::fuzz::require(decoded.size() <= bytes.size() * 3 / 4 + 2, "decoding does not grow");
    tv::fuzz::require(tv::base64Decode(tv::base64Encode(decoded)) == decoded,
                      "decoded bytes survive another round");

    const std::string encoded = tv::base64Encode(bytes);
    tv::fuzz::require(encoded.size() == (bytes.size() + 2) / 3 * 4, "encoded length");
    tv::fuzz::require(tv::base64Decode(encoded) == bytes, "encode then decode gives the bytes");
    return 0;
}
