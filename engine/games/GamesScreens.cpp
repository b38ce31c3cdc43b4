/*
 * Draws the games service's screens and works their buttons: a sign-in question, an account form,
 * leaderboards, achievements, and a queue of short notices. The value showing_ says which screen
 * is up; the Ask and Show methods set it, Close clears it, and input, hit testing and drawing
 * branch on it. Pointer and keys both choose a Target for Act, which closes the screen or changes
 * the form and tells the owner through callbacks. Notices run beside this on a timer of their own,
 * moved on by Update.
 */
#include "engine/games/GamesScreens.h"

#include "engine/base/AccountName.h"
#include "engine/base/PlayerName.h"
#include "engine/core/InputField.h"
#include "engine/core/Label.h"
#include "engine/platform/Input.h"
#include "engine/render/Canvas.h"
#include "engine/render/NumberFormat.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// The layout numbers below are in units of a picture this size; Fit turns them into canvas units.
constexpr float kRefWidth = 1920;
constexpr float kRefHeight = 1080;

const Color kBackdrop = Color::Hex(0x000000, 0.65f);
const Color kPanel = Color::Hex(0x161c38, 0.97f);
const Color kPanelEdge = Color::Hex(0x4aa8ff);
const Color kCell = Color::Hex(0x222a4f);
const Color kMine = Color::Hex(0x2d5bd6, 0.85f);
const Color kText = Color::Hex(0xffffff);
const Color kSoft = Color::Hex(0xaab4d8);
const Color kGold = Color::Hex(0xffd34a);
const Color kButton = Color::Hex(0x3a86e8);
const Color kCancel = Color::Hex(0x5a6282);
const Color kWarn = Color::Hex(0xff9a7a);

// A password is at most this many bytes (the server's own limit).
constexpr int32_t kPasswordBytes = 256;

// The reference picture's placement on a canvas: scale and offsets of the letterbox.
struct Fit {
    float scale, ox, oy;
    GamesScreens::Box Map(float left, float top, float width, float height) const {
        return {left * scale + ox, top * scale + oy, width * scale, height * scale};
    }
};

// The smaller ratio wins so the whole picture fits, and the spare room is split evenly. A canvas
// of 1280 by 1024 gives a scale of 2/3, no side offset, and (1024 - 720) / 2 = 152 above. The
// floor of 0.01 keeps the scale positive on an empty canvas.
Fit FitOf(int width, int height) {
    const float scale = std::max(0.01f, std::min(width / kRefWidth, height / kRefHeight));
    return {scale, (width - kRefWidth * scale) / 2, (height - kRefHeight * scale) / 2};
}

void Fill(Canvas& canvas, const GamesScreens::Box& box, Color color) {
    canvas.FillRect(box.left, box.top, box.width, box.height, color);
}

// The edge is the full box painted first, with the fill laid over all but a rim. A translucent
// fill therefore shows a little of the edge colour, not of what lay behind the box. The rim is at
// least 1 wide, so it does not fade away at scales below a third.
void Frame(Canvas& canvas, const GamesScreens::Box& box, Color fill, Color edge, float scale) {
    const float t = std::max(1.0f, 3 * scale);
    Fill(canvas, box, edge);
    canvas.FillRect(box.left + t, box.top + t, box.width - 2 * t, box.height - 2 * t, fill);
}

void Text(Canvas& canvas, const std::string& text, const GamesScreens::Box& box, float size,
          Color color, TextAlign align, bool bold = false) {
    // Every text of the screens fits its box (a long title or player name shrinks, then ends
    // in an ellipsis), so it can follow the player's text size as the labels do.
    const TextFit fit = canvas.FitText(text, size * Label::TextSize(), box.width, box.height, bold);
    canvas.DrawText(fit.text, box.left, box.top, box.width, box.height, fit.sizePx, color, align,
                    bold);
}

void ButtonBox(Canvas& canvas, const GamesScreens::Box& box, const std::string& label, Color fill,
               float scale) {
    Frame(canvas, box, fill, kText.WithAlpha(0.8f), scale);
    // Large text keeps clear of the frame.
    const float pad = 14 * scale;
    Text(canvas, label, {box.left + pad, box.top, box.width - 2 * pad, box.height}, 34 * scale,
         kText, TextAlign::Center, true);
}

} // namespace

// DrawNotice places its two text lines by their own numbers inside this box, so moving the box
// means moving them as well.
GamesScreens::Box GamesScreens::NoticeBox(int width, int height) {
    return FitOf(width, height).Map(680, 30, 560, 110);
}

