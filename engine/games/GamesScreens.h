#pragma once
// What the local games service shows over the game: its sign-in dialog (the local player's
// name, "Sign in" and "Cancel"), the online service's account dialog (sign in or create an
// account: a name, a masked password, a line for what the server answered), the short
// "Achievement unlocked" notice (and any other short notice of the service), the leaderboards
// screen (each board's top ten with the player's own row marked, and the player's row below
// when it is further down, or the rows around it) and the achievements screen (every achievement:
// unlocked ones with their date, incremental ones with a progress bar and steps out of the total,
// locked ones dimmed). A screen has a close button and a sign-out button; Back (Escape, pad B)
// closes a screen or cancels the dialog and Return signs in. The keys' focus ring (FocusRing) works
// the buttons too, starting on "Sign in" and "Close". While the dialog or a screen is up it takes
// all the input.
//
// The account dialog's two text fields take the typing once clicked or pressed through the
// ring: while one does, the keys type into it, Return moves on (the name to the password, the
// password to the dialog's button) and Back ends the typing. The password is drawn as dots and
// is forgotten as soon as the dialog hands it on or closes.
//
// Layout is in the 1920 x 1080 reference picture, scaled to the canvas; the same boxes serve
// drawing and pointer hits.

#include "engine/core/ScreenOverlay.h"
#include "engine/render/FocusRing.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GamesScreens : public ScreenOverlay {
public:
    struct BoardRow {
        int32_t rank = 0;
        std::string name;
        std::string value; // formatted
        bool mine = false;
    };
    struct BoardView {
        std::string title;
        std::vector<BoardRow> rows;   // the top ten
        std::optional<BoardRow> mine; // the player's own row, when not among them
        // The rows around the player's own (theirs among them), when it is below the top ten;
        // shown in place of `mine` when there are any.
        std::vector<BoardRow> around;
    };
    struct AchievementView {
        std::string title;
        bool incremental = false;
        int32_t steps = 0;
        int32_t total = 1;
        int64_t goal = 1;                      // the title's count that the total stands for
        std::optional<std::string> unlockedOn; // the date, once unlocked
    };
    enum class Showing { Nothing, Dialog, Account, Leaderboards, Achievements };
    // What the account dialog hands on: create an account or sign in to one.
    struct AccountRequest {
        bool create = false;
        std::string name;
        std::string password;
    };
    struct Notice {
        std::string heading;
        std::string text;
    };

    struct Box {
        float left = 0, top = 0, width = 0, height = 0;
        bool Contains(float x, float y) const {
            return x >= left && x < left + width && y >= top && y < top + height;
        }
        float CenterX() const { return left + width / 2; }
        float CenterY() const { return top + height / 2; }
    };

    // The dialog's answer: true for "Sign in", false for "Cancel".
    std::function<void(bool signIn)> onDialogAnswer;
    // The screens' sign-out button.
    std::function<void()> onSignOut;
    // The account dialog's button; the dialog stays up, waiting, until AccountAnswered or Close.
    // Its "Cancel" answers onDialogAnswer(false).
    std::function<void(const AccountRequest& request)> onAccountRequest;

    void AskSignIn(const std::string& playerName);
    // The account dialog, with `suggestedName` in its name field.
    void AskAccount(const std::string& suggestedName);
    // The server's answer to the last request, when it was not a sign-in: the dialog says
    // `message` and may be used again.
    void AccountAnswered(const std::string& message);
    // A line the account dialog shows (why a request cannot go, or that one is on its way).
    const std::string& AccountMessage() const { return accountMessage_; }
    bool AccountWaiting() const { return accountWaiting_; }
    bool AccountCreates() const { return accountCreate_; }
    const std::string& AccountName() const { return accountName_; }
    // How the password is drawn: a dot for each of its characters.
    static std::string Masked(const std::string& password);
    void ShowLeaderboards(std::vector<BoardView> boards, const std::string& playerName);
    void ShowAchievements(std::vector<AchievementView> achievements, const std::string& playerName);
    void Notify(const std::string& achievementTitle);
    // A short notice of the service under a heading of its own.
    void Notify(const std::string& heading, const std::string& text);
    void Close();
    // A line at the foot of the screens: when what they show was last updated, or that the
    // service is offline. Empty for none.
    void SetStatus(std::string status) { status_ = std::move(status); }
    const std::string& Status() const { return status_; }

    Showing Current() const { return showing_; }
    // The boards the leaderboards screen shows.
    const std::vector<BoardView>& Boards() const { return boards_; }
    // The notices waiting or on screen, oldest first: their texts, and in full.
    std::deque<std::string> Notices() const;
    const std::deque<Notice>& NoticesInFull() const { return notices_; }

    // The boxes on a canvas of the given size.
    static Box DialogSignIn(int width, int height);
    static Box DialogCancel(int width, int height);
    static Box CloseButton(int width, int height);
    static Box SignOutButton(int width, int height);
    // The account dialog's boxes.
    static Box AccountSignInTab(int width, int height);
    static Box AccountCreateTab(int width, int height);
    static Box AccountNameField(int width, int height);
    static Box AccountPasswordField(int width, int height);
    static Box AccountSubmit(int width, int height);
    static Box AccountCancel(int width, int height);
    // The achievement notice, at the top centre between the menu's pilot card and its purse.
    static Box NoticeBox(int width, int height);
    // An incremental achievement's progress in its title's count: "2,500/50,000".
    static std::string ProgressText(const AchievementView& achievement);

    bool TakesInput() const override;
    void HandleInput(const Input& input) override;
    void Update(float realSeconds) override;
    void Draw(Canvas& canvas) override;

    // Seconds a notice stays up.
    static constexpr float kNoticeSeconds = 3;

private:
    enum class Target {
        None,
        SignIn,
        Cancel,
        Close,
        SignOut,
        SignInTab,
        CreateTab,
        NameField,
        PasswordField,
        Submit,
        AccountCancel
    };
    // The account dialog's field that takes the typing now, if any.
    enum class Typing { None, Name, Password };
    Target TargetAt(float x, float y, int width, int height) const;
    // The buttons on show, in the order the focus starts from.
    std::vector<Target> Targets() const;
    static Box BoxOf(Target target, int width, int height);
    void Act(Target target);
    void Submit();
    void TypeInto(const Input& input);
    void DrawAccount(Canvas& canvas, float scale, float ox, float oy);
    void DrawDialog(Canvas& canvas, float scale, float ox, float oy);
    void DrawLeaderboards(Canvas& canvas, float scale, float ox, float oy);
    void DrawAchievements(Canvas& canvas, float scale, float ox, float oy);
    void DrawScreenFrame(Canvas& canvas, const std::string& title, float scale, float ox, float oy);
    void DrawNotice(Canvas& canvas, float scale, float ox, float oy);

    Showing showing_ = Showing::Nothing;
    std::string playerName_;
    std::string status_;
    std::vector<BoardView> boards_;
    std::vector<AchievementView> achievements_;
    std::deque<Notice> notices_;
    bool accountCreate_ = false;
    bool accountWaiting_ = false;
    std::string accountName_;
    std::string accountPassword_;
    std::string accountMessage_;
    Typing typing_ = Typing::None;
    float noticeLeft_ = 0;
    Target pressed_ = Target::None;
    Target focus_ = Target::None;
    FocusRing ring_;
};

} // namespace engine
