#pragma once
// What the advertising controller needs of the run: someone to take the coin video's reward.
// The run controller derives from this next to engine::Behaviour, so a finished coin video pays
// the loaded scene's run without the advertising controller knowing the run controller.

class CoinVideoReward {
public:
    virtual ~CoinVideoReward() = default;

    // Grants the coin video's reward; called on a finished view.
    virtual void GiveCoinforAd() = 0;

protected:
    CoinVideoReward() = default;
    CoinVideoReward(const CoinVideoReward&) = default;
    CoinVideoReward& operator=(const CoinVideoReward&) = default;
};
