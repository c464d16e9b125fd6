// The deck builder's per-frame overlay on the ImGui bridge: mouse input to window messages, the menu button
// over the deck surface and the drag picture of a card being moved. The host's deck builder pump calls present
// once per frame after the bridge has drawn the windows and before the frame is rendered, and shutdown when it
// leaves deck builder mode.
#pragma once

#include "win32/win32_compat.h"

// Posted to the deck builder's main window when a frame of the overlay left button messages to send; the main
// window answers it with valdrenne_deck_imgui_run_deferred_input.
constexpr UINT DECK_MSG_OVERLAY_INPUT = 0x8443;

// Hands the menu button's picture (an encoded sprite of at most 64 x 64 and its 256-entry palette) to the window
// layer's menu button and to the overlay; a missing or oversized sprite leaves the three-line button.
void valdrenne_deck_imgui_set_menu_sprite(const void* sprite, const void* palette);
void valdrenne_deck_imgui_interaction_present();
// Sends the button messages the frames deferred, oldest first. It runs from the deck builder's message loop,
// outside every frame, so that a loop a message starts (a dialog) draws frames of its own.
void valdrenne_deck_imgui_run_deferred_input();
// Tells a title strip that still shows a drag price that the drag is over, and forgets the held press, the drag
// and the picture.
void valdrenne_deck_imgui_interaction_shutdown();
