// The index module's start and end. Its state is in ndx_state.h; these are the only
// routines that set it up or reset it.
#pragma once

namespace tz {

// Module start: IndexUnitLinked already set is error 254 and changes nothing. Otherwise
// the flags go back to their start values, indexes of an earlier start are let go without
// writing, the semaphore blocks are reset (InitSemaphores, semaphore.h), the KeyMakerMarker is built,
// IndexHooks and the semaphore link are filled and IndexUnitLinked is set.
void IndexInit();
// Module end: closes the indexes of every area and clears IndexUnitLinked.
void IndexDone();

}  // namespace tz
