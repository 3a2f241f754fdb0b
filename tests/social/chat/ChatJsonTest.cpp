/*
 * Holds the chat's own JSON reader and string writer to the results of the nlohmann library.
 * TryParse and TryReadContentEnvelope may decline a text, and Parse must then give what the
 * library gives, value or error alike. The tests therefore come in pairs: texts the quick path has
 * to accept with an equal result, and texts it has to leave alone. Expected values are mostly
 * computed by the library at run time, not written out by hand.
 */
#include "social/chat/ChatJson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace ChatJson = KestruneSocial::Chat::Core::ChatJson;
namespace Model = KestruneSocial::Chat::Model;
using Json = nlohmann::json;

// Equal values of equal types all the way down: the library's == takes 5 (unsigned) and 5
// (signed) for the same, the readers of the chat do not.
void ExpectSame(const Json& expected, const Json& actual, const std::string& where) {
    // The type is compared before the value, so a signed 5 against an unsigned 5 stops here. A
    // failed ASSERT leaves just this level of the recursion; the caller goes on with its next
    // member.
    ASSERT_EQ(expected.type(), actual.type()) << where;
    if (expected.is_object()) {
        // Equal sizes, together with every expected name being found, mean that neither side has a
        // member the other lacks.
        ASSERT_EQ(expected.size(), actual.size()) << where;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            // Checked before at(), which would throw on a missing name and end the test without
            // saying where. The path grows on the way down, ending for example in
            // .payload.senders[1].
            ASSERT_TRUE(actual.contains(it.key())) << where << "." << it.key();
            ExpectSame(it.value(), actual.at(it.key()), where + "." + it.key());
        }
    } else if (expected.is_array()) {
        ASSERT_EQ(expected.size(), actual.size()) << where;
        for (size_t i = 0; i < expected.size(); ++i)
            ExpectSame(expected[i], actual[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(expected, actual) << where;
    }
}

TEST(ChatJson, ReadsWhatTheServerSendsAsTheJsonLibraryDoes) {
    // Covers the edges the quick reader must handle itself: the largest unsigned and the smallest
    // signed 64-bit numbers, fractions and exponents, repeated names, escaped surrogate pairs, and
    // the first and last characters of each UTF-8 length. The DEL byte sits in an ordinary literal
    // because raw strings do not process escapes.
    const std::vector<std::string> texts = {
        R"({"id":"e1","type":"message_created","channel":"team_t1","payload":{"id":"m1",)"
        R"("sender":"p1","sender_status":1,"sender_level":17,"payload":{"text_message":"hi"},)"
        R"("created_at":1700000000123,"deleted_at":null,"senders":["a",null,"b"]}})",
        " \t\r\n{ \"a\" : [ 1 , -2 , 0 , -0 , true , false , null , { } , [ ] ] } \n",
        R"({"big":999999999999999999,"low":-999999999999999999})",
        R"({"fraction":1.5,"exponent":1e3,"huge":18446744073709551615,)"
        R"("lowest":-9223372036854775808})",
        R"({"same":1,"same":"last one wins"})",
        R"({"":"empty name","esc":"\"\\\/\b\f\n\r\t","nul":"a\u0000b"})",
        R"({"u":"\u00e9\u20AC\ud83d\ude00","raw":"é€😀 ߿ ࠀ 𐀀 􏿿","del":")"
        "\x7f"
        R"("})",
        R"([[[[[[[["deep"]]]]]]]])",
        R"("just a string")",
    };
    for (const std::string& text : texts) {
        std::optional<Json> quick = ChatJson::TryParse(text);
        // Declining would still give the right value through Parse, so acceptance is asserted
        // separately; otherwise losing the quick path would go unnoticed.
        ASSERT_TRUE(quick.has_value()) << text;
        ExpectSame(Json::parse(text), *quick, text);
        EXPECT_EQ(Json::parse(text).dump(), ChatJson::Parse(text).dump()) << text;
    }
}

