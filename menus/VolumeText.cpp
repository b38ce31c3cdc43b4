/*
 * Only registers the class, which adds no behaviour of its own.
 */
#include "menus/VolumeText.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(VolumeText)
