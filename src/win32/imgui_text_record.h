// The ImGui bridge's part of the record of drawn text (win32/text_record.h): each frame's labels and window pictures,
// read from the frame's draw data once ImGui has built it.
#pragma once

struct ImDrawData;

// Starts the record's frame anew with the texts and window pictures of this draw data; nothing while the record is
// off.
void record_imgui_frame(const ImDrawData* data);
