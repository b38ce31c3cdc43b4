/*
 * Queues named picture makers, runs them side by side through PaintWorkers with a result slot for
 * each, then adds the results to the library on the calling thread in queue order.
 */
#include "engine/render/PictureBatch.h"

#include "engine/render/PaintWorkers.h"
#include "engine/render/PictureLibrary.h"

namespace engine {

void PictureBatch::Add(std::string name, std::function<Image()> make) {
    asked_.emplace_back(std::move(name), std::move(make));
}

void PictureBatch::MakeInto(PictureLibrary& library) {
    std::vector<Image> made(asked_.size());
    PaintWorkers::Run(asked_.size(), [&](size_t i) { made[i] = asked_[i].second(); });
    for (size_t i = 0; i < asked_.size(); ++i)
        library.Add(std::move(asked_[i].first), std::move(made[i]));
    asked_.clear();
}

} // namespace engine
