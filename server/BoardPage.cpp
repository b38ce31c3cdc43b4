/*
 * Turns board sections into one complete HTML page held in a string. Render writes a fixed head
 * with its styles, then one block per section, passing titles and names through Escape and values
 * through Grouped. Nothing is kept between calls.
 */
#include "server/BoardPage.h"

namespace games {

namespace {

// 1234567 -> "1,234,567", as the game writes its numbers.
std::string Grouped(long long value) {
    // Works on the digits without the sign, so the sign never counts towards a group of three.
    std::string digits = std::to_string(value < 0 ? -value : value);
    // For 1234567 the comma goes in at 4, then at 1. For 123456 it goes in at 3 and the loop stops
    // at 0, so no number starts with a comma.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<size_t>(i), ",");
    }
    return value < 0 ? "-" + digits : digits;
}

} // namespace

std::string BoardPage::Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the "&" of an entity just written is not escaped again. Both
    // quote marks are covered, which lets the result stand inside an attribute too.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string BoardPage::Render(const std::vector<Section>& sections) {
    std::string html = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Chroma Strike leaderboards</title>
<style>
body { margin: 0; padding: 1rem; background: #0b1026; color: #e8ecff;
       font: 16px/1.4 "DejaVu Sans", system-ui, sans-serif; }
h1 { font-size: 1.6rem; margin: 0 0 1rem; color: #ffd84a; text-align: center; }
main { display: grid; gap: 1rem; grid-template-columns: repeat(auto-fit, minmax(17rem, 1fr)); }
section { background: #151c3d; border-radius: 0.6rem; padding: 0.8rem 1rem; }
h2 { font-size: 1.15rem; margin: 0 0 0.5rem; color: #7fd4ff; }
table { width: 100%; border-collapse: collapse; }
td { padding: 0.25rem 0.3rem; border-top: 1px solid #26305e; }
td.rank { width: 2.5rem; color: #9aa4d6; }
td.value { text-align: right; font-variant-numeric: tabular-nums; }
td.name { overflow-wrap: anywhere; }
p.empty { color: #9aa4d6; margin: 0; }
</style>
</head>
<body>
<h1>Chroma Strike leaderboards</h1>
<main>
)";
    for (const auto& section : sections) {
        html += "<section>\n<h2>" + Escape(section.title) + "</h2>\n";
        // An empty section gets a sentence in place of a table without rows.
        if (section.rows.empty()) {
            html += "<p class=\"empty\">Nobody on this board yet.</p>\n";
        } else {
            html += "<table>\n";
            for (const auto& row : section.rows) {
                html += "<tr><td class=\"rank\">" + std::to_string(row.rank) +
                        "</td><td class=\"name\">" + Escape(row.name) +
                        "</td><td class=\"value\">" + Grouped(row.value) + "</td></tr>\n";
            }
            html += "</table>\n";
        }
        html += "</section>\n";
    }
    html += "</main>\n</body>\n</html>\n";
    return html;
}

} // namespace games
