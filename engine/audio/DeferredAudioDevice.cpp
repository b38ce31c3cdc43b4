/*
 * Stands in for a real device until Open creates it. Before that, a channel number indexes
 * channels_, where a filled entry is a play still waiting and counts as playing; afterwards the
 * same number indexes ids_, which maps it to the real device's id. Open walks the channels in
 * order, so numbers handed out earlier stay valid.
 */
#include "engine/audio/DeferredAudioDevice.h"

#include "engine/base/Log.h"

#include <string>
#include <utility>

namespace engine {

DeferredAudioDevice::DeferredAudioDevice(Opener opener) : opener_(std::move(opener)) {}

void DeferredAudioDevice::Open() {
    if (device_) {
        return;
    }
    // An empty opener, or one that returns null, ends in the silent device, so device_ is set from
    // here on.
    device_ = opener_ ? opener_() : nullptr;
    if (!device_) {
        device_ = Silent();
    }
    // Set before the waiting plays start, so none of them begins at the wrong level.
    device_->SetMasterVolume(master_);
    ids_.clear();
    for (const std::optional<Waiting>& waiting : channels_) {
        const int id = device_->CreateChannel();
        // Pushed for idle channels too, or later channel numbers would shift onto the wrong id.
        ids_.push_back(id);
        if (!waiting) {
            continue;
        }
        if (waiting->made) {
            device_->PlayWhenMade(id, *waiting->clip, waiting->made, waiting->volume,
                                  waiting->pitch, waiting->loop);
        } else {
            device_->Play(id, *waiting->clip, waiting->volume, waiting->pitch, waiting->loop);
        }
    }
    channels_.clear();
}

const char* DeferredAudioDevice::Name() const {
    return device_ ? device_->Name() : "deferred";
}

bool DeferredAudioDevice::Known(int channel) const {
    // The table to count against changes with Open, which empties channels_.
    return channel >= 0 && size_t(channel) < (device_ ? ids_.size() : channels_.size());
}

int DeferredAudioDevice::CreateChannel() {
    if (device_) {
        ids_.push_back(device_->CreateChannel());
        return int(ids_.size()) - 1;
    }
    channels_.emplace_back();
    return int(channels_.size()) - 1;
}

void DeferredAudioDevice::Play(int channel, const Clip& clip, float volume, float pitch,
                               bool loop) {
    if (!Known(channel)) {
        Log::Warning("audio: play on unknown channel " + std::to_string(channel));
        return;
    }
    if (device_) {
        device_->Play(ids_[size_t(channel)], clip, volume, pitch, loop);
        return;
    }
    std::optional<Waiting>& waiting = channels_[size_t(channel)];
    // A stored entry would make IsPlaying report true, so an empty clip just clears the channel.
    if (clip.samples.empty()) {
        waiting.reset();
        return;
    }
    // Keeps only the clip's address, so the clip must still exist when Open plays it.
    waiting = Waiting{&clip, nullptr, volume, pitch, loop};
}

void DeferredAudioDevice::PlayWhenMade(int channel, const Clip& clip, std::function<bool()> made,
                                       float volume, float pitch, bool loop) {
    if (!Known(channel)) {
        Log::Warning("audio: play on unknown channel " + std::to_string(channel));
        return;
    }
    if (device_) {
        device_->PlayWhenMade(ids_[size_t(channel)], clip, std::move(made), volume, pitch, loop);
        return;
    }
    // The samples aren't checked for emptiness here, since another thread may still be writing
    // them.
    channels_[size_t(channel)] = Waiting{&clip, std::move(made), volume, pitch, loop};
}

bool DeferredAudioDevice::ReadsSamples() const {
    // Until it opens, the real device is taken to be one that sounds, so clips are made for it.
    return device_ ? device_->ReadsSamples() : true;
}

void DeferredAudioDevice::Update() {
    if (device_) {
        device_->Update();
    }
}

void DeferredAudioDevice::Stop(int channel) {
    if (!Known(channel)) {
        return;
    }
    if (device_) {
        device_->Stop(ids_[size_t(channel)]);
    } else {
        channels_[size_t(channel)].reset();
    }
}

bool DeferredAudioDevice::IsPlaying(int channel) const {
    if (!Known(channel)) {
        return false;
    }
    return device_ ? device_->IsPlaying(ids_[size_t(channel)])
                   : channels_[size_t(channel)].has_value();
}

void DeferredAudioDevice::SetMasterVolume(float volume) {
    if (device_) {
        device_->SetMasterVolume(volume);
    } else {
        // Clamped here because MasterVolume reports this value until Open passes it on.
        master_ = ClampVolume(volume);
    }
}

float DeferredAudioDevice::MasterVolume() const {
    return device_ ? device_->MasterVolume() : master_;
}

bool DeferredAudioDevice::Reopen() {
    return device_ ? device_->Reopen() : true;
}

} // namespace engine
