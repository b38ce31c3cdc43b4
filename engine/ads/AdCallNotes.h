#pragma once
// The advertising client's notebook with one entry per call of the interface, so the scriptable
// fake and the local service write the same records: the state line's "ads" list and the tests
// read alike whichever service the game meets.

#include "engine/ads/AdClient.h"
#include "engine/core/CallRecorder.h"

#include <optional>
#include <string>

namespace engine {

class AdCallNotes : public CallRecorder {
public:
    void Initialize(const std::string& gameId, bool testMode);
    void IsInitialized(bool answer);
    void IsReady(const std::string& placementId, bool answer);
    // The answer is written "advert" (a video to show), "other" (a banner) or null (none).
    void PlacementContent(const std::string& placementId,
                          const std::optional<AdPlacementContent>& answer);
    void Show(const AdPlacementContent& content, bool handler);
    void ShowBanner(const std::string& placementId);
    void SetBannerPosition(BannerPosition position);
    void HideBanner(bool keepBanner);
    void Result(const std::string& placementId, AdResult result);
};

} // namespace engine