// Used for hit testing and the focus ring. DrawDialog writes the same four numbers out again for
// the picture, so change both together; the same goes for DialogCancel.
GamesScreens::Box GamesScreens::DialogSignIn(int width, int height) {
    return FitOf(width, height).Map(640, 610, 300, 90);
}

GamesScreens::Box GamesScreens::DialogCancel(int width, int height) {
    return FitOf(width, height).Map(980, 610, 300, 90);
}

// DrawScreenFrame repeats these numbers, and those of SignOutButton, when it draws the two
// buttons. They must agree, or a press lands beside the picture.
GamesScreens::Box GamesScreens::CloseButton(int width, int height) {
    return FitOf(width, height).Map(1600, 80, 190, 70);
}

GamesScreens::Box GamesScreens::SignOutButton(int width, int height) {
    return FitOf(width, height).Map(140, 940, 260, 64);
}

// The account form's boxes, from here to AccountCancel, serve drawing and hit testing alike, so
// moving one here moves both.
GamesScreens::Box GamesScreens::AccountSignInTab(int width, int height) {
    return FitOf(width, height).Map(600, 330, 350, 70);
}

GamesScreens::Box GamesScreens::AccountCreateTab(int width, int height) {
    return FitOf(width, height).Map(970, 330, 350, 70);
}

GamesScreens::Box GamesScreens::AccountNameField(int width, int height) {
    return FitOf(width, height).Map(820, 430, 500, 76);
}

GamesScreens::Box GamesScreens::AccountPasswordField(int width, int height) {
    return FitOf(width, height).Map(820, 526, 500, 76);
}

GamesScreens::Box GamesScreens::AccountSubmit(int width, int height) {
    return FitOf(width, height).Map(620, 700, 380, 90);
}

GamesScreens::Box GamesScreens::AccountCancel(int width, int height) {
    return FitOf(width, height).Map(1020, 700, 280, 90);
}

// The count comes from PlayerName::Characters and not from size(), which would give a dot for each
// byte of a character that takes several.
std::string GamesScreens::Masked(const std::string& password) {
    std::string dots;
    for (size_t i = 0; i < PlayerName::Characters(password); ++i) {
        dots += "\u2022";
    }
    return dots;
}

// Starts the form afresh except for accountCreate_, so the tab chosen last time stays chosen.
// Typing is on from the start, which sends the keys to TypeInto before the focus ring sees them.
void GamesScreens::AskAccount(const std::string& suggestedName) {
    showing_ = Showing::Account;
    accountName_ = suggestedName;
    accountPassword_.clear();
    accountMessage_.clear();
    accountWaiting_ = false;
    pressed_ = Target::None;
    ring_.Hide();
    focus_ = Target::None;
    // The suggested name is usually the one: the typing starts at the password.
    typing_ = suggestedName.empty() ? Typing::Name : Typing::Password;
}

// Puts the owner's answer to an account request on the form and lets Submit work again. The form
// stays open and its password was wiped when the request went out, so another try means typing it
// anew. An answer that arrives after Close opens nothing, and AskAccount clears its message.
void GamesScreens::AccountAnswered(const std::string& message) {
    accountWaiting_ = false;
    accountMessage_ = message;
}

// Gives the texts without their headings, in queue order, so the first is the one on display.
std::deque<std::string> GamesScreens::Notices() const {
    std::deque<std::string> texts;
    for (const Notice& notice : notices_) {
        texts.push_back(notice.text);
    }
    return texts;
}

void GamesScreens::AskSignIn(const std::string& playerName) {
    playerName_ = playerName;
    showing_ = Showing::Dialog;
    // A press that began on the screen before this one must not count as a press on a button here.
    pressed_ = Target::None;
    // A screen that comes up shows its ring at the first key, on its first button.
    ring_.Hide();
    focus_ = Target::None;
}

void GamesScreens::ShowLeaderboards(std::vector<BoardView> boards, const std::string& playerName) {
    boards_ = std::move(boards);
    playerName_ = playerName;
    showing_ = Showing::Leaderboards;
    pressed_ = Target::None;
    // A screen that comes up shows its ring at the first key, on its first button.
    ring_.Hide();
    focus_ = Target::None;
}

void GamesScreens::ShowAchievements(std::vector<AchievementView> achievements,
                                    const std::string& playerName) {
    achievements_ = std::move(achievements);
    playerName_ = playerName;
    showing_ = Showing::Achievements;
    pressed_ = Target::None;
    // A screen that comes up shows its ring at the first key, on its first button.
    ring_.Hide();
    focus_ = Target::None;
}

