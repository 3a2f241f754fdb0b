/*
 * Feeds JSON texts to the two parsers and checks the structures they return. A parse yields either
 * a filled object or nothing, and in the second case the reason goes to the error string, when the
 * caller passes one. Members left out of the text keep their defaults.
 */
#include "sdk/services/OfferUIData.h"

#include <gtest/gtest.h>

namespace {

using KestruneSDK::OfferUIData;
using KestruneSDK::SocialButtonList;

TEST(OfferUIData, ReadsTheLayoutAndKeepsDefaultsForLeftOutMembers) {
    std::string error;
    auto offer = OfferUIData::Parse(R"({
        "container": {"width": 1080, "height": 1920.5},
        "components": [
            {"type": "TEXT", "characters": "Buy", "font_size": 48, "x": 10, "y": -4.5,
             "fill": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "text_align_horizontal": "CENTER"},
            {"type": "IMAGE", "url": "https://cdn.test/a.png", "stroke": null}
        ]})",
                                    &error);
    ASSERT_TRUE(offer) << error;
    EXPECT_FLOAT_EQ(offer->container.height, 1920.5f);
    ASSERT_EQ(offer->components.size(), 2u);
    const auto& text = offer->components[0];
    EXPECT_EQ(text.characters, "Buy");
    EXPECT_EQ(text.font_size, 48);
    EXPECT_FLOAT_EQ(text.y, -4.5f);
    EXPECT_EQ(text.fill, (Engine::Color{1, 0.5f, 0, 1}));
    // The first component has no stroke member, so it keeps transparent black; the second gives
    // null for it, and the whole text still parses.
    EXPECT_EQ(text.stroke, (Engine::Color{0, 0, 0, 0}));
    EXPECT_EQ(offer->components[1].url, "https://cdn.test/a.png");
    EXPECT_EQ(offer->components[1].font_size, 0);
}

TEST(OfferUIData, BadTextsAreRefusedWithAReason) {
    // The value 4294967296 is 2^32: cut to 32 bits it would turn into a plausible 0, so it has to
    // be refused like the fraction 1.5.
    for (const char* text :
         {"not json", "[]", R"({"container": 3})", R"({"components": [{"font_size": 1.5}]})",
          R"({"components": [{"font_size": 4294967296}]})",
          R"({"components": [{"fill": "red"}]})"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(OfferUIData::Parse(text, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SocialButtonList, ReadsTheButtons) {
    auto list = SocialButtonList::Parse(
        R"({"buttons": [{"name": "discord", "url": "https://d.test", "active": true, "reward": 50},
                         {"name": "x"}]})");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->buttons.size(), 2u);
    EXPECT_TRUE(list->buttons[0].active);
    EXPECT_EQ(list->buttons[0].reward, 50);
    EXPECT_FALSE(list->buttons[1].active);
    // A quoted word is not taken as a flag, and the parse can be called without an error string.
    EXPECT_FALSE(SocialButtonList::Parse(R"({"buttons": [{"active": "yes"}]})"));
}

}  // namespace
