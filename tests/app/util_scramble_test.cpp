#include "Base/App/Random.h"
#include "Base/Data/SharedConstants.h"
#include "Base/App/Util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

TEST(UtilHex, BufToStrAndBack)
{
    const unsigned char bytes[] = {0x00, 0x0A, 0xFF};
    EXPECT_EQ(Util::bufToStr(bytes, 3), "000aff");
    EXPECT_EQ(Util::bufToStr(bytes, 0), "");

    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"000aff", std::string("\x00\x0a\xff", 3)},
        {"000AFF", std::string("\x00\x0a\xff", 3)},
        {"7f1", "\x7f"},                      // odd length: last character dropped
        {"0g41", std::string("\x00\x41", 2)}, // a pair that is not hexadecimal reads 0
        {" 141", std::string("\x00\x41", 2)},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::size_t length = 99;
        auto buffer = Util::bufFromStr(c.text, length);
        ASSERT_TRUE(buffer) << c.text;
        EXPECT_EQ(length, c.bytes.size()) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.get()), length), c.bytes) << c.text;
        EXPECT_EQ(buffer[length], 0) << c.text;
    }

    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::size_t length = 0;
    auto back = Util::bufFromStr(Util::bufToStr(all.data(), all.size()), length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.get()), length), all);
}

TEST(UtilScramble, StrEncIsOneToOneOnEveryPosition)
{
    std::string classes;
    for (char c = 'a'; c <= 'z'; ++c) classes += c;
    for (char c = 'A'; c <= 'Z'; ++c) classes += c;
    for (char c = '0'; c <= '9'; ++c) classes += c;
    classes += '.';
    const std::set<char> classSet(classes.begin(), classes.end());

    for (std::size_t position : {0u, 1u, 5u, 8u, 63u}) {
        std::set<unsigned char> images;
        for (int b = 0; b < 256; ++b) {
            std::string text(position + 1, '_');
            text[position] = static_cast<char>(b);
            Util::strEnc(text);
            ASSERT_EQ(text.size(), position + 1);
            EXPECT_EQ(text.substr(0, position), std::string(position, '_'));
            const char image = text[position];
            images.insert(static_cast<unsigned char>(image));
            if (classSet.count(static_cast<char>(b))) {
                EXPECT_TRUE(classSet.count(image)) << b;
            } else {
                EXPECT_EQ(image, static_cast<char>(b)); // every other byte stays
            }
        }
        EXPECT_EQ(images.size(), 256u) << "position " << position;
    }

    std::string plain = "-_ /";
    EXPECT_EQ(Util::strEnc(plain), "-_ /");
    std::string empty;
    EXPECT_EQ(Util::strEnc(empty), "");
}

TEST(UtilScramble, PinnedVectors)
{
    std::string key = "setting_push";
    EXPECT_EQ(Util::strEnc(key), "ltzzofu_hxli");
    std::string mixed = "AZaz09.-";
    EXPECT_EQ(Util::strEnc(mixed), "M.qm35Q-");

    EXPECT_EQ(SharedConstants::gameFrameKey(), "sKy8fr4m");
    EXPECT_EQ(SharedConstants::settingsStoreKey(), "Vireth.ud");
    EXPECT_EQ(SharedConstants::operationsKey(), "7391");
    EXPECT_EQ(SharedConstants::operationsKeyNumber(), 7391);

    // The frame key XORed over a body, repeating every 8 bytes.
    std::string body(10, '\0');
    Util::xorEncDec(&body[0], body.size(), SharedConstants::gameFrameKey(), true);
    EXPECT_EQ(body, "lHn2yk8dlH");

    // A settings value: XOR with the substituted store key, then hex.
    std::string value = "false";
    Util::xorEncDec(value, SharedConstants::settingsStoreKey());
    EXPECT_EQ(Util::bufToStr(value.data(), value.size()), "320e07071f");
}

TEST(UtilScramble, XorRestoresAndRepeatsTheKey)
{
    const std::string original = "hello, world";
    std::string text = original;
    Util::xorEncDec(text, "key");
    EXPECT_NE(text, original);
    Util::xorEncDec(text, "key");
    EXPECT_EQ(text, original);

    // The text form substitutes the key first; a long key uses only its first bytes.
    std::string shortText = "ab";
    std::string scrambledKey = "longerkey";
    Util::strEnc(scrambledKey);
    Util::xorEncDec(shortText, "longerkey");
    EXPECT_EQ(shortText[0], static_cast<char>('a' ^ scrambledKey[0]));
    EXPECT_EQ(shortText[1], static_cast<char>('b' ^ scrambledKey[1]));

    // The buffer form with the key as it stands: the index restarts after the last key byte.
    unsigned char buffer[7] = {0, 0, 0, 0, 0, 0, 0xEE};
    Util::xorEncDec(buffer, 6, "abc", false);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "abcabc");
    EXPECT_EQ(buffer[6], 0xEE); // beyond the length: untouched
    Util::xorEncDec(buffer, 6, "abc", true);
    std::string substituted = "abc";
    Util::strEnc(substituted);
    EXPECT_EQ(buffer[0], static_cast<unsigned char>('a' ^ substituted[0]));

    // An empty key, an empty text or a zero length change nothing.
    text = original;
    Util::xorEncDec(text, "");
    EXPECT_EQ(text, original);
    std::string none;
    Util::xorEncDec(none, "key");
    EXPECT_EQ(none, "");
    Util::xorEncDec(buffer, 0, "abc", false);
    Util::xorEncDec(nullptr, 4, "abc", false);
}

// Each key byte at position i is XORed over byte i, the key repeating, for
// keys that are XORed a word at a time (1, 2, 4, 8 bytes) and keys that are
// not, over every length around the word size, from an odd start in the
// buffer (unaligned words).
TEST(UtilScramble, EveryKeyLengthAndBodyLengthXorsByteForByte)
{
    const std::string keys[] = {"k", "ke", "key", "key4", "kkeeyy8!", "ninekey!!", "sixteen-byte-key"};
    for (const std::string& key : keys) {
        for (std::size_t length = 0; length <= 27; ++length) {
            std::string buffer(length + 2, '\0');
            for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<char>(i * 37 + 11);
            std::string expected = buffer;
            for (std::size_t i = 0; i < length; ++i) expected[1 + i] ^= key[i % key.size()];
            Util::xorEncDec(&buffer[1], length, key, false);
            EXPECT_EQ(buffer, expected) << "key " << key << ", length " << length;
        }
    }
}

long constantSource()
{
    return 12345;
}

TEST(RandomSeam, DefaultsToLrand48AndCanBeReplaced)
{
    srand48(77);
    const long a = lrand48(), b = lrand48();
    srand48(77);
    EXPECT_EQ(Random::next(), a);
    EXPECT_EQ(Random::next(), b);

    Random::setSource(&constantSource);
    EXPECT_EQ(Random::next(), 12345);
    Random::setSource(nullptr);
    srand48(77);
    EXPECT_EQ(Random::next(), a);
}

} // namespace