void GamesScreens::Notify(const std::string& achievementTitle) {
    Notify("Achievement unlocked", achievementTitle);
}

void GamesScreens::Notify(const std::string& heading, const std::string& text) {
    // The timer is set only when nothing was on display. Setting it for each new notice would hold
    // the current one up for as long as others kept arriving.
    if (notices_.empty()) {
        noticeLeft_ = kNoticeSeconds;
    }
    notices_.push_back({heading, text});
}

// Calls no callback, so whoever closes on the player's behalf sends the answer itself, as Act
// does. Waiting notices are left alone and go on showing after the screen is gone. Closing when
// nothing is open is harmless.
void GamesScreens::Close() {
    showing_ = Showing::Nothing;
    // Nothing of a password outlives its dialog.
    std::fill(accountPassword_.begin(), accountPassword_.end(), '\0');
    // clear() by itself drops the length and need not touch the characters, which is why they are
    // overwritten first.
    accountPassword_.clear();
    accountWaiting_ = false;
    typing_ = Typing::None;
    pressed_ = Target::None;
    // A screen that comes up shows its ring at the first key, on its first button.
    ring_.Hide();
    focus_ = Target::None;
}

// A notice on display does not count: it has no buttons.
bool GamesScreens::TakesInput() const {
    return showing_ != Showing::Nothing;
}

// Finds the button or field under a point for the screen that is up, or None. The two list screens
// share the same pair of buttons. The boxes of one screen do not overlap, so the order of the
// tests does not matter.
GamesScreens::Target GamesScreens::TargetAt(float x, float y, int width, int height) const {
    if (showing_ == Showing::Dialog) {
        if (DialogSignIn(width, height).Contains(x, y)) return Target::SignIn;
        if (DialogCancel(width, height).Contains(x, y)) return Target::Cancel;
    } else if (showing_ == Showing::Account) {
        for (Target t : Targets()) {
            if (BoxOf(t, width, height).Contains(x, y)) return t;
        }
    } else if (showing_ != Showing::Nothing) {
        if (CloseButton(width, height).Contains(x, y)) return Target::Close;
        if (SignOutButton(width, height).Contains(x, y)) return Target::SignOut;
    }
    return Target::None;
}

// The one place where a choice takes effect, whether it came from the pointer, the focus ring,
// Return or Back. None is accepted and does nothing, so callers may pass on whatever they found.
void GamesScreens::Act(Target target) {
    switch (target) {
    case Target::None:
        return;
    case Target::SignIn:
    case Target::Cancel:
        // Closed before the answer goes out, so an answer that opens a screen keeps it open.
        Close();
        if (onDialogAnswer) {
            onDialogAnswer(target == Target::SignIn);
        }
        return;
    case Target::Close:
        Close();
        return;
    case Target::SignOut:
        // Closed first for the same reason as the dialog: a screen opened by the callback would
        // otherwise be shut at once.
        Close();
        if (onSignOut) {
            onSignOut();
        }
        return;
    case Target::SignInTab:
    case Target::CreateTab:
        // The name and password typed so far stay when the tab changes. While a request is out its
        // message stays too, since it tells the player what is being waited for.
        accountCreate_ = target == Target::CreateTab;
        if (!accountWaiting_) {
            accountMessage_.clear();
        }
        return;
    case Target::NameField:
        typing_ = Typing::Name;
        return;
    case Target::PasswordField:
        typing_ = Typing::Password;
        return;
    case Target::Submit:
        Submit();
        return;
    case Target::AccountCancel:
        // Cancelling works even while a request is out. The owner hears of it through the same
        // callback as a refused sign-in question, so it gets one kind of "no" from both forms.
        Close();
        if (onDialogAnswer) {
            onDialogAnswer(false);
        }
        return;
    }
}

