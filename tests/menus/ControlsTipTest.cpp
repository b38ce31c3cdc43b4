// The menu's tip line names what the device in use does.

#include "menus/ControlsTip.h"
#include "engine/core/Entity.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Device = ControlsTip::Device;

// Sends a key, a touch and a mouse click in turn and checks the label after each. The tip writes
// the line for the latest device, a line break and then its fixed rest text.
TEST(ControlsTipTest, TheFirstLineFollowsTheDeviceLastUsed) {
    engine::World world{engine::SceneLoader::Files()};
    engine::Input& input = world.systems().input();
    input.SetScreenSize(1920, 1080);
    engine::Entity& line = world.CreateEntity("HintLine");
    auto* label = line.Add<engine::Label>();
    line.Add<ControlsTip>()->rest = "Match the colours.";
    // Input must begin its frame before the world runs, or the tip would miss the new event.
    auto frame = [&] {
        input.BeginFrame(0.02);
        world.Frame(0.02f);
    };
    auto shows = [&](Device device) {
        // The expected text is built from LineFor, so rewording a line does not break these
        // checks.
        return label->text == std::string(ControlsTip::LineFor(device)) + "\nMatch the colours.";
    };

    // With no input yet, the mouse line shows.
    frame();
    EXPECT_TRUE(shows(Device::Mouse)) << label->text;
    input.Key(engine::InputKey::Right, true);
    frame();
    input.Key(engine::InputKey::Right, false);
    // Checked after the release: the line stays though nothing is held.
    frame();
    EXPECT_TRUE(shows(Device::Keys)) << label->text;
    input.TouchDown(7, 500, 500);
    frame();
    input.TouchUp(7, 500, 500);
    frame();
    EXPECT_TRUE(shows(Device::Finger)) << label->text;
    input.MouseButton(true, 400, 400);
    frame();
    input.MouseButton(false, 400, 400);
    frame();
    EXPECT_TRUE(shows(Device::Mouse)) << label->text;
    // No line speaks of a finger but the touchscreen's.
    for (Device device : {Device::Mouse, Device::Keys}) {
        EXPECT_EQ(std::string(ControlsTip::LineFor(device)).find("finger"), std::string::npos);
    }
}

} // namespace
