// Weak stand-ins for the services of later subsystems that the shared start-up calls (see
// startup_standins.h). A real (strong) definition elsewhere replaces each of them at link time; delete the
// stand-in when its subsystem lands.
#include "data/startup_standins.h"


// The duel screen's mode flags: 0 outside a duel of the adventure.
__attribute__((weak)) int g_duel_mode_flags = 0;

__attribute__((weak)) int create_fonts()
{
    return 1;
}

__attribute__((weak)) void destroy_create_fonts_resources() {}
