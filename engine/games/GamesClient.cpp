#include "engine/games/GamesClient.h"

namespace engine {

namespace {
GamesClient*& Slot() {
    static GamesClient* client = nullptr;
    return client;
}
} // namespace

GamesClient::GamesClient() {
    static uint64_t next = 0;
    serial_ = ++next;
}

GamesClient::~GamesClient() {
    if (Slot() == this) Slot() = nullptr;
}

GamesClient* GamesClient::Installed() {
    return Slot();
}
void GamesClient::Install(GamesClient* client) {
    Slot() = client;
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