// Checks the form and sends it to the owner. A failed check puts its reason in the message line
// and the typing back in the field at fault. The name is checked before the password, so with both
// wrong the player hears of the name first.
void GamesScreens::Submit() {
    typing_ = Typing::None;
    // One request at a time: a second press before AccountAnswered is dropped.
    if (accountWaiting_) {
        return;
    }
    // What the server would refuse anyway is said at once, without a round trip.
    if (const auto problem = engine::AccountName::Problem(accountName_)) {
        accountMessage_ = *problem;
        // The reason is shown as a sentence of its own, so its first letter is raised.
        accountMessage_[0] = static_cast<char>(std::toupper(accountMessage_[0]));
        typing_ = Typing::Name;
        return;
    }
    if (accountPassword_.size() < 8) {
        accountMessage_ = "The password needs 8 characters at least";
        typing_ = Typing::Password;
        return;
    }
    // The waiting state and message are set before the callback runs. If the owner calls
    // AccountAnswered from inside it, that answer then stands and is not overwritten by "Signing
    // in...".
    accountWaiting_ = true;
    accountMessage_ = accountCreate_ ? "Creating the account..." : "Signing in...";
    // The request takes its own copy, so the field can be wiped before the callback. That copy is
    // wiped in turn once the callback returns, so an owner that needs the password later must have
    // copied it by then.
    AccountRequest request{accountCreate_, accountName_, accountPassword_};
    std::fill(accountPassword_.begin(), accountPassword_.end(), '\0');
    accountPassword_.clear();
    if (onAccountRequest) {
        onAccountRequest(request);
    }
    std::fill(request.password.begin(), request.password.end(), '\0');
}

// Call this only while a field is being typed in: whatever is not Typing::Name is taken for the
// password. Backspace is applied before the text typed in the same frame, so it removes an older
// character and not a fresh one.
void GamesScreens::TypeInto(const Input& input) {
    std::string& text = typing_ == Typing::Name ? accountName_ : accountPassword_;
    if (input.KeyPressed(InputKey::Backspace)) {
        text = InputField::WithoutLast(std::move(text));
    }
    text = typing_ == Typing::Name ? InputField::Typed(std::move(text), input.TypedText(), "",
                                                       engine::AccountName::kMaxCharacters)
                                   : InputField::Typed(std::move(text), input.TypedText(), "", 0);
    if (typing_ == Typing::Password && text.size() > kPasswordBytes) {
        text = InputField::WithoutLast(std::move(text));
    }
    if (input.KeyPressed(InputKey::Enter)) {
        // Return moves on: from the name to the password, from the password to the button.
        if (typing_ == Typing::Name) {
            typing_ = Typing::Password;
        } else {
            Submit();
        }
    }
}

// The first entry matters: HandleInput puts the focus there when a screen comes up, so keep the
// main button in front. The order of the rest does not steer the arrow steps, which go by the
// boxes' places.
std::vector<GamesScreens::Target> GamesScreens::Targets() const {
    if (showing_ == Showing::Dialog) {
        return {Target::SignIn, Target::Cancel};
    }
    if (showing_ == Showing::Account) {
        return {Target::Submit,    Target::AccountCancel, Target::SignInTab,
                Target::CreateTab, Target::NameField,     Target::PasswordField};
    }
    if (showing_ != Showing::Nothing) {
        return {Target::Close, Target::SignOut};
    }
    return {};
}

// A target listed by Targets() needs its case here, since the focus ring, the arrow steps and the
// account form's hit test all get their boxes from this switch.
GamesScreens::Box GamesScreens::BoxOf(Target target, int width, int height) {
    switch (target) {
    case Target::SignIn:
        return DialogSignIn(width, height);
    case Target::Cancel:
        return DialogCancel(width, height);
    case Target::Close:
        return CloseButton(width, height);
    case Target::SignOut:
        return SignOutButton(width, height);
    case Target::SignInTab:
        return AccountSignInTab(width, height);
    case Target::CreateTab:
        return AccountCreateTab(width, height);
    case Target::NameField:
        return AccountNameField(width, height);
    case Target::PasswordField:
        return AccountPasswordField(width, height);
    case Target::Submit:
        return AccountSubmit(width, height);
    case Target::AccountCancel:
        return AccountCancel(width, height);
    case Target::None:
        break;
    }
    return {};
}

