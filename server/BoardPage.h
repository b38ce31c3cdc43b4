#pragma once
// The public leaderboard page: the boards as one plain HTML page, rendered on the server, with no
// script and a layout that reads on a phone. Every name is escaped.

#include <string>
#include <vector>

namespace games {

class BoardPage {
public:
    struct Row {
        long long rank;
        std::string name;
        long long value;
    };
    struct Section {
        std::string title;
        std::vector<Row> rows;
    };

    static std::string Render(const std::vector<Section>& sections);
    static std::string Escape(const std::string& text);
};

} // namespace games
