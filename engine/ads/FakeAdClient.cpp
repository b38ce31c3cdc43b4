/*
 * Answers advertising calls from a table that scripts edit, noting each call in calls_ as it
 * happens. Initialize and Show decide their outcome from the table at the moment of the call but
 * only queue it. Deliver then applies the initialisation and hands the results to their handlers.
 * ApplyScript changes the table alone, so what is already queued keeps the outcome it was given.
 */
#include "engine/ads/FakeAdClient.h"

#include <stdexcept>

namespace engine {

using nlohmann::json;

namespace {

// Carries a script fault out of the nested reading code to the single catch in ApplyScript, which
// turns it into an Error.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool ReadBool(const json& value, const std::string& where) {
    if (!value.is_boolean()) throw ScriptError(where + " must be true or false");
    return value.get<bool>();
}

} // namespace

FakeAdClient::Content FakeAdClient::ContentOf(const std::string& placementId) const {
    auto it = answers_.content.find(placementId);
    return it == answers_.content.end() ? Content::Advert : it->second;
}

void FakeAdClient::Initialize(const std::string& gameId, bool testMode) {
    calls_.Initialize(gameId, testMode);
    // Calls made before one Deliver merge into a single pending initialise that succeeds if any of
    // them would. With initSucceeds true at the first call and scripted false before the second,
    // the value stays true.
    initPending_ = initPending_.value_or(false) || answers_.initSucceeds;
}

bool FakeAdClient::IsInitialized() {
    calls_.IsInitialized(answers_.initialized);
    return answers_.initialized;
}

bool FakeAdClient::IsReady(const std::string& placementId) {
    auto it = answers_.ready.find(placementId);
    bool ready = it != answers_.ready.end() && it->second;
    calls_.IsReady(placementId, ready);
    return ready;
}

std::optional<AdPlacementContent> FakeAdClient::PlacementContent(const std::string& placementId) {
    Content content = ContentOf(placementId);
    std::optional<AdPlacementContent> out;
    // Other content is still returned, with showable false, so that a caller can pass it to Show
    // and get a failure. Only None gives no content.
    if (content != Content::None) out = AdPlacementContent{placementId, content == Content::Advert};
    calls_.PlacementContent(placementId, out);
    return out;
}

void FakeAdClient::Show(const AdPlacementContent& content, ResultHandler onResult) {
    calls_.Show(content, bool(onResult));
    auto it = answers_.ready.find(content.placementId);
    bool ready = it != answers_.ready.end() && it->second;
    // Settled now, so a script applied before Deliver does not alter it. Showing does not use up
    // readiness: the placement stays ready until a script says otherwise.
    AdResult result = content.showable && ready ? answers_.result : AdResult::Failed;
    // Without a handler nothing is queued, so Pending does not count such a show.
    if (onResult) results_.push_back({std::move(onResult), result});
}

void FakeAdClient::ShowBanner(const std::string& placementId) {
    calls_.ShowBanner(placementId);
    bannerVisible_ = true;
}

void FakeAdClient::SetBannerPosition(BannerPosition position) {
    calls_.SetBannerPosition(position);
}

void FakeAdClient::HideBanner(bool keepBanner) {
    calls_.HideBanner(keepBanner);
    bannerVisible_ = false;
}

void FakeAdClient::Deliver() {
    // Initialisation comes before the results, so a handler that asks IsInitialized already sees
    // it. A failed one leaves the flag as it was and does not clear it.
    if (initPending_) {
        if (*initPending_) answers_.initialized = true;
        initPending_.reset();
    }
    // Take the queue first: a handler that shows another video queues it for the next frame.
    std::vector<QueuedResult> due;
    due.swap(results_);
    for (auto& r : due)
        r.handler(r.result);
}

Outcome FakeAdClient::ApplyScript(const json& script) {
    try {
        if (!script.is_object()) throw ScriptError("the ads line must be a JSON object");
        // Edits go to a copy that replaces answers_ only after the last key has been read, so a
        // throw halfway through leaves the table untouched.
        Answers next = answers_;
        // Looked up ahead of the loop because the object's keys come in sorted order, where
        // "content" and "initialized" precede "reset" and would be wiped by it. Pending
        // initialisations, queued results and the recorded calls are not part of Answers and
        // survive a reset.
        if (auto reset = script.find("reset");
            reset != script.end() && ReadBool(*reset, "\"reset\""))
            next = Answers{};
        for (const auto& [key, value] : script.items()) {
            if (key == "do" || key == "t" || key == "reset") continue;
            if (key == "initialized") {
                next.initialized = ReadBool(value, "\"initialized\"");
            } else if (key == "initSucceeds") {
                next.initSucceeds = ReadBool(value, "\"initSucceeds\"");
            } else if (key == "ready") {
                if (!value.is_object())
                    throw ScriptError(
                        "\"ready\" must be an object of placement names to true or false");
                for (const auto& [placement, ready] : value.items())
                    next.ready[placement] = ReadBool(ready, "\"ready\" of \"" + placement + "\"");
            } else if (key == "content") {
                if (!value.is_object())
                    throw ScriptError("\"content\" must be an object of placement names to "
                                      "\"advert\", \"other\" or \"none\"");
                for (const auto& [placement, kind] : value.items()) {
                    // Null means the same as "none". A number or other wrong type becomes a name
                    // that matches no branch, so it ends in the same error as a misspelt word.
                    std::string name = kind.is_null()     ? "none"
                                       : kind.is_string() ? kind.get<std::string>()
                                                          : "";
                    if (name == "advert")
                        next.content[placement] = Content::Advert;
                    else if (name == "other")
                        next.content[placement] = Content::Other;
                    else if (name == "none")
                        next.content[placement] = Content::None;
                    else
                        throw ScriptError("\"content\" of \"" + placement +
                                          "\" must be \"advert\", \"other\" or \"none\"");
                }
            } else if (key == "result") {
                // A value that is not a string and a name that is not known both come out as
                // nullopt and share one error.
                auto result =
                    value.is_string() ? ResultFromName(value.get<std::string>()) : std::nullopt;
                if (!result)
                    throw ScriptError("\"result\" must be \"finished\", \"skipped\" or \"failed\"");
                next.result = *result;
            } else {
                throw ScriptError("unknown key \"" + key +
                                  "\" (known: reset, initialized, initSucceeds, ready, content, "
                                  "result)");
            }
        }
        answers_ = std::move(next);
        return Done{};
    } catch (const ScriptError& e) {
        return Error{"", "", std::string("ads: ") + e.what()};
    }
}

} // namespace engine
