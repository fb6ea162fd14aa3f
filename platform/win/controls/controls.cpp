// Registration of the predefined control classes; each class lives in a file of its own.
#include "controls/controls.h"

void RegisterPredefinedClasses() {}
