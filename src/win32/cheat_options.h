// Developer switches: named flags under HKEY_CURRENT_USER "Software\Brannoquil\Tolvagrand\CheatOptions".
// A switch is read from the registry on every call, so it can be flipped while the program runs.
//
// Switches the program reads: "EnableDebugMenu" (debug menus of the adventure, the duel screen and the deck
// builder), "UnlimitedFood", "DisableMonsterSpawns", "DisableSieges", "InstaWinDuels", "LogComputerSearch"
// (the computer opponent's search figures on standard error), "LogFileDetails" (below).
#pragma once

#define VALDRENNE_CHEAT_OPTIONS_KEY "Software\\Brannoquil\\Tolvagrand\\CheatOptions"

// What the data files' readers found wrong, in detail (each skipped palette line, each missing text section, the
// record at fault and the path the reader opened, the debug output, an assertion's source and line) goes to SDL's
// application log at its information level. The program's own reports are one line each on standard error, naming
// the file and its fault; the details join them only while this switch is on.
#define VALDRENNE_FILE_DETAILS_SWITCH "LogFileDetails"
// Lets SDL's application log show the details while the switch is on, and only its warnings and errors otherwise.
// The program calls it once as it starts.
void valdrenne_apply_file_details_switch();

// 1 when the switch is on: a REG_DWORD that is not 0, or a REG_SZ whose leading decimal number is not 0.
// Off for a NULL name, a missing key or value, any other type, or a value longer than 32 bytes.
int valdrenne_cheat_enabled(const char* name);
