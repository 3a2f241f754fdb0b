#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sdk/services/Crypto.h"
#include "sdk/services/Utils.h"

using KestruneSDK::Crypto;

TEST(Crypto, DigestsAndEncodingsMatchPublishedVectors) {
    // RFC 4231 test case 2, and the request signature over an empty body.
    EXPECT_EQ(Crypto::HmacSha256Hex("what do ya want for nothing?", "Jefe"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(KestruneSDK::Utils::SignString("", "key"),
              "5d5d139563c95b5967b9bd9a8c9b233a9dedb45072794cd232dc1b74832607d0");
    EXPECT_EQ(Crypto::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Crypto::HmacSha256("x", "k").size(), 32u);

    struct Case {
        std::string bytes;
        const char* base64;
        const char* base64Url;
    };
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {std::string("\xfb\xff", 2), "+/8=", "-_8"},  // the two characters that are not URL-safe
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base64);
        EXPECT_EQ(Crypto::Base64(c.bytes), c.base64);
        EXPECT_EQ(Crypto::Base64Url(c.bytes), c.base64Url);
    }
}

TEST(Crypto, HmacKeyedOnceStillSignsUnderEachKeyItIsGiven) {
    // RFC 4231 cases 1, 2, 3 and 6 (a key longer than the block is hashed first), and the empty
    // key, in an order that switches keys and comes back to one, as signing under the game
    // secret between social tokens under another does.
    struct Case {
        std::string key;
        std::string data;
        const char* hex;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.hex);
            EXPECT_EQ(Crypto::HmacSha256Hex(c.data, c.key), c.hex);
            EXPECT_EQ(Crypto::HmacSha256Hex(c.data, c.key), c.hex);  // the same key again
        }
    }
    // A key that only shares a prefix with the last one is a different key.
    EXPECT_EQ(Crypto::HmacSha256Hex("Hi There", std::string(20, '\x0b')), cases[0].hex);
    EXPECT_NE(Crypto::HmacSha256Hex("Hi There", std::string(19, '\x0b')), cases[0].hex);
    EXPECT_EQ(Crypto::Hex(Crypto::HmacSha256("what do ya want for nothing?", "Jefe")),
              cases[1].hex);
}

TEST(Crypto, ThreadsSigningUnderDifferentKeysDoNotMeet) {
    const std::string body(1500, 'b');
    const std::string keys[] = {std::string(64, 'k'), "Jefe"};
    const std::string expected[] = {Crypto::HmacSha256Hex(body, keys[0]),
                                    Crypto::HmacSha256Hex(body, keys[1])};
    std::vector<int> wrong(2, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (Crypto::HmacSha256Hex(body, keys[t]) != expected[t])
                    ++wrong[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, (std::vector<int>{0, 0}));
}
