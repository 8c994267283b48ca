#include "vault/Rijndael.h"

#include <cstring>

namespace tv {

namespace {

using Table = std::array<std::uint32_t, 256>;
using ByteTable = std::array<std::uint8_t, 256>;

// Multiplication by x in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t xtime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00));
}

constexpr std::uint8_t gfMul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = xtime(a))
        if (b & 1)
            product ^= a;
    return product;
}

constexpr std::uint8_t rotl8(std::uint8_t x, int n) {
    return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

constexpr std::uint32_t rotr32(std::uint32_t x, int n) {
    return n == 0 ? x : (x >> n) | (x << (32 - n));
}

// The S-box from its definition: multiplicative inverse (via powers of the generator 3), then the
// affine map. Computed at compile time so no hand-typed table can be wrong.
constexpr ByteTable makeSbox() {
    ByteTable power{}, logarithm{};
    std::uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = p;
        logarithm[p] = static_cast<std::uint8_t>(i);
        p ^= xtime(p);
    }
    ByteTable box{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
        box[x] = inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^ rotl8(inverse, 3) ^
                 rotl8(inverse, 4) ^ 0x63;
    }
    return box;
}

constexpr ByteTable makeInverse(const ByteTable& box) {
    ByteTable inverse{};
    for (int x = 0; x < 256; ++x)
        inverse[box[x]] = static_cast<std::uint8_t>(x);
    return inverse;
}

constexpr std::uint32_t word(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return (std::uint32_t{b0} << 24) | (std::uint32_t{b1} << 16) | (std::uint32_t{b2} << 8) |
           std::uint32_t{b3};
}

// Round tables: SubBytes and one MixColumns column in a single look-up; the other three tables
// are byte rotations of the first.
constexpr Table makeEncryptTable(const ByteTable& box, int rotation) {
    Table t{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = box[x];
        t[x] = rotr32(word(gfMul(s, 2), s, s, gfMul(s, 3)), 8 * rotation);
    }
    return t;
}

constexpr Table makeDecryptTable(const ByteTable& inverseBox, int rotation) {
    Table t{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = inverseBox[x];
        t[x] = rotr32(word(gfMul(s, 14), gfMul(s, 9), gfMul(s, 13), gfMul(s, 11)), 8 * rotation);
    }
    return t;
}

constexpr ByteTable sbox = makeSbox();
constexpr ByteTable inverseSbox = makeInverse(sbox);
constexpr Table te0 = makeEncryptTable(sbox, 0), te1 = makeEncryptTable(sbox, 1),
                te2 = makeEncryptTable(sbox, 2), te3 = makeEncryptTable(sbox, 3);
constexpr Table td0 = makeDecryptTable(inverseSbox, 0), td1 = makeDecryptTable(inverseSbox, 1),
                td2 = makeDecryptTable(inverseSbox, 2), td3 = makeDecryptTable(inverseSbox, 3);

static_assert(sbox[0x00] == 0x63 && sbox[0x53] == 0xED && sbox[0xFF] == 0x16);
static_assert(inverseSbox[0x63] == 0x00);

constexpr std::uint8_t byte(std::uint32_t w, int index) {
    return static_cast<std::uint8_t>(w >> (24 - 8 * index));
}

std::uint32_t load(const std::uint8_t* p) {
    return word(p[0], p[1], p[2], p[3]);
}

void store(std::uint32_t w, std::uint8_t* p) {
    p[0] = byte(w, 0);
    p[1] = byte(w, 1);
    p[2] = byte(w, 2);
    p[3] = byte(w, 3);
}

std::uint32_t subWord(std::uint32_t w) {
    return word(sbox[byte(w, 0)], sbox[byte(w, 1)], sbox[byte(w, 2)], sbox[byte(w, 3)]);
}

// InvMixColumns of one column: the decryption tables apply the inverse S-box first, which the
// S-box cancels.
std::uint32_t inverseMixColumn(std::uint32_t w) {
    return td0[sbox[byte(w, 0)]] ^ td1[sbox[byte(w, 1)]] ^ td2[sbox[byte(w, 2)]] ^
           td3[sbox[byte(w, 3)]];
}