// Offers the input to one user after another: the field being typed in, Back, the focus ring,
// Return, and last the pointer. A stage that uses the input returns, so one key press does not act
// twice, as when Return ends the typing and would then press a button too.
void GamesScreens::HandleInput(const Input& input) {
    const int w = input.ScreenWidth();
    const int h = input.ScreenHeight();
    const bool pointer = input.FirstTouch().source != TouchSource::Virtual;
    if (showing_ == Showing::Account && typing_ != Typing::None) {
        // A press outside the field being typed in ends the typing, and works what it is on.
        if (pointer && input.PointerPressed()) {
            const ScreenPoint p = input.PointerPosition();
            const Target at = TargetAt(p.x, p.y, w, h);
            // A press elsewhere ends the typing but does not return: it goes on to the pointer
            // code at the end, so pressing the other field moves the typing there in one go. A
            // press inside the current field leaves the typing as it is.
            if (at != (typing_ == Typing::Name ? Target::NameField : Target::PasswordField)) {
                typing_ = Typing::None;
            }
        } else if (input.KeyPressed(InputKey::Escape)) {
            // Back ends the typing; a second Back cancels the dialog.
            focus_ = typing_ == Typing::Name ? Target::NameField : Target::PasswordField;
            typing_ = Typing::None;
            return;
        } else {
            TypeInto(input);
            return;
        }
    }
    // On the question and the account form Back is a "no" that reaches the owner through
    // onDialogAnswer; on the list screens it just closes.
    if (FocusRing::Back(input)) {
        Act(showing_ == Showing::Dialog    ? Target::Cancel
            : showing_ == Showing::Account ? Target::AccountCancel
                                           : Target::Close);
        return;
    }
    // The keys' focus: it starts on the dialog's "Sign in" and the screens' "Close".
    const std::vector<Target> targets = Targets();
    // The focus is kept while its button is still on the screen. A screen that has just come up
    // has focus None, which is in no list, so it goes to the first target.
    if (std::find(targets.begin(), targets.end(), focus_) == targets.end()) {
        focus_ = targets.empty() ? Target::None : targets.front();
    }
    if (ring_.Update(input, !targets.empty())) {
        if (const auto step = FocusRing::Step(input)) {
            std::vector<FocusRing::Box> boxes;
            // The boxes are gathered in the order of the targets, so the index Nearest returns can
            // be used on the target list directly. The variable `at` ends as the index of the
            // focused one.
            size_t at = 0;
            for (size_t i = 0; i < targets.size(); ++i) {
                const Box b = BoxOf(targets[i], w, h);
                boxes.push_back({b.left, b.top, b.width, b.height});
                at = targets[i] == focus_ ? i : at;
            }
            // With no box in that direction the focus stays put, but the key still counts as used.
            if (const auto next = FocusRing::Nearest(boxes, at, *step)) {
                focus_ = targets[*next];
            }
            return;
        }
        if (FocusRing::Press(input)) {
            Act(focus_);
            return;
        }
    } else if ((showing_ == Showing::Dialog || showing_ == Showing::Account) &&
               input.KeyPressed(InputKey::Enter)) {
        // Return answers the dialog with its button even before the ring shows.
        Act(showing_ == Showing::Dialog ? Target::SignIn : Target::Submit);
        return;
    }
    // A button acts when the press that began on it is released over it; the keys' finger
    // presses nothing. A text field takes the typing as soon as it is pressed.
    if (!pointer) {
        return;
    }
    const ScreenPoint p = input.PointerPosition();
    if (input.PointerPressed()) {
        pressed_ = TargetAt(p.x, p.y, w, h);
        // A field acts on the press itself, and pressed_ goes back to None so that the release
        // that follows does not act on it a second time.
        if (pressed_ == Target::NameField || pressed_ == Target::PasswordField) {
            Act(std::exchange(pressed_, Target::None));
            return;
        }
    }
    // Tested apart from the press, so a quick tap whose press and release arrive in the same frame
    // still works.
    if (input.PointerReleased()) {
        const Target released = TargetAt(p.x, p.y, w, h);
        const Target pressed = std::exchange(pressed_, Target::None);
        // Pressing "Close" and sliding to "Sign out" before letting go does nothing. When press
        // and release both hit empty space the two are equal as None, which Act ignores.
        if (released == pressed) {
            Act(released);
        }
    }
}

// Takes real seconds, and a negative step counts as none. At most one notice leaves per call and
// the time left over is not carried on, so after a long stall the next notice still gets its full
// time.
void GamesScreens::Update(float realSeconds) {
    if (notices_.empty()) {
        return;
    }
    noticeLeft_ -= std::max(0.0f, realSeconds);
    if (noticeLeft_ <= 0) {
        notices_.pop_front();
        noticeLeft_ = notices_.empty() ? 0 : kNoticeSeconds;
    }
}