TEST(ChatJson, LeavesWhatItCannotReadWithCertaintyToTheLibrary) {
    // Valid JSON that the quick reader declines: integers one past either 64-bit limit, a leading
    // byte order mark, and nesting one level deeper than MaxDepth. Parse must still return the
    // library's value for each.
    const std::vector<std::string> valid = {
        R"({"past":18446744073709551616})",
        R"({"below":-9223372036854775809})",
        "\xEF\xBB\xBF{\"after a byte order mark\":1}",
        std::string(ChatJson::MaxDepth + 1, '[') + std::string(ChatJson::MaxDepth + 1, ']'),
    };
    for (const std::string& text : valid) {
        EXPECT_FALSE(ChatJson::TryParse(text).has_value()) << text;
        ExpectSame(Json::parse(text), ChatJson::Parse(text), text);
    }

    const std::vector<std::string> malformed = {
        "",
        "{",
        R"({"a":1,})",
        R"({"a" 1})",
        R"({'a':1})",
        R"({"a":01})",
        R"({"a":-})",
        R"({"a":tru})",
        R"({"a":truex})",
        R"({"a":1} {"b":2})",
        R"([1,2)",
        R"({"a":"unterminated)",
        "{\"a\":\"tab\tinside\"}",
        R"({"a":"\x"})",
        R"({"a":"\u12"})",
        R"({"a":"\ud83d"})",
        R"({"a":"\ud83d\u0041"})",
        R"({"a":"\ude00"})",
        "{\"a\":\"\xC0\xAF\"}",          // overlong
        "{\"a\":\"\xED\xA0\x80\"}",      // a surrogate in UTF-8
        "{\"a\":\"\xF4\x90\x80\x80\"}",  // past U+10FFFF
        "{\"a\":\"\xE2\x82\"}",          // cut short
        "{\"a\":\"\x80\"}",
    };
    for (const std::string& text : malformed) {
        EXPECT_FALSE(ChatJson::TryParse(text).has_value()) << text;
        // Filled from the library's own exception, so the expected wording is not tied to one
        // release of the library.
        std::string expected;
        try {
            const Json value = Json::parse(text);
            ADD_FAILURE() << "the library read " << value.dump();
        } catch (const Json::parse_error& e) {
            expected = e.what();
        }
        // ADD_FAILURE records a failure but carries on. If the library had accepted the text, this
        // would still be empty, and there would be no message to compare.
        ASSERT_FALSE(expected.empty()) << text;
        try {
            const Json value = ChatJson::Parse(text);
            ADD_FAILURE() << "no error for " << text << ": " << value.dump();
        } catch (const Json::parse_error& e) {
            // Equal messages mean that an error reads the same whichever of the two readers met
            // the text first.
            EXPECT_EQ(expected, e.what());
        }
    }
}

TEST(ChatJson, WritesStringsAsTheLibraryDumpsThemAndRefusesWhatItCannotDump) {
    const std::vector<std::string> texts = {
        "",
        "plain",
        "q\"b\\s/",
        "\b\f\n\r\t\x01\x1f\x7f",
        std::string("nul") + '\0',
        "é€😀 \xDF\xBF \xE0\xA0\x80 \xF4\x8F\xBF\xBF",
    };
    for (const std::string& text : texts) {
        // The x stands for output already written. It has to survive in front of the quoted
        // string, since the function appends and does not replace.
        std::string out = "x";
        ASSERT_TRUE(ChatJson::AppendString(out, text)) << text;
        EXPECT_EQ("x" + Json(text).dump(), out);
    }
    // An overlong form, a surrogate, a value past U+10FFFF and a sequence cut short. The library
    // throws for these when dumping, and AppendString answers false instead.
    for (const std::string text : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "ok\xE2\x82"}) {
        EXPECT_THROW(static_cast<void>(Json(text).dump()), Json::type_error);
        std::string out = "x";
        EXPECT_FALSE(ChatJson::AppendString(out, text));
        // The last text starts with two good characters before the broken sequence, so whatever
        // was added up to that point must be taken back: a refusal leaves the buffer as it was.
        EXPECT_EQ(out, "x");
    }
}

// What the server sends for a message, with `content` as the message's members.
std::string Envelope(const std::string& content) {
    // The content is pasted in unchecked, so a caller can also build broken frames: passing
    // "id":"a without its closing quote makes the string run on over the closing braces.
    return R"({"id":"e1","type":"message_created","channel":"team_t1","payload":{)" + content +
           "}}";
}

