#pragma once
// The background music, "BG1": eight bars in A minor at 128 beats a minute (exactly 15 s) over
// the progression Am, F, C, G played twice, with a soft pad, a bass line, a lead melody that
// varies the second time round, a quiet arpeggio and mild drums. It is rendered on a wrapping
// bus, so notes that ring past the last bar sound at the start and the clip loops without a seam.
// It is kept at half of full scale, well under the effects that play over it.

#include "engine/audio/Clip.h"

class MusicLoop {
public:
    static constexpr double kBeatsPerMinute = 128.0;
    static constexpr int kBars = 8;
    static constexpr double kPeak = 0.5;

    static engine::Clip Compose(int sampleRate = 44100);
};
