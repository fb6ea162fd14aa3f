// Registration of the predefined control classes; each class lives in a file of its own.
#include "controls/controls.h"

void RegisterButtonClass();
void RegisterEditClass();
void RegisterStaticClass();
void RegisterListBoxClass();
void RegisterScrollBarClass();
void RegisterComboBoxClass();

void RegisterPredefinedClasses() {
    RegisterButtonClass();
    RegisterEditClass();
    RegisterStaticClass();
    RegisterListBoxClass();
    RegisterScrollBarClass();
    RegisterComboBoxClass();
}
