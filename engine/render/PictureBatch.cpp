#include "engine/render/PictureBatch.h"

#include "engine/render/PictureLibrary.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>

namespace engine {

void PictureBatch::Add(std::string name, std::function<Image()> make) {
    asked_.emplace_back(std::move(name), std::move(make));
}

void PictureBatch::MakeInto(PictureLibrary& library) {
    std::vector<Image> made(asked_.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < asked_.size(); i = next++)
            made[i] = asked_[i].second();
    };
    const size_t workers =
        std::min<size_t>(asked_.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::future<void>> running;
    for (size_t i = 1; i < workers; ++i)
        running.push_back(std::async(std::launch::async, work));
    work();
    for (auto& worker : running)
        worker.get();
    for (size_t i = 0; i < asked_.size(); ++i)
        library.Add(std::move(asked_[i].first), std::move(made[i]));
    asked_.clear();
}

} // namespace engine
