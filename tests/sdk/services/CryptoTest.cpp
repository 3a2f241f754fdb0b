#include <gtest/gtest.h>

#include <string>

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
