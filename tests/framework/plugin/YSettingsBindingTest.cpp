/*
 * Checks how bindings hear about settings loads. A Load object marks a load for as long as it
 * lives, and when the outermost one ends, the bound handlers run in the order they were bound.
 */
#include "framework/plugin/YSettingsBinding.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

TEST(YSettingsBindingTest, NestedLoadsTellEachBindingOnceWhenTheOutermostEnds)
{
    YSettingsBindings bindings;
    std::vector<int> told;
    YSettingsBinding first, second;
    first.Bind(&bindings, [&] { told.push_back(1); });
    second.Bind(&bindings, [&] {
        // Handlers run after the loading state has ended, so they may read finished settings.
        EXPECT_FALSE(bindings.IsLoading());
        told.push_back(2);
    });
    {
        YSettingsBindings::Load outer(bindings);
        {
            YSettingsBindings::Load inner(bindings);
        }
        EXPECT_TRUE(told.empty());
    }
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    // A load that throws half way still tells.
    told.clear();
    EXPECT_THROW(
        {
            YSettingsBindings::Load load(bindings);
            throw std::runtime_error("torn");
        },
        std::runtime_error);
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    // The nested pair counts as one load and the throwing one as the second.
    EXPECT_EQ(bindings.LoadCount(), 2);
}

TEST(YSettingsBindingTest, AWindowClosedByAnotherOnesHandlerIsNotTold)
{
    YSettingsBindings bindings;
    // Held by pointer so that the other handler can destroy it in the middle of the notification
    // round.
    auto closed = std::make_unique<YSettingsBinding>();
    int closedTold = 0, closerTold = 0;
    YSettingsBinding closer;
    // Bound first, so it runs before the binding it destroys.
    closer.Bind(&bindings, [&] {
        ++closerTold;
        closed.reset();
    });
    closed->Bind(&bindings, [&] { ++closedTold; });
    {
        YSettingsBindings::Load load(bindings);
    }
    EXPECT_EQ(closerTold, 1);
    EXPECT_EQ(closedTold, 0);
    EXPECT_EQ(bindings.BindingCount(), 1u);
    // Unbound, and bound to nothing: never told.
    closer.Unbind();
    closer.Bind(nullptr, [&] { ++closerTold; });
    {
        YSettingsBindings::Load load(bindings);
    }
    EXPECT_EQ(closerTold, 1);
}

} // namespace
