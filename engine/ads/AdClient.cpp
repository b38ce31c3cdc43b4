/*
 * Reaches the installed client through the Ads slot of FrameService, and maps results and banner
 * positions to fixed names.
 */
#include "engine/ads/AdClient.h"

namespace engine {

AdClient::~AdClient() = default;

AdClient* AdClient::Installed() {
    // The cast is unchecked and relies on the slot holding an AdClient, the type Install takes.
    return static_cast<AdClient*>(FrameService::Installed(Slot::Ads));
}
void AdClient::Install(AdClient* client) {
    FrameService::Install(Slot::Ads, client);
}

const char* AdClient::ResultName(AdResult result) {
    switch (result) {
    case AdResult::Finished:
        return "finished";
    case AdResult::Skipped:
        return "skipped";
    case AdResult::Failed:
        return "failed";
    }
    return "failed";
}

std::optional<AdResult> AdClient::ResultFromName(std::string_view name) {
    // Comparing with ResultName keeps both directions in step; the match is exact, so "Skipped"
    // gives none.
    for (AdResult r : {AdResult::Finished, AdResult::Skipped, AdResult::Failed})
        if (name == ResultName(r)) return r;
    return std::nullopt;
}

const char* AdClient::BannerPositionName(BannerPosition position) {
    switch (position) {
    case BannerPosition::TopCenter:
        return "topCenter";
    case BannerPosition::BottomCenter:
        return "bottomCenter";
    }
    return "bottomCenter";
}

} // namespace engine