// The order is the stacking: the screen first, then the focus ring, then the notice over
// everything. The canvas is measured afresh here, so a resized window needs no other call.
void GamesScreens::Draw(Canvas& canvas) {
    const Fit fit = FitOf(canvas.Width(), canvas.Height());
    switch (showing_) {
    case Showing::Nothing:
        break;
    case Showing::Dialog:
        DrawDialog(canvas, fit.scale, fit.ox, fit.oy);
        break;
    case Showing::Account:
        DrawAccount(canvas, fit.scale, fit.ox, fit.oy);
        break;
    case Showing::Leaderboards:
        DrawLeaderboards(canvas, fit.scale, fit.ox, fit.oy);
        break;
    case Showing::Achievements:
        DrawAchievements(canvas, fit.scale, fit.ox, fit.oy);
        break;
    }
    // While a field is typed in, its gold frame and the bar after the text mark the place, so the
    // ring stays away.
    if (ring_.Shown() && showing_ != Showing::Nothing && typing_ == Typing::None) {
        const Box b = BoxOf(focus_, canvas.Width(), canvas.Height());
        FocusRing::Draw(canvas, {b.left, b.top, b.width, b.height}, 6 * fit.scale);
    }
    if (!notices_.empty()) {
        DrawNotice(canvas, fit.scale, fit.ox, fit.oy);
    }
}

void GamesScreens::DrawDialog(Canvas& canvas, float scale, float ox, float oy) {
    const Fit fit{scale, ox, oy};
    // The backdrop covers the whole canvas and not just the fitted picture, so the strips beside
    // it are dimmed as well.
    canvas.FillRect(0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height()),
                    kBackdrop);
    Frame(canvas, fit.Map(580, 330, 760, 420), kPanel, kPanelEdge, scale);
    Text(canvas, "Games", fit.Map(600, 350, 720, 70), 44 * scale, kText, TextAlign::Center, true);
    Text(canvas, "Sign in to keep your scores and achievements as", fit.Map(600, 430, 720, 50),
         26 * scale, kSoft, TextAlign::Center);
    Text(canvas, playerName_, fit.Map(600, 490, 720, 80), 48 * scale, kGold, TextAlign::Center,
         true);
    // These boxes repeat DialogSignIn and DialogCancel and must stay equal to them.
    ButtonBox(canvas, fit.Map(640, 610, 300, 90), "Sign in", kButton, scale);
    ButtonBox(canvas, fit.Map(980, 610, 300, 90), "Cancel", kCancel, scale);
}

void GamesScreens::DrawAccount(Canvas& canvas, float scale, float ox, float oy) {
    const Fit fit{scale, ox, oy};
    const int w = canvas.Width();
    const int h = canvas.Height();
    canvas.FillRect(0, 0, static_cast<float>(w), static_cast<float>(h), kBackdrop);
    Frame(canvas, fit.Map(560, 230, 800, 600), kPanel, kPanelEdge, scale);
    Text(canvas, "Games account", fit.Map(580, 245, 760, 70), 44 * scale, kText, TextAlign::Center,
         true);
    // The two ways in, the chosen one lit.
    ButtonBox(canvas, AccountSignInTab(w, h), "Sign in", accountCreate_ ? kCell : kButton, scale);
    ButtonBox(canvas, AccountCreateTab(w, h), "Create account", accountCreate_ ? kButton : kCell,
              scale);
    // Draws one labelled line of the form. The label is placed by `top` and the field by `box`, so
    // the two must name the same height: 430 for the name, 526 for the password.
    auto field = [&](const char* label, float top, const Box& box, const std::string& shown,
                     bool typing) {
        Text(canvas, label, fit.Map(600, top, 200, 76), 30 * scale, kSoft, TextAlign::Left, true);
        Frame(canvas, box, kCell, typing ? kGold : kSoft.WithAlpha(0.6f), scale);
        const float pad = 16 * scale;
        // The typing mark is added before the text is fitted, so its width is counted too.
        const std::string text = shown + (typing ? "|" : "");
        const TextFit fitted = canvas.FitText(text, 32 * scale * Label::TextSize(),
                                              box.width - 2 * pad, box.height, false);
        canvas.DrawText(fitted.text, box.left + pad, box.top, box.width - 2 * pad, box.height,
                        fitted.sizePx, kText, TextAlign::Left, false);
    };
    field("Name", 430, AccountNameField(w, h), accountName_, typing_ == Typing::Name);
    field("Password", 526, AccountPasswordField(w, h), Masked(accountPassword_),
          typing_ == Typing::Password);
    if (!accountMessage_.empty()) {
        // The same line carries progress and refusals: soft while a request is out, in the warning
        // colour otherwise.
        Text(canvas, accountMessage_, fit.Map(590, 620, 740, 64), 26 * scale,
             accountWaiting_ ? kSoft : kWarn, TextAlign::Center);
    }
    // Greyed while waiting, to match Submit, which ignores presses until the answer is in.
    ButtonBox(canvas, AccountSubmit(w, h), accountCreate_ ? "Create account" : "Sign in",
              accountWaiting_ ? kCancel : kButton, scale);
    ButtonBox(canvas, AccountCancel(w, h), "Cancel", kCancel, scale);
}

