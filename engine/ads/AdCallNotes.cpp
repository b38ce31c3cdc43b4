/*
 * Turns each advertising call into a small JSON object and passes it to the inherited Record. The
 * "op" key names the call and the other keys hold its arguments or its answer. Queries are noted
 * together with their answer, so a caller must have worked that out first.
 */
#include "engine/ads/AdCallNotes.h"

namespace engine {

void AdCallNotes::Initialize(const std::string& gameId, bool testMode) {
    Record({{"op", "initialize"}, {"gameId", gameId}, {"testMode", testMode}});
}

void AdCallNotes::IsInitialized(bool answer) {
    Record({{"op", "isInitialized"}, {"answer", answer}});
}

void AdCallNotes::IsReady(const std::string& placementId, bool answer) {
    Record({{"op", "isReady"}, {"placement", placementId}, {"answer", answer}});
}

void AdCallNotes::PlacementContent(const std::string& placementId,
                                   const std::optional<AdPlacementContent>& answer) {
    // The missing answer is tested first, because showable can be read only from content that
    // exists.
    Record({{"op", "placementContent"},
            {"placement", placementId},
            {"answer", !answer            ? nlohmann::json(nullptr)
                       : answer->showable ? nlohmann::json("advert")
                                          : nlohmann::json("other")}});
}

void AdCallNotes::Show(const AdPlacementContent& content, bool handler) {
    Record({{"op", "show"},
            {"placement", content.placementId},
            {"showable", content.showable},
            {"handler", handler}});
}

void AdCallNotes::ShowBanner(const std::string& placementId) {
    Record({{"op", "showBanner"}, {"placement", placementId}});
}

void AdCallNotes::SetBannerPosition(BannerPosition position) {
    Record({{"op", "setBannerPosition"}, {"position", AdClient::BannerPositionName(position)}});
}

void AdCallNotes::HideBanner(bool keepBanner) {
    Record({{"op", "hideBanner"}, {"keep", keepBanner}});
}

void AdCallNotes::Result(const std::string& placementId, AdResult result) {
    // The result is stored by name, such as "skipped", which AdClient::ResultFromName can turn
    // back into the enum value.
    Record(
        {{"op", "result"}, {"placement", placementId}, {"result", AdClient::ResultName(result)}});
}

} // namespace engine
