// Anchors the game's object library: every behaviour registers itself from its own source file.
