#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/services/JsonWriter.h"
#include "sdk/services/SdkJson.h"

using KestruneSDK::JsonWriter;

namespace {

// What a JSON document holding the value dumps, as the SDK dumps its documents.
template <typename V>
std::string Dumped(V&& value) {
    return KestruneSDK::Json::Dump(KestruneSDK::Json::Object(std::forward<V>(value)));
}

template <typename Write>
std::string Written(Write write) {
    JsonWriter out(0);
    write(out);
    return out.Take();
}

std::string Hex(const std::string& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += Digits[b >> 4];
        out += Digits[b & 0x0f];
        out += ' ';
    }
    return out;
}

}  // namespace

TEST(JsonWriter, TextsAreEscapedAndRepairedAsTheDocumentDumpsThem) {
    // Every string of up to four bytes drawn from the bytes where escaping and UTF-8 decoding
    // change course: the escapes, plain ASCII and DEL, continuation bytes at the ends of their
    // range, leads that are never valid (C0, C1, F5, FF), the leads whose second byte is
    // narrowed (E0, ED, F0, F4) and the edges of those ranges.
    const unsigned char alphabet[] = {0x00, 0x09, 0x1f, '"',  '\\', '/',  'a',  0x7f,
                                      0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc2,
                                      0xdf, 0xe0, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff};
    const size_t kinds = sizeof alphabet;
    size_t mismatches = 0;
    std::vector<size_t> digits;
    for (size_t length = 0; length <= 4; ++length) {
        digits.assign(length, 0);
        while (true) {
            std::string text;
            for (size_t d : digits)
                text += static_cast<char>(alphabet[d]);
            std::string written = Written([&](JsonWriter& out) { out.Text(text); });
            if (written != Dumped(text) && ++mismatches <= 5)
                ADD_FAILURE() << "text bytes " << Hex(text) << "written as " << Hex(written);
            size_t at = 0;
            while (at < length && ++digits[at] == kinds)
                digits[at++] = 0;
            if (at == length)
                break;
        }
    }
    EXPECT_EQ(mismatches, 0u);

    // One byte that needs a look at every place of plain texts of every length up to 40, so
    // that no word a text is read in, nor the overlap of its last word, lets it through.
    const std::string looks[] = {"\"", "\\", "\x01", "\x1f", "\x80", "\xff", "\xc3\xa9", "\x7f"};
    for (size_t length = 1; length <= 40; ++length) {
        for (size_t at = 0; at < length; ++at) {
            for (const std::string& look : looks) {
                std::string text(length, 'a');
                text.replace(at, 1, look);
                std::string written = Written([&](JsonWriter& out) { out.Text(text); });
                if (written != Dumped(text) && ++mismatches <= 5)
                    ADD_FAILURE() << "text bytes " << Hex(text) << "written as " << Hex(written);
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);

    // Longer texts: every control character, valid sequences of each length, and broken ones
    // past the JSON library's own buffer size.
    std::string controls;
    for (int c = 0; c < 0x20; ++c)
        controls += static_cast<char>(c);
    const std::string texts[] = {
        controls,
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf",
        "{\"vip\":1,\"name\":\"a\\\\b\"}",
        std::string(600, 'x') + "\xe2\x82" + std::string(600, '\n') + "\xff",
        std::string(300, '\xe2'),
        "ends in a broken sequence \xf0\x9f\x98",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(Hex(text.substr(0, 40)));
        EXPECT_EQ(Written([&](JsonWriter& out) { out.Text(text); }), Dumped(text));
    }
}

TEST(JsonWriter, NumbersAreWrittenAsTheDocumentDumpsThem) {
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    const double doubles[] = {0.0,
                              -0.0,
                              1.0,
                              -2.5,
                              0.1,
                              0.25,
                              1.0 / 3.0,
                              1e-4,  // the last plain form before the exponent form
                              1e-5,
                              1.5e-7,
                              123456789012345.0,
                              1e15,  // plain up to 15 digits, then exponents
                              1e16,
                              1e20,
                              12345678901234567890.0,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(),
                              std::nan(""),
                              Infinity,
                              -Infinity};
    for (double value : doubles) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Written([&](JsonWriter& out) { out.Double(value); }), Dumped(value));
    }
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            1.1f,
                            12.25f,
                            16777217.0f,
                            3.4e38f,
                            1e-45f,
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::infinity()};
    for (float value : floats) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Written([&](JsonWriter& out) { out.Float(value); }),
                  KestruneSDK::Json::Dump(KestruneSDK::Json::Float(value)));
    }
    for (int64_t value :
         {int64_t{0}, int64_t{-1}, int64_t{1700000000123}, std::numeric_limits<int64_t>::min(),
          std::numeric_limits<int64_t>::max()}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Written([&](JsonWriter& out) { out.Integer(value); }), Dumped(value));
    }
}

TEST(JsonWriter, NestedValuesAreSeparatedAsInADocument) {
    // Started small, so that the text grows several times on the way.
    std::string written = Written([](JsonWriter& out) {
        out.BeginObject();
        out.Name("empty").BeginObject();
        out.EndObject();
        out.Name("none").BeginArray();
        out.EndArray();
        out.Name("list").BeginArray();
        for (int i = 0; i < 40; ++i) {
            out.BeginObject();
            out.Name("key").Text("k" + std::to_string(i));
            out.Name("on").Bool(i % 2 == 0);
            out.EndObject();
        }
        out.Integer(7);
        out.Null();
        out.TextOrNull(std::optional<std::string>());
        out.EndArray();
        out.Name("last").TextOrNull(std::optional<std::string>("x"));
        out.EndObject();
    });
    KestruneSDK::Json::Object document = KestruneSDK::Json::Object::object();
    document["empty"] = KestruneSDK::Json::Object::object();
    document["none"] = KestruneSDK::Json::Object::array();
    KestruneSDK::Json::Object list = KestruneSDK::Json::Object::array();
    for (int i = 0; i < 40; ++i)
        list.push_back({{"key", "k" + std::to_string(i)}, {"on", i % 2 == 0}});
    list.push_back(7);
    list.push_back(nullptr);
    list.push_back(nullptr);
    document["list"] = list;
    document["last"] = "x";
    EXPECT_EQ(written, KestruneSDK::Json::Dump(document));
}
