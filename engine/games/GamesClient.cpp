/*
 * Numbers the games clients, reaches the installed one through the frame's games slot, and gives
 * the score-load choices their text names.
 */
#include "engine/games/GamesClient.h"

namespace engine {

GamesClient::GamesClient() {
    static uint64_t next = 0;
    // Counting starts at 1, because GamesClientRef takes a serial of 0 for no client.
    serial_ = ++next;
}

GamesClient::~GamesClient() = default;

GamesClient* GamesClient::Installed() {
    // The cast relies on the games slot holding nothing but a GamesClient.
    return static_cast<GamesClient*>(FrameService::Installed(Slot::Games));
}
void GamesClient::Install(GamesClient* client) {
    FrameService::Install(Slot::Games, client);
}

const char* GamesClient::StartName(ScoreStart start) {
    return start == ScoreStart::TopScores ? "topScores" : "playerCentered";
}

const char* GamesClient::CollectionName(ScoreCollection collection) {
    return collection == ScoreCollection::Public ? "public" : "social";
}

const char* GamesClient::TimeSpanName(ScoreTimeSpan timeSpan) {
    switch (timeSpan) {
    case ScoreTimeSpan::Daily:
        return "daily";
    case ScoreTimeSpan::Weekly:
        return "weekly";
    case ScoreTimeSpan::AllTime:
        return "allTime";
    }
    return "allTime";
}

} // namespace engine
