// The predefined control classes ("button", "edit", "static", "listbox", "scrollbar",
// "combobox"), registered once when the layer starts.
#pragma once

void RegisterPredefinedClasses();
