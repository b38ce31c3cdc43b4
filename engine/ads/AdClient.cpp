#include "engine/ads/AdClient.h"

namespace engine {

namespace {
AdClient*& Slot() {
    static AdClient* client = nullptr;
    return client;
}
} // namespace

AdClient::~AdClient() {
    if (Slot() == this) Slot() = nullptr;
}

AdClient* AdClient::Installed() {
    return Slot();
}
void AdClient::Install(AdClient* client) {
    Slot() = client;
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