TEST(ChatJson, ReadsMessageEnvelopesStraightIntoTheirRecords) {
    ChatJson::ContentEnvelope full;
    ASSERT_TRUE(ChatJson::TryReadContentEnvelope(
        " { \"type\" : \"Message_Updated\", \"channel\":\"team_\\u0074\", \"payload\":{"
        R"("id":"m1","sender":"p1","sender_name":"T\u00e9ster \"q\"","sender_profile_picture":"",)"
        R"("sender_status":-2147483648,"sender_badge":2,"sender_level":2147483647,)"
        R"("payload_type":"text_message","payload":{"text_message":"h\u00e9 😀"},)"
        R"("created_at":-1700000000123,"updated_at":999999999999999999,"version":1,)"
        R"("deleted_at":5}, "\u0069d" : "e7" } )",
        full));
    // The type is returned with the letter case it was sent in; folding it is left to whoever
    // reads the record.
    EXPECT_EQ(full.type, "Message_Updated");
    EXPECT_EQ(full.channel, "team_t");
    const Model::MessageContentPayload& m = full.message;
    EXPECT_EQ(m.Id, "m1");
    EXPECT_EQ(m.SenderId, "p1");
    EXPECT_EQ(m.SenderName, "T\u00e9ster \"q\"");
    // This and the level below sit exactly on the 32-bit limits and must be accepted; one step
    // further out is declined in the next test.
    EXPECT_EQ(m.SenderStatus, INT32_MIN);
    EXPECT_EQ(m.SenderBadge, 2);
    EXPECT_EQ(m.SenderLevel, INT32_MAX);
    EXPECT_EQ(m.PayloadType, "text_message");
    ASSERT_TRUE(m.SpecificPayload && m.SpecificPayload->TextMessage);
    EXPECT_EQ(*m.SpecificPayload->TextMessage, "h\u00e9 😀");
    EXPECT_EQ(m.CreatedAt, -1700000000123);
    EXPECT_EQ(m.UpdatedAt, 999999999999999999);
    EXPECT_EQ(m.Version, 1);
    EXPECT_EQ(m.DeletedAt, std::optional<int64_t>(5));

    // Absent and null members keep their defaults; an empty payload object is still one.
    ChatJson::ContentEnvelope nulls;
    ASSERT_TRUE(ChatJson::TryReadContentEnvelope(
        Envelope(R"("id":null,"sender_level":null,"payload":{"text_message":null},)"
                 R"("created_at":null,"deleted_at":null)"),
        nulls));
    EXPECT_EQ(nulls.message.Id, "");
    EXPECT_EQ(nulls.message.SenderLevel, 0);
    EXPECT_EQ(nulls.message.CreatedAt, 0);
    EXPECT_FALSE(nulls.message.DeletedAt.has_value());
    ASSERT_TRUE(nulls.message.SpecificPayload.has_value());
    EXPECT_FALSE(nulls.message.SpecificPayload->TextMessage.has_value());
    ChatJson::ContentEnvelope bare;
    // A null payload leaves the optional empty, whereas the object with a null text above gave a
    // present payload without text.
    ASSERT_TRUE(ChatJson::TryReadContentEnvelope(Envelope(R"("payload":null)"), bare));
    EXPECT_FALSE(bare.message.SpecificPayload.has_value());

    // Members in another order than the server's usual one, a name that begins another's, and
    // whole numbers of every length.
    ChatJson::ContentEnvelope shuffled;
    ASSERT_TRUE(ChatJson::TryReadContentEnvelope(
        Envelope(R"("version":-0,"sender_name":"N","sender":"S","id":"m9",)"
                 R"("created_at":1234567890123456789,"updated_at":-999999999999999999,)"
                 R"("sender_level":0)"),
        shuffled));
    EXPECT_EQ(shuffled.message.Version, 0);
    EXPECT_EQ(shuffled.message.SenderName, "N");
    EXPECT_EQ(shuffled.message.SenderId, "S");
    EXPECT_EQ(shuffled.message.Id, "m9");
    // A double cannot hold these 19 digits exactly, since it is exact for whole numbers up to
    // about 9 x 10^15, so the value shows that it was read as an integer throughout.
    EXPECT_EQ(shuffled.message.CreatedAt, 1234567890123456789);
    EXPECT_EQ(shuffled.message.UpdatedAt, -999999999999999999);
    EXPECT_EQ(shuffled.message.SenderLevel, 0);
}

// Each of these is read through the library instead, which keeps its defaults, its handling
// of unknown members and repeats, and its errors.
TEST(ChatJson, LeavesOtherEnvelopesToTheLibrary) {
    // Several of these are valid JSON; being listed means declined, not malformed. Beside repeats,
    // unknown members and wrong types, they include numbers one past their field's limits, such as
    // 2147483648 for a level and 9223372036854775808 for a time. A null payload is declined at
    // envelope level, although inside the message it is accepted.
    const std::vector<std::string> texts = {
        Envelope(R"("id":"a","id":"b")"),
        R"({"type":"message_created","type":"message_created","channel":"c","payload":{}})",
        Envelope(R"("id":"a","senders":["p1"])"),
        R"({"type":"message_created","channel":"c","payload":{},"extra":1})",
        Envelope(R"("payload":{"help_request":{"requested":1}})"),
        Envelope(R"("payload":{"text_message":"a","text_message":"b"})"),
        Envelope(R"("sender_level":2147483648)"),
        Envelope(R"("sender_status":-2147483649)"),
        Envelope(R"("created_at":1.5)"),
        Envelope(R"("created_at":1e3)"),
        Envelope(R"("created_at":01)"),
        Envelope(R"("created_at":-)"),
        Envelope(R"("sender_level":1234567890123456789)"),
        Envelope(R"("created_at":9223372036854775808)"),
        Envelope(R"("sender_level":"17")"),
        Envelope(R"("sender_name":5)"),
        Envelope(R"("payload":"text")"),
        R"({"id":true,"type":"message_created","channel":"c","payload":{}})",
        R"({"type":"message_created","channel":"","payload":{}})",
        R"({"type":null,"channel":"c","payload":{}})",
        R"({"type":"message_created","channel":"c"})",
        R"({"type":"message_created","channel":"c","payload":null})",
        R"({"type":"message_created","channel":"c","payload":[]})",
        Envelope(R"("id":"a")") + " x",
        Envelope(R"("id":"a)"),
        Envelope(R"("id":"a",)"),
        R"([{"type":"message_created","channel":"c","payload":{}}])",
    };
    for (const std::string& text : texts) {
        // A new record for each text, because a reader that gives up midway may already have
        // filled some fields; its contents are not checked after a refusal.
        ChatJson::ContentEnvelope out;
        EXPECT_FALSE(ChatJson::TryReadContentEnvelope(text, out)) << text;
    }
}

}  // namespace
