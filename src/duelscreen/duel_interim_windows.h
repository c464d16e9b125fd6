// The least of the duel windows that later work builds in full (the big-card windows), kept in this one
// file so that each can be replaced here by its real window.
#pragma once

#include "win32/win32_compat.h"

// Class registrations, in the duel's order; each answers whether RegisterClassA succeeded.
int register_TOLVAGAME_BigCardChoiceClass(const char* class_name);
int register_TOLVAGAME_BigCardCardClass(const char* class_name);
// Frees what the registrations made; the classes stay registered.
void destroy_interim_duel_window_resources();