// One block through the rounds. Byte j of a round's column c comes from state column
// (c + j * step) % 4: step 1 is ShiftRows, step 3 its inverse. The last round has no
// MixColumns: its bytes go through `lastSbox` alone.
template <class Keys>
void runBlock(const Keys& k, const std::array<const Table*, 4>& tables, const ByteTable& lastSbox,
              int step, const std::uint8_t* in, std::uint8_t* out) {
    const auto from = [step](int c, int j) { return std::size_t((c + j * step) % 4); };
    std::array<std::uint32_t, 4> s{};
    for (int c = 0; c < 4; ++c)
        s[std::size_t(c)] = load(in + 4 * c) ^ k[0][std::size_t(c)];
    for (std::size_t r = 1; r < k.size() - 1; ++r) {
        std::array<std::uint32_t, 4> t{};
        for (int c = 0; c < 4; ++c) {
            std::uint32_t column = k[r][std::size_t(c)];
            for (int j = 0; j < 4; ++j)
                column ^= (*tables[std::size_t(j)])[byte(s[from(c, j)], j)];
            t[std::size_t(c)] = column;
        }
        s = t;
    }
    const auto& lastKeys = k[k.size() - 1];
    for (int c = 0; c < 4; ++c)
        store(word(lastSbox[byte(s[from(c, 0)], 0)], lastSbox[byte(s[from(c, 1)], 1)],
                   lastSbox[byte(s[from(c, 2)], 2)], lastSbox[byte(s[from(c, 3)], 3)]) ^
                  lastKeys[std::size_t(c)],
              out + 4 * c);
}

} // namespace

CRijndael::~CRijndael() = default;

void CRijndael::makeKey(const std::uint8_t* key, const std::uint8_t* chain) {
    if (key == nullptr)
        throw CipherError("Empty key");

    // Key expansion, FIPS 197 section 5.2, for Nk = 4.
    std::array<std::uint32_t, 4 * (Rounds + 1)> w{};
    for (int i = 0; i < 4; ++i)
        w[i] = load(key + 4 * i);
    std::uint8_t roundConstant = 1;
    for (int i = 4; i < 4 * (Rounds + 1); ++i) {
        std::uint32_t t = w[i - 1];
        if (i % 4 == 0) {
            t = subWord(rotr32(t, 24)) ^ (std::uint32_t{roundConstant} << 24);
            roundConstant = xtime(roundConstant);
        }
        w[i] = w[i - 4] ^ t;
    }
    for (int r = 0; r <= Rounds; ++r)
        for (int c = 0; c < 4; ++c)
            encryptKeys_[r][c] = w[4 * r + c];

    // The equivalent inverse cipher uses the round keys in reverse order, the inner ones passed
    // through InvMixColumns.
    decryptKeys_[0] = encryptKeys_[Rounds];
    decryptKeys_[Rounds] = encryptKeys_[0];
    for (int r = 1; r < Rounds; ++r)
        for (int c = 0; c < 4; ++c)
            decryptKeys_[r][c] = inverseMixColumn(encryptKeys_[Rounds - r][c]);

    if (chain != nullptr)
        std::memcpy(initialChain_.data(), chain, BlockSize);
    else
        initialChain_.fill(0);
    chain_ = initialChain_;
    keyMade_ = true;
}

void CRijndael::checkRun(std::size_t size) const {
    if (!keyMade_)
        throw CipherError("Object not Initialized");
    if (size == 0 || size % BlockSize != 0)
        throw CipherError("Data not multiple of Block Size");
}

void CRijndael::encryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    runBlock(encryptKeys_, {&te0, &te1, &te2, &te3}, sbox, 1, in, out);
}

// The equivalent inverse cipher: the same rounds with the inverse tables, each byte of a column
// taken from the column before instead of after.
void CRijndael::decryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    runBlock(decryptKeys_, {&td0, &td1, &td2, &td3}, inverseSbox, 3, in, out);
}

void CRijndael::encryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
    checkRun(size);
    for (std::size_t offset = 0; offset < size; offset += BlockSize) {
        for (std::size_t i = 0; i < BlockSize; ++i)
            chain_[i] ^= in[offset + i];
        encryptBlock(chain_.data(), chain_.data());
        std::memcpy(out + offset, chain_.data(), BlockSize);
    }
}

void CRijndael::decryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
    checkRun(size);
    Block cipherBlock;
    Block plainBlock;
    for (std::size_t offset = 0; offset < size; offset += BlockSize) {
        // Keep the input block: it is the next chain block and `out` may overwrite it.
        std::memcpy(cipherBlock.data(), in + offset, BlockSize);
        decryptBlock(cipherBlock.data(), plainBlock.data());
        for (std::size_t i = 0; i < BlockSize; ++i)
            out[offset + i] = plainBlock[i] ^ chain_[i];
        chain_ = cipherBlock;
    }
}

} // namespace tv
