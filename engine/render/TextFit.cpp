/*
 * Chooses the size and wording at which a text fits its box, shrinking first and cutting
 * characters only at the smallest size. Of does the work through a measuring function passed in,
 * so it depends on no renderer. TextFitMemo keeps one label's last result and asks the canvas
 * again only when an input changes.
 */
#include "engine/render/TextFit.h"

#include "engine/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Rounds to a whole size from 1 to 1000. The negated test also sends NaN to 1.
int WholeSize(float sizePx) {
    if (!(sizePx >= 1.0f)) return 1;
    if (sizePx > 1000.0f) return 1000;
    return static_cast<int>(std::lround(sizePx));
}

// Empty lines are kept and there is always at least one result: "a\n" gives "a" and "".
std::vector<std::string> Lines(const std::string& utf8) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = utf8.find('\n', start);
        lines.push_back(
            utf8.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// In UTF-8 each byte after a character's first has the form 10xxxxxx.
bool Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The line with whole characters taken off one end until it and the ellipsis fit.
std::string Shortened(const std::string& line, float width, int size, TextFit::Cut cut,
                      const TextFit::Measure& measure) {
    std::string kept = line;
    while (!kept.empty()) {
        if (cut == TextFit::Cut::End) {
            // Steps back to the character's first byte: for "né" (6e c3 a9) it goes from a9 to c3
            // and erases both.
            size_t end = kept.size() - 1;
            while (end > 0 && Continuation(kept[end]))
                --end;
            kept.erase(end);
        } else {
            size_t next = 1;
            while (next < kept.size() && Continuation(kept[next]))
                ++next;
            kept.erase(0, next);
        }
        const std::string shown =
            cut == TextFit::Cut::End ? kept + TextFit::kEllipsis : TextFit::kEllipsis + kept;
        if (static_cast<float>(measure(shown, size).first) <= width) return shown;
    }
    // Returned even if the ellipsis alone is too wide.
    return TextFit::kEllipsis;
}

} // namespace

TextFit TextFit::Of(const std::string& utf8, float sizePx, float boxW, float boxH,
                    const Measure& measure, Cut cut, float smallest) {
    if (utf8.empty() || !(boxW > 0) || !(boxH > 0)) return {utf8, sizePx};
    const bool severalLines = utf8.find('\n') != std::string::npos;
    auto fits = [&](int size) {
        const auto [w, h] = measure(utf8, size);
        return static_cast<float>(w) <= boxW && (!severalLines || static_cast<float>(h) <= boxH);
    };
    const int asked = WholeSize(sizePx);
    // The size goes back as asked, not rounded, though the fit was measured at the whole size.
    if (fits(asked)) return {utf8, sizePx};
    // For 20 and a share of 0.7 the sizes tried are 19 down to 14. The min keeps a share above 1
    // from raising the size.
    const int least = std::min(asked, WholeSize(sizePx * smallest));
    for (int size = asked - 1; size >= least; --size) {
        if (fits(size)) return {utf8, static_cast<float>(size)};
    }
    // At the smallest size: each line still too wide loses characters.
    std::string shown;
    for (const std::string& line : Lines(utf8)) {
        const bool wide = static_cast<float>(measure(line, least).first) > boxW;
        shown += wide ? Shortened(line, boxW, least, cut, measure) : line;
        shown += '\n';
    }
    // Takes off the break added after the last line.
    shown.pop_back();
    return {shown, static_cast<float>(least)};
}

const TextFit& TextFitMemo::Get(Canvas& canvas, const std::string& utf8, float sizePx, float boxW,
                                float boxH, bool bold, TextFit::Cut cut, float smallest) {
    // The canvas is not compared, so one memo should stay with one canvas. The starting size of -1
    // makes the first real request a miss.
    if (utf8 != text_ || sizePx != sizePx_ || boxW != boxW_ || boxH != boxH_ || bold != bold_ ||
        cut != cut_ || smallest != smallest_) {
        smallest_ = smallest;
        text_ = utf8;
        sizePx_ = sizePx;
        boxW_ = boxW;
        boxH_ = boxH;
        bold_ = bold;
        cut_ = cut;
        fit_ = canvas.FitText(utf8, sizePx, boxW, boxH, bold, cut, smallest);
    }
    return fit_;
}

} // namespace engine
