// The loop's side of WatchDescriptor (descriptors.cpp).
#pragma once

namespace win {
// Calls the procedure of every watched descriptor that is ready now or was found ready by the
// last wait. Called by the loop each time it looks at its sources.
void CallReadyDescriptors();
} // namespace win
