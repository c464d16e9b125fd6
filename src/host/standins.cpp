// Stand-ins for what the host calls in subsystems not built yet (see standins.h). Every definition here is weak:
// a subsystem's own definition replaces it at link time. Delete each one when its subsystem lands.
#include "host/standins.h"

#define VALDRENNE_STAND_IN __attribute__((weak))

// ---- duel screen ---------------------------------------------------------------------------------------------------


