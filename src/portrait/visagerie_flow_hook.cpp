/*
 * Holds one process-wide function pointer, null until set; each later call replaces it.
 */
#include "portrait/visagerie_flow_hook.h"

namespace {
VisagerieFlowHook g_visagerie_flow = nullptr;
}

void SetVisagerieFlowHook(VisagerieFlowHook flow)
{
    g_visagerie_flow = flow;
}

VisagerieFlowHook GetVisagerieFlowHook()
{
    return g_visagerie_flow;
}
