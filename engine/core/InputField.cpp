/*
 * Edits and draws a single-line text field. Type and Backspace pass the member text through the
 * static Typed and WithoutLast, which hold the editing rules and touch no field state. Both work
 * on whole UTF-8 sequences, so an edit does not split a character of valid text. Draw fits the
 * text, or the placeholder when it is empty, between the side paddings.
 */
#include "engine/core/InputField.h"
#include "engine/core/Label.h"

#include "engine/base/PlayerName.h"
#include "engine/core/ClassRegistry.h"
#include "engine/render/Canvas.h"

#include <cmath>

namespace engine {

namespace {
// The byte length of the UTF-8 sequence starting with `lead`, or 0 for a bad lead byte.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xe0) == 0xc0) {
        return 2;
    }
    if ((lead & 0xf0) == 0xe0) {
        return 3;
    }
    if ((lead & 0xf8) == 0xf0) {
        return 4;
    }
    return 0;
}
} // namespace

void InputField::Type(const std::string& typed) {
    text = Typed(std::move(text), typed, allowed, characterLimit);
}

std::string InputField::Typed(std::string text, const std::string& typed,
                              const std::string& allowed, int32_t characterLimit) {
    size_t i = 0;
    while (i < typed.size()) {
        const size_t length = SequenceLength(static_cast<unsigned char>(typed[i]));
        // A continuation byte in lead position, or a sequence cut off by the end of the input, is
        // skipped one byte at a time.
        if (length == 0 || i + length > typed.size()) {
            ++i; // not UTF-8: dropped
            continue;
        }
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            valid &= (static_cast<unsigned char>(typed[i + k]) & 0xc0) == 0x80;
        }
        const std::string character = typed.substr(i, length);
        // A broken sequence costs only its lead byte, so what follows is read afresh: bytes C3 41
        // drop C3 and still add "A".
        i += valid ? length : 1;
        if (!valid) {
            continue;
        }
        const unsigned char first = static_cast<unsigned char>(character[0]);
        if (length == 1 && (first < 0x20 || first == 0x7f)) {
            continue;
        }
        if (!allowed.empty() && allowed.find(character) == std::string::npos) {
            continue;
        }
        // Counted as the rule for names counts: once normalised, so an accent typed after its
        // letter joins it instead of taking a place of its own.
        if (characterLimit > 0 && PlayerName::Characters(PlayerName::Normalised(text + character)) >
                                      static_cast<size_t>(characterLimit)) {
            // Stops instead of skipping, so later input cannot slip in after a gap: with a limit
            // of 3, "ab" plus "cde" becomes "abc".
            break;
        }
        text += character;
    }
    return text;
}

void InputField::Backspace() {
    text = WithoutLast(std::move(text));
}

std::string InputField::WithoutLast(std::string text) {
    if (text.empty()) {
        return text;
    }
    size_t end = text.size() - 1;
    // Steps back over continuation bytes to the lead: for C3 A9 both bytes go. An accent stored as
    // its own code point is removed before its letter.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) {
        --end;
    }
    text.erase(end);
    return text;
}

void InputField::Draw(Canvas& canvas, const DrawView&) const {
    const UiRect* rect = Rect();
    if (!rect) {
        return;
    }
    const UiBox box = rect->ScreenBox();
    const float textScale =
        rect->ScreenScale() * std::abs(rect->CombinedScale().y) * Label::TextSize();
    canvas.DrawPictureSliced(picture, box.left, box.top, box.width, box.height, kSliceBorder,
                             {1, 1, 1, 1});
    const float pad = 16 * rect->ScreenScale();
    const bool empty = text.empty();
    // The caret is part of the fitted string, so room is kept for it, and cutting at the start
    // leaves it in view.
    const std::string shown = (empty ? placeholder : text) + (focused ? "|" : "");
    // The size floor is divided by the text size because textScale already contains it: at a text
    // size of 2, the text may shrink to half the usual floor.
    const TextFit& fit = fit_.Get(
        canvas, shown, fontSize * textScale, box.width - 2 * pad, box.height, false,
        focused ? TextFit::Cut::Start : TextFit::Cut::End, TextFit::kSmallest / Label::TextSize());
    canvas.DrawText(fit.text, box.left + pad, box.top, box.width - 2 * pad, box.height, fit.sizePx,
                    empty ? placeholderColor : color, TextAlign::Left);
}

} // namespace engine
