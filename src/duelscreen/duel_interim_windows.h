// The least of the duel windows that later work builds in full (the full-card view), kept in this one file
// so that it can be replaced here by its real window.
#pragma once

#include "win32/win32_compat.h"

// Class registrations, in the duel's order; each answers whether RegisterClassA succeeded.
int register_TOLVAGAME_FullCardClass(const char* class_name);
// Frees what the registrations made; the classes stay registered.
void destroy_interim_duel_window_resources();
