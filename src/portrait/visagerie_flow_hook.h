// The new game's portrait step, which the host runs (the editor, then the adventure's screens rebuilt, the
// portrait read back and the name entry) and installs here so that the adventure, which sits below the host,
// can start it.
#pragma once

#include <cstdint>

// Answers 1 when the player made a portrait and entered a name, -1 otherwise.
using VisagerieFlowHook = int32_t (*)();
void SetVisagerieFlowHook(VisagerieFlowHook flow);
// The installed flow, or none (test programs without a host).
VisagerieFlowHook GetVisagerieFlowHook();
