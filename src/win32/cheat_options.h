// Developer switches: named flags under HKEY_CURRENT_USER "Software\Brannoquil\Tolvagrand\CheatOptions".
// A switch is read from the registry on every call, so it can be flipped while the program runs.
//
// Switches the program reads: "EnableDebugMenu" (debug menus of the adventure, the duel screen and the deck
// builder), "UnlimitedFood", "DisableMonsterSpawns", "DisableSieges", "InstaWinDuels", "LogComputerSearch"
// (the computer opponent's search figures on standard error).
#pragma once

#define VALDRENNE_CHEAT_OPTIONS_KEY "Software\\Brannoquil\\Tolvagrand\\CheatOptions"

// 1 when the switch is on: a REG_DWORD that is not 0, or a REG_SZ whose leading decimal number is not 0.
// Off for a NULL name, a missing key or value, any other type, or a value longer than 32 bytes.
int valdrenne_cheat_enabled(const char* name);
