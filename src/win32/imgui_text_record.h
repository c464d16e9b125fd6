// The ImGui bridge's part of the record of drawn text (win32/text_record.h): each frame's labels and window pictures,
// read from the frame's draw data once ImGui has built it.
#pragma once

#include <imgui.h>

// Starts the record's frame anew with the texts and window pictures of this draw data; nothing while the record is
// off.
void record_imgui_frame(const ImDrawData* data);
// A label the bridge lays out itself (the draw list's AddText in its current font): drawn, and told to the record
// where it starts with the width it needs. ImGui leaves out every glyph that lies wholly past the draw list's clip,
// so what shows of a label cut between two glyphs reads as a shorter text, whole: the record knows it as cut.
void add_recorded_text(ImDrawList* list, const ImVec2& pos, ImU32 colour, const char* text, const char* end = nullptr);
