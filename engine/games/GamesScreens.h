#pragma once
// What the local games service shows over the game: its sign-in dialog (the local player's
// name, "Sign in" and "Cancel"), the short "Achievement unlocked" notice, the leaderboards
// screen (each board's top ten with the player's own row marked, and the player's row below
// when it is further down) and the achievements screen (every achievement: unlocked ones with
// their date, incremental ones with a progress bar and steps out of the total, locked ones
// dimmed). A screen has a close button and a sign-out button; Back (Escape, pad B) closes a
// screen or cancels the dialog and Return signs in. The keys' focus ring (FocusRing) works the
// buttons too, starting on "Sign in" and "Close". While the dialog or a screen is up it takes
// all the input.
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
    };
    struct AchievementView {
        std::string title;
        bool incremental = false;
        int32_t steps = 0;
        int32_t total = 1;
        int64_t goal = 1;                      // the title's count that the total stands for
        std::optional<std::string> unlockedOn; // the date, once unlocked
    };
    enum class Showing { Nothing, Dialog, Leaderboards, Achievements };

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

    void AskSignIn(const std::string& playerName);
    void ShowLeaderboards(std::vector<BoardView> boards, const std::string& playerName);
    void ShowAchievements(std::vector<AchievementView> achievements, const std::string& playerName);
    void Notify(const std::string& achievementTitle);
    void Close();
    // A line at the foot of the screens: when what they show was last updated, or that the
    // service is offline. Empty for none.
    void SetStatus(std::string status) { status_ = std::move(status); }
    const std::string& Status() const { return status_; }

    Showing Current() const { return showing_; }
    // The notices waiting or on screen, oldest first.
    const std::deque<std::string>& Notices() const { return notices_; }

    // The boxes on a canvas of the given size.
    static Box DialogSignIn(int width, int height);
    static Box DialogCancel(int width, int height);
    static Box CloseButton(int width, int height);
    static Box SignOutButton(int width, int height);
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
    enum class Target { None, SignIn, Cancel, Close, SignOut };
    Target TargetAt(float x, float y, int width, int height) const;
    // The buttons on show, in the order the focus starts from.
    std::vector<Target> Targets() const;
    static Box BoxOf(Target target, int width, int height);
    void Act(Target target);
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
    std::deque<std::string> notices_;
    float noticeLeft_ = 0;
    Target pressed_ = Target::None;
    Target focus_ = Target::None;
    FocusRing ring_;
};

} // namespace engine
