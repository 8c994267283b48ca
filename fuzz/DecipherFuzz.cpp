// Deciphering stored vault text that may be damaged or forged, under any key text: it must
// never fail other than by giving the empty text. Enciphering any text and deciphering it under
// the same key gives the text back.

#include "FuzzInput.h"

#include "vault/Cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tv::fuzz::FuzzInput input(data, size);
    const std::wstring keyText = input.text();
    const std::wstring stored = input.text();
    const std::wstring plain = input.text();

    (void)tv::decipherText(stored, keyText);

    // The stored form reads back Latin-1 text that spells UTF-8 as the characters it spells;
    // that one ambiguity aside, every text must come back.
    if (tv::fromCipherBytes(tv::toCipherBytes(plain)) == plain) {
        const std::wstring cipherText = tv::encipherText(plain, keyText);
        tv::fuzz::require(plain.empty() == cipherText.empty(),
                          "only the empty text enciphers to nothing");
        tv::fuzz::require(tv::decipherText(cipherText, keyText) == plain,
                          "decipher(encipher(x)) == x");
    }
    return 0;
}
