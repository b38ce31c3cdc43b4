#pragma once
// The threads that make the game's pictures beside the program's own: one pool shared by every
// making at once (the groups of pictures, the pictures of a group, the bands of a large
// picture), of the processor's cores but two, so the thread that opens the window and the
// display keep theirs while a start without the picture cache paints, and no core idles while
// any making has work left.

#include <cstddef>
#include <functional>

namespace engine {

class PaintWorkers {
public:
    // Runs `task(i)` once for every i below `count`, on the calling thread and the pool's, and
    // returns when every one has run (passing on the first failure). The tasks run side by side:
    // each must only read what it shares with the others. A task may itself call Run.
    static void Run(size_t count, const std::function<void(size_t)>& task);
};

} // namespace engine
