#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/DataJson.h"
#include "tests/support/SameJson.h"

TEST(DataJson, ReadsWhatTheGeneralParserReadsAndDeclinesTheRest) {
    enum class Expect { Same, Declined, Malformed };
    struct Case {
        std::string text;
        Expect expect;
    };
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const Case cases[] = {
        {R"( {"a": [1, -2, 3.5, 1e3, -0, 0.0, 2E-2, 18446744073709551615, -9223372036854775808],
             "b": {"c": null, "d": true, "e": false, "f": {}, "g": []},
             "s": "x\"\\\/\b\f\n\r\t y", "": ""} )",
         Expect::Same},
        {R"({"k": 1, "k": "last"})", Expect::Same},
        // Texts longer than a word, with what needs care at each place of one.
        {R"(["abcdefghij\"klmnopq", "0123456\\789abcdef\u0041", "abcdefgh", "abcdefg"])",
         Expect::Same},
        {"[\"abcdefghij\xC3\xA9klmnop\", \"abcdefg\xC3\xA9\"]", Expect::Same},
        {"[\"abcdefghijk\x01\"]", Expect::Malformed},
        {"[\"abcdefghijk\x7F\", \"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\"]", Expect::Same},
        {"[\"abcdefghijk\xFF\"]", Expect::Malformed},
        // Past sixteen bytes: what needs care in the second and third load of a text.
        {"[\"0123456789abcdef\\n\", \"0123456789abcdefghij\\\"k\", "
         "\"0123456789abcdefghijklmnopqrstu\xC3\xA9\"]",
         Expect::Same},
        {"[\"0123456789abcdefg\x1F\"]", Expect::Malformed},
        {"[\"0123456789abcdefghijklmnopqrstuvwxyz\xC3\"]", Expect::Malformed},
        // Runs of layout longer than a load, breaks and tabs among the spaces; a vertical tab
        // or a form feed is none.
        {"{\n" + std::string(37, ' ') + "\"a\":\t\r\n" + std::string(16, ' ') + "[1,\n" +
             std::string(18, '\t') + " 2]" + std::string(20, ' ') + "\r\n}" + std::string(17, ' '),
         Expect::Same},
        {"[1,\n" + std::string(20, ' ') + "\v2]", Expect::Malformed},
        {"[1," + std::string(15, ' ') + "\f" + std::string(15, ' ') + "2]", Expect::Malformed},
        {R"({"b": 1, "a": [2], "c": {"z": 1, "y": 2, "z": 3}, "a": {"x": null}, "": 0})",
         Expect::Same},
        {"\t7\r\n", Expect::Same},
        {R"("top")", Expect::Same},
        {R"(["\u00e9\ud83d\ude00"])", Expect::Same},
        {"[\"\xC3\xA9\"]", Expect::Same},
        {"[\"\xC3\"]", Expect::Malformed},
        // Whole numbers about the length below which their value is gathered while scanned.
        {"[999999999999999999, -999999999999999999, 9999999999999999999, "
         "-1000000000000000000, 100000000000000000, -0, 0]",
         Expect::Same},
        {"18446744073709551616", Expect::Declined},
        {"-9223372036854775809", Expect::Declined},
        {deep, Expect::Declined},
        {"01", Expect::Malformed},
        {"1.", Expect::Malformed},
        {".5", Expect::Malformed},
        {"-", Expect::Malformed},
        {"1e", Expect::Malformed},
        {"+1", Expect::Malformed},
        {"1e999", Expect::Malformed},
        {"[1,]", Expect::Malformed},
        {"[1,,2]", Expect::Malformed},
        {R"({"a": 1,})", Expect::Malformed},
        {"[1 2]", Expect::Malformed},
        {R"({"a" 1})", Expect::Malformed},
        {R"({a: 1})", Expect::Malformed},
        {R"("abc)", Expect::Malformed},
        {"\"a\tb\"", Expect::Malformed},
        {R"("\x")", Expect::Malformed},
        {"tru", Expect::Malformed},
        {"nulls", Expect::Malformed},
        {"[1]]", Expect::Malformed},
        {"", Expect::Malformed},
        {std::string("[1\0]", 4), Expect::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        nlohmann::json general = nlohmann::json::parse(c.text, nullptr, false);
        nlohmann::json read;
        bool accepted = Engine::ReadDataJson(c.text, read);
        // The data document takes and declines alike, and holds the same values.
        Engine::DataDocument document;
        EXPECT_EQ(document.Read(c.text), accepted);
        if (accepted) {
            EXPECT_TRUE(TestSupport::SameJson(document.Root().ToJson(), general))
                << document.Root().ToJson().dump() << " vs " << general.dump();
        }
        switch (c.expect) {
            case Expect::Same:
                ASSERT_TRUE(accepted);
                EXPECT_TRUE(TestSupport::SameJson(read, general))
                    << read.dump() << " vs " << general.dump();
                break;
            case Expect::Declined:
                EXPECT_FALSE(accepted);
                EXPECT_FALSE(general.is_discarded());
                break;
            case Expect::Malformed:
                EXPECT_FALSE(accepted);
                EXPECT_TRUE(general.is_discarded());
                break;
        }
    }
}

// What the direct reader declines, nlohmann's document stands in for: the same values, members
// found by name in the same order.
TEST(DataJson, DocumentTakesTheGeneralParsersDocument) {
    const std::string text = R"({"b": [1, 18446744073709551616, "t\u00e9"], "a": {"y": true}})";
    Engine::DataDocument document;
    ASSERT_FALSE(document.Read(text));
    const nlohmann::json general = nlohmann::json::parse(text);
    document.Adopt(general);
    const Engine::DataValue& root = document.Root();
    EXPECT_TRUE(TestSupport::SameJson(root.ToJson(), general)) << root.ToJson().dump();
    ASSERT_TRUE(root.IsObject());
    ASSERT_EQ(root.size, 2u);
    EXPECT_EQ(root.members[0].name, "a");
    ASSERT_NE(root.Find("b"), nullptr);
    EXPECT_EQ(root.Find("b")->items[2].Text(), "t\u00e9");
    EXPECT_EQ(root.Find("c"), nullptr);
    EXPECT_EQ(root.Find("b")->Find("b"), nullptr);
}

// Members are found by name in small objects and in large ones alike; a repeated name finds its
// last value, and a name that only shares a length or a beginning finds nothing.
TEST(DataJson, FindsEachMemberOfSmallAndLargeObjects) {
    for (int count : {1, 7, 8, 40}) {
        SCOPED_TRACE(count);
        nlohmann::json general = nlohmann::json::object();
        std::string text = "{";
        for (int i = count - 1; i >= 0; --i) {
            const std::string name = "m" + std::to_string(i * 7 % 100);
            text += "\"" + name + "\": 0, \"" + name + "\": " + std::to_string(i) + ", ";
            general[name] = i;
        }
        text += "\"zz\": -1}";
        general["zz"] = -1;
        Engine::DataDocument document;
        ASSERT_TRUE(document.Read(text));
        const Engine::DataValue& root = document.Root();
        ASSERT_EQ(root.size, general.size());
        for (const auto& [name, value] : general.items()) {
            const Engine::DataValue* found = root.Find(name);
            ASSERT_NE(found, nullptr) << name;
            EXPECT_EQ(found->integer, value.get<int64_t>()) << name;
        }
        for (const char* absent : {"m", "m1x", "zy", "", "zzz"})
            EXPECT_EQ(root.Find(absent), nullptr) << absent;
    }
}
