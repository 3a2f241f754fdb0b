/*
 * Checks that destroying the children of a transform only marks them: they stay attached and
 * counted until the frame has run, then go with their own descendants while the parent remains.
 */
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "game/core/ArgumentError.h"
#include "game/core/TransformHelper.h"

using Core::Utility::TransformHelper;
using Engine::Runtime;

TEST(TransformHelper, DestroyChildrenRemovesEveryChildAtTheEndOfTheFrame) {
    Runtime rt;
    Engine::Object& parent = rt.CreateObject("Board");
    Engine::Object& a = rt.CreateObject("a", &parent);
    rt.CreateObject("b", &parent);
    rt.CreateObject("grandchild", &a);

    TransformHelper::DestroyChildren(&parent.GetTransform());
    EXPECT_EQ(parent.ChildCount(), 2u);  // deferred
    EXPECT_TRUE(a.IsPendingDestroy());
    rt.Frame();
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_EQ(rt.Find("Board"), &parent);
    // Only Board is left, so the grandchild went with a.
    EXPECT_EQ(rt.LiveObjectCount(), 1u);

    EXPECT_THROW(TransformHelper::DestroyChildren(nullptr), Core::ArgumentError);
}
