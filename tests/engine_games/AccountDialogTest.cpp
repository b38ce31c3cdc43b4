// The online service's account dialog without a server: typing into its two fields with the
// keys (WASD and Space are letters there, not the focus), the masked password, Return moving on,
// Back ending the typing before it cancels, the checks made before anything is sent, and the
// pad's ring reaching every button and field.

#include "engine/core/ScreenOverlay.h"
#include "engine/games/GamesScreens.h"
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::GamesScreens;
using engine::InputKey;
using Showing = GamesScreens::Showing;

class AccountDialogTest : public testing::Test {
protected:
    void SetUp() override {
        input_.SetScreenSize(1920, 1080);
        engine::ScreenOverlay::Add(&screens_);
        screens_.onAccountRequest = [this](const GamesScreens::AccountRequest& request) {
            requests_.push_back(request);
        };
        screens_.onDialogAnswer = [this](bool signIn) { answers_.push_back(signIn); };
    }
    void TearDown() override { engine::ScreenOverlay::Remove(&screens_); }

    void Frame() {
        input_.BeginFrame(1.0 / 60);
        engine::ScreenOverlay::RouteInput(input_, 1.0f / 60);
    }
    void Type(const std::string& text) {
        input_.Text(text);
        Frame();
    }
    void Key(InputKey key) {
        input_.Key(key, true);
        Frame();
        input_.Key(key, false);
        Frame();
    }
    void Pad(engine::GamepadButton button) {
        input_.PadButton(button, true);
        Frame();
        input_.PadButton(button, false);
        Frame();
    }
    void Click(const GamesScreens::Box& box) {
        input_.MouseButton(true, box.CenterX(), box.CenterY());
        Frame();
        input_.MouseButton(false, box.CenterX(), box.CenterY());
        Frame();
    }

    engine::Input input_;
    GamesScreens screens_;
    std::vector<GamesScreens::AccountRequest> requests_;
    std::vector<bool> answers_;
};

TEST_F(AccountDialogTest, TheKeysTypeTheNameAndAMaskedPasswordAndReturnSendsThem) {
    screens_.AskAccount("Ace");
    ASSERT_EQ(screens_.Current(), Showing::Account);
    // The suggested name stands; the typing starts at the password. WASD and Space are letters.
    Type("was d");
    for (InputKey key : {InputKey::W, InputKey::A, InputKey::S, InputKey::Space}) {
        Key(key);
    }
    EXPECT_EQ(GamesScreens::Masked("was d\xc3\xa9"), "\u2022\u2022\u2022\u2022\u2022\u2022");
    Key(InputKey::Backspace);
    Type("-123");
    Key(InputKey::Enter);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_FALSE(requests_[0].create);
    EXPECT_EQ(requests_[0].name, "Ace");
    EXPECT_EQ(requests_[0].password, "was -123");
    EXPECT_TRUE(screens_.AccountWaiting());
    // While it waits, a second Return sends nothing more.
    Key(InputKey::Enter);
    EXPECT_EQ(requests_.size(), 1u);
    screens_.AccountAnswered("Wrong name or password");
    EXPECT_FALSE(screens_.AccountWaiting());
    EXPECT_EQ(screens_.AccountMessage(), "Wrong name or password");
    EXPECT_EQ(screens_.Current(), Showing::Account);
}

TEST_F(AccountDialogTest, WhatTheServerWouldRefuseIsSaidBeforeAnythingIsSent) {
    struct Case {
        std::string name, password, message;
    };
    const Case cases[] = {
        {"Al", "long enough", "A name has 3 to 16 characters"},
        {" Ace", "long enough", "A name cannot start or end with a space"},
        {"Ace", "short", "The password needs 8 characters at least"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.password);
        screens_.AskAccount("");
        // No name suggested: the typing starts at the name; Return moves to the password.
        Type(c.name);
        Key(InputKey::Enter);
        Type(c.password);
        Key(InputKey::Enter);
        EXPECT_TRUE(requests_.empty());
        EXPECT_EQ(screens_.AccountMessage(), c.message);
        screens_.Close();
    }
}

TEST_F(AccountDialogTest, BackEndsTheTypingThenCancelsAndTheRingReachesEveryTarget) {
    screens_.AskAccount("Ace");
    Type("secret");
    Key(InputKey::Escape);
    EXPECT_EQ(screens_.Current(), Showing::Account);
    EXPECT_TRUE(answers_.empty());
    // With the typing over, the pad works the dialog: up from the password field past the
    // name to the tab above it, "Create account".
    Pad(engine::GamepadButton::DpadUp); // shows the ring
    Pad(engine::GamepadButton::DpadUp);
    Pad(engine::GamepadButton::DpadUp);
    Pad(engine::GamepadButton::A);
    EXPECT_TRUE(screens_.AccountCreates());
    // Clicking the name field types there; a click on the sign-in tab ends it and picks it.
    Click(GamesScreens::AccountNameField(1920, 1080));
    Type("!");
    Click(GamesScreens::AccountSignInTab(1920, 1080));
    EXPECT_FALSE(screens_.AccountCreates());
    EXPECT_EQ(screens_.AccountName(), "Ace!");
    Key(InputKey::Escape);
    EXPECT_EQ(answers_, (std::vector<bool>{false}));
    EXPECT_EQ(screens_.Current(), Showing::Nothing);
    EXPECT_TRUE(requests_.empty());
}

} // namespace
