/*
 * Checks the record that Haptics keeps of requested presets: a request is noted with or without a
 * motor, and the record has a bounded length. The state is static, so it outlives a single test,
 * which is why both tests reset it on entry and again before they end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Haptics.h"

namespace {

using Engine::Platform::HapticPreset;
using Engine::Platform::Haptics;

TEST(HapticsImpact, EveryPresetRequestIsKeptInOrderWhetherOrNotTheDeviceCanPlayIt) {
    Haptics::ResetForTests();
    Haptics::PlayPreset(HapticPreset::LightImpact);
    EXPECT_FALSE(Haptics::DeviceMeetsMinimumRequirements()) << "a desktop has no motor";
    Haptics::Initialize();
    Haptics::SetDeviceHasHapticsForTests(true);
    Haptics::PlayPreset(HapticPreset::Success);
    EXPECT_EQ(Haptics::RequestedPresets(), (std::vector<HapticPreset>{HapticPreset::LightImpact, HapticPreset::Success}));
    Haptics::ClearRequestedPresets();
    EXPECT_TRUE(Haptics::RequestedPresets().empty());
    EXPECT_TRUE(Haptics::DeviceMeetsMinimumRequirements()) << "clearing the record leaves the device alone";
    Haptics::ResetForTests();
    EXPECT_TRUE(Haptics::RequestedPresets().empty());
}

TEST(HapticsImpact, OnlyTheLatestRequestsAreKept) {
    Haptics::ResetForTests();
    Haptics::PlayPreset(HapticPreset::Success);
    // With the Success before it, this makes one request too many. The different preset shows
    // which end was dropped, which the size alone could not.
    for (std::size_t i = 0; i < Haptics::KeptRequests; ++i) Haptics::PlayPreset(HapticPreset::LightImpact);
    EXPECT_EQ(Haptics::RequestedPresets().size(), Haptics::KeptRequests);
    EXPECT_EQ(Haptics::RequestedPresets().front(), HapticPreset::LightImpact) << "the oldest request went first";
    Haptics::ResetForTests();
}

} // namespace