// The part the two list screens have in common; they draw their contents over it, so it has to
// come first.
void GamesScreens::DrawScreenFrame(Canvas& canvas, const std::string& title, float scale, float ox,
                                   float oy) {
    const Fit fit{scale, ox, oy};
    canvas.FillRect(0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height()),
                    kBackdrop);
    Frame(canvas, fit.Map(100, 50, 1720, 980), kPanel, kPanelEdge, scale);
    Text(canvas, title, fit.Map(140, 70, 1000, 80), 52 * scale, kText, TextAlign::Left, true);
    Text(canvas, "Signed in as " + playerName_, fit.Map(700, 80, 860, 60), 28 * scale, kSoft,
         TextAlign::Right);
    ButtonBox(canvas, fit.Map(1600, 80, 190, 70), "Close", kCancel, scale);
    ButtonBox(canvas, fit.Map(140, 940, 260, 64), "Sign out", kCancel, scale);
    if (!status_.empty()) {
        // Set to the right because DrawAchievements writes its count at the left of the same
        // strip.
        Text(canvas, status_, fit.Map(440, 944, 1340, 56), 26 * scale, kSoft, TextAlign::Right);
    }
}

void GamesScreens::DrawLeaderboards(Canvas& canvas, float scale, float ox, float oy) {
    const Fit fit{scale, ox, oy};
    DrawScreenFrame(canvas, "Leaderboards", scale, ox, oy);
    // Rows close up when a board shows the rows around the player below its top ten.
    const bool around = std::any_of(boards_.begin(), boards_.end(),
                                    [](const BoardView& b) { return !b.around.empty(); });
    const float rowHeight = around ? 48 : 60;
    const float textSize = around ? 24 : 26;
    // Four columns fill the panel: the fourth runs from 140 + 3 * 420 = 1400 to 1800, and the
    // panel ends at 1820. Further boards are not drawn.
    for (size_t i = 0; i < boards_.size() && i < 4; ++i) {
        const BoardView& board = boards_[i];
        const float left = 140 + static_cast<float>(i) * 420;
        Text(canvas, board.title, fit.Map(left, 170, 400, 60), 32 * scale, kGold, TextAlign::Center,
             true);
        auto drawRow = [&](const BoardRow& row, float top) {
            const Box cell = fit.Map(left, top, 400, rowHeight - 6);
            Fill(canvas, cell, row.mine ? kMine : kCell);
            Text(canvas, std::to_string(row.rank), fit.Map(left + 10, top, 60, rowHeight - 6),
                 textSize * scale, kSoft, TextAlign::Left, true);
            Text(canvas, row.name, fit.Map(left + 70, top, 180, rowHeight - 6), textSize * scale,
                 kText, TextAlign::Left, row.mine);
            Text(canvas, row.value, fit.Map(left + 240, top, 150, rowHeight - 6), textSize * scale,
                 kText, TextAlign::Right, row.mine);
        };
        float top = 240;
        if (board.rows.empty()) {
            Text(canvas, "No scores yet", fit.Map(left, top, 400, rowHeight), 26 * scale, kSoft,
                 TextAlign::Center);
        }
        for (const BoardRow& row : board.rows) {
            drawRow(row, top);
            top += rowHeight;
        }
        // Measured for ten rows even when a board has fewer, so the player's own rows line up
        // across the columns: at 240 + 600 + 14 = 854 with high rows, at 240 + 480 + 14 = 734 with
        // close ones.
        const float below = 240 + 10 * rowHeight;
        const int32_t last = board.rows.empty() ? 0 : board.rows.back().rank;
        if (!board.around.empty()) {
            // A gap in the ranks between the top ten and the rows around the player shows as
            // dots; rows that follow on from the top ten need none.
            if (board.around.front().rank > last + 1) {
                Text(canvas, "...", fit.Map(left, below - 12, 400, 24), 24 * scale, kSoft,
                     TextAlign::Center);
            }
            float at = below + 14;
            for (const BoardRow& row : board.around) {
                drawRow(row, at);
                at += rowHeight;
            }
        } else if (board.mine) {
            Text(canvas, "...", fit.Map(left, below - 12, 400, 24), 24 * scale, kSoft,
                 TextAlign::Center);
            drawRow(*board.mine, below + 14);
        }
    }
}

