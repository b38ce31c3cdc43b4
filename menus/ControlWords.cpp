/*
 * Builds the text the player reads about the controls: names for controls and keys, the menu tip's
 * line and the two how-to cards. The sentence builders compare the four flying rows with a
 * default-constructed table, which decides between fixed wording and wording drawn from the given
 * table. Clauses for firing in place and levelling up are added only when those rows have
 * something bound. All of it is computed from the arguments, with no state kept between calls.
 */
#include "menus/ControlWords.h"

using engine::Control;
using engine::Controls;
using engine::InputKey;

namespace {

constexpr Control kFly[] = {Control::Up, Control::Left, Control::Down, Control::Right};

// Compares whole key lists, so a single extra, missing or reordered key in one of the four rows is
// enough to switch the text to the player's own keys.
bool FlyKeysAsShipped(const Controls& controls) {
    const Controls shipped;
    for (Control c : kFly) {
        if (controls[c].keys != shipped[c].keys) return false;
    }
    return true;
}

bool FlyPadAsShipped(const Controls& controls) {
    const Controls shipped;
    for (Control c : kFly) {
        if (controls[c].pads != shipped[c].pads) return false;
    }
    return true;
}

// The first keys of up, left, down and right: "I/J/K/L".
std::string FlyKeys(const Controls& controls) {
    std::string out;
    for (Control c : kFly) {
        const auto& keys = controls[c].keys;
        // A row without keys gives "-" so that the other three keep their places: with nothing on
        // left, the result reads "I/-/K/L".
        out += (out.empty() ? "" : "/") + (keys.empty() ? "-" : ControlWords::KeyText(keys[0]));
    }
    return out;
}

std::string PadOf(const engine::ControlBinding& binding) {
    return binding.pads.empty() ? "" : std::string(engine::InputKeys::PadLabel(binding.pads[0]));
}

} // namespace

std::string ControlWords::Title(Control control) {
    switch (control) {
    case Control::Up:
        return "Fly up";
    case Control::Down:
        return "Fly down";
    case Control::Left:
        return "Fly left";
    case Control::Right:
        return "Fly right";
    case Control::Fire:
        return "Fire";
    case Control::LevelUp:
        return "Level up";
    case Control::Pause:
        return "Pause";
    case Control::Back:
        return "Back";
    case Control::Press:
        return "Press";
    case Control::Count:
        // Count names no control, so it leaves the switch and gets an empty title.
        break;
    }
    return {};
}

std::string ControlWords::KeyText(InputKey key) {
    switch (key) {
    case InputKey::Left:
    case InputKey::Right:
    case InputKey::Up:
    case InputKey::Down:
        return std::string(engine::InputKeys::KeyName(key)) + " arrow";
    default:
        return std::string(engine::InputKeys::KeyName(key));
    }
}

std::string ControlWords::KeysOf(const engine::ControlBinding& binding) {
    std::string out;
    for (InputKey key : binding.keys)
        out += (out.empty() ? "" : " or ") + KeyText(key);
    return out;
}

std::string ControlWords::TipLine(const Controls& controls) {
    // A comma here, unlike the card's "or", because " or a pad's stick" follows in the same list.
    const std::string fly = FlyKeysAsShipped(controls) ? "Arrows, WASD" : FlyKeys(controls);
    std::string fire = KeysOf(controls[Control::Fire]);
    const std::string pad = PadOf(controls[Control::Fire]);
    // With Space and J on Fire and a pad button labelled A this gives "Space or J or A"; with no
    // keys the pad label stands alone.
    if (!pad.empty()) fire += (fire.empty() ? "" : " or ") + pad;
    return fly + " or a pad's stick fly the ship and fire" +
           (fire.empty() ? "." : "; " + fire + " fires in place.");
}

std::string ControlWords::KeyboardCard(const Controls& controls) {
    const std::string fly = FlyKeysAsShipped(controls) ? "Arrows or WASD" : FlyKeys(controls);
    const std::string fire = KeysOf(controls[Control::Fire]);
    const std::string level = KeysOf(controls[Control::LevelUp]);
    std::string text = fly + " fly and fire";
    if (!fire.empty()) text += ", " + fire + "\nfires in place";
    // The card breaks its line once. The fire clause already holds the break, so this clause
    // supplies it only when there is no fire clause.
    if (!level.empty()) text += (fire.empty() ? ",\n" : ", ") + level + " levels up";
    return text + ".";
}

std::string ControlWords::PadCard(const Controls& controls) {
    // The stick is mentioned either way; only the d-pad's mention depends on the flying rows' pad
    // buttons still being the defaults.
    std::string text = FlyPadAsShipped(controls) ? "The stick or d-pad flies and fires"
                                                 : "The stick flies and fires";
    const std::string fire = PadOf(controls[Control::Fire]);
    const std::string level = PadOf(controls[Control::LevelUp]);
    if (!fire.empty()) text += ",\n" + fire + " fires in place";
    if (!level.empty()) text += (fire.empty() ? ",\n" : ", ") + level + " levels up";
    return text + ".";
}