// Turns steps into the count the title names. With 10000 steps for a goal of 50000, 2500 steps
// read as 12500 of 50000. The total is raised to at least 1 against dividing by zero, and
// multiplying comes before dividing because 2500 / 10000 in whole numbers would be 0.
std::string GamesScreens::ProgressText(const AchievementView& a) {
    const int64_t total = std::max<int64_t>(a.total, 1);
    const int64_t goal = std::max<int64_t>(a.goal, total);
    const int64_t steps = std::clamp<int64_t>(a.steps, 0, total);
    // The steps are at most the total, so the product stays far inside 64 bits.
    return NumberFormat::Thousands(steps * goal / total) + "/" + NumberFormat::Thousands(goal);
}

void GamesScreens::DrawAchievements(Canvas& canvas, float scale, float ox, float oy) {
    const Fit fit{scale, ox, oy};
    DrawScreenFrame(canvas, "Achievements", scale, ox, oy);
    size_t unlocked = 0;
    for (const auto& a : achievements_) {
        unlocked += a.unlockedOn ? 1 : 0;
    }
    Text(canvas,
         std::to_string(unlocked) + " of " + std::to_string(achievements_.size()) + " unlocked",
         fit.Map(420, 940, 600, 64), 28 * scale, kSoft, TextAlign::Left);
    constexpr int kColumns = 4;
    constexpr float kCellHeight = 56;
    for (size_t i = 0; i < achievements_.size(); ++i) {
        const AchievementView& a = achievements_[i];
        const float left = 140 + static_cast<float>(i % kColumns) * 420;
        // The index is divided as a whole number before the cast, which gives the row: entry 5
        // sits in column 1, row 1, at left 560 and top 165 + 59 = 224. Thirteen rows, or 52
        // entries, end at 929, just above the strip at 940.
        const float top = 165 + static_cast<float>(i / kColumns) * (kCellHeight + 3);
        const bool done = a.unlockedOn.has_value();
        const bool started = a.incremental && a.steps > 0;
        // Locked ones are dimmed; started ones show how far they are.
        const float alpha = done || started ? 1.0f : 0.45f;
        Fill(canvas, fit.Map(left, top, 400, kCellHeight), kCell.WithAlpha(alpha));
        Text(canvas, a.title, fit.Map(left + 12, top + 2, 380, 26), 21 * scale,
             (done ? kGold : kText).WithAlpha(alpha), TextAlign::Left, true);
        const Box status = fit.Map(left + 12, top + 29, 380, 24);
        if (done) {
            Text(canvas, "Unlocked " + *a.unlockedOn, status, 18 * scale, kSoft, TextAlign::Left);
        } else if (a.incremental) {
            // The bar uses plain steps over total, the same share that ProgressText shows in the
            // goal's units. It is held between 0 and 1 so extra steps do not run past the bar, and
            // a total of 0 gives an empty one.
            const float fraction =
                a.total > 0 ? std::clamp(static_cast<float>(a.steps) / a.total, 0.0f, 1.0f) : 0;
            const Box bar = fit.Map(left + 12, top + 35, 200, 12);
            Fill(canvas, bar, kSoft.WithAlpha(0.3f * alpha));
            Fill(canvas, {bar.left, bar.top, bar.width * fraction, bar.height},
                 kPanelEdge.WithAlpha(alpha));
            Text(canvas, ProgressText(a), fit.Map(left + 222, top + 29, 170, 24), 18 * scale,
                 kSoft.WithAlpha(alpha), TextAlign::Right);
        } else {
            Text(canvas, "Locked", status, 18 * scale, kSoft.WithAlpha(alpha), TextAlign::Left);
        }
    }
}

// Shows the front of the queue and needs at least one notice in it, which Draw checks before
// calling. The others wait until Update removes this one.
void GamesScreens::DrawNotice(Canvas& canvas, float scale, float ox, float oy) {
    const Fit fit{scale, ox, oy};
    Frame(canvas, NoticeBox(canvas.Width(), canvas.Height()), kPanel, kGold, scale);
    Text(canvas, notices_.front().heading, fit.Map(700, 38, 520, 44), 26 * scale, kGold,
         TextAlign::Center, true);
    // A long title shrinks to the notice's width rather than run over its edges.
    const Box line = fit.Map(700, 82, 520, 50);
    const float size = canvas.FittingTextSize(notices_.front().text, 32 * scale, line.width, true);
    // Text applies the player's text size to this size and fits the result to the box once more,
    // so enlarged text is held to the line as well.
    Text(canvas, notices_.front().text, line, size, kText, TextAlign::Center, true);
}

} // namespace engine
