// The one place that names the program's fonts: the Win32 face names the game logic asks for, the TrueType
// files in the font folder that those names open, and the DejaVu files that stand in for each of them in the
// data the generator writes and in the tests. Every subsystem that names a face or a font file uses these.
#pragma once

// Face names of the system. The dialog face is the face of the dialog templates and of the default GUI font;
// the condensed face is the face of the adventure's text fonts and of the portrait editor.
inline constexpr const char kDialogFaceName[] = "Tolva Dialog";
inline constexpr const char kCondensedFaceName[] = "Tolva Condensed";

// Face names the game logic passes as they stand.
inline constexpr const char kTrebuchetFaceName[] = "Trebuchet MS";
inline constexpr const char kSansSerifFaceName[] = "MS Sans Serif";
inline constexpr const char kSchoolbookFaceName[] = "CentSchbook BT";
inline constexpr const char kZurichCondensedFaceName[] = "Zurich Cn BT";
inline constexpr const char kVwZurichCondensedFaceName[] = "VwZurich Cn BT";

// The six TrueType files of the font folder.
inline constexpr const char kFontFileCondensed[] = "TT0530M_.TTF";  // the condensed face
inline constexpr const char kFontFileDialog[] = "TT0127M_.TTF";  // the dialog face and the default GUI font
inline constexpr const char kFontFileSans[] = "TT0298M_.TTF";  // every other face; the Zurich regular cut
inline constexpr const char kFontFileSchoolbook[] = "TT0085M_.TTF";
inline constexpr const char kFontFileZurichItalic[] = "TT0299M_.TTF";  // an italic cut: no synthetic italic
inline constexpr const char kFontFileZurichBold[] = "TT0300M_.TTF";  // a bold cut: no synthetic bold

// Which DejaVu file (of Debian's fonts-dejavu packages) is copied under each of the six names.
struct FontFileStandIn {
    const char* file;
    const char* dejavu;
};
inline constexpr FontFileStandIn g_font_file_stand_ins[] = {
    {kFontFileCondensed, "DejaVuSansCondensed.ttf"},
    {kFontFileDialog, "DejaVuSans.ttf"},
    {kFontFileSans, "DejaVuSansCondensed.ttf"},
    {kFontFileSchoolbook, "DejaVuSerif.ttf"},
    {kFontFileZurichItalic, "DejaVuSansCondensed-Oblique.ttf"},
    {kFontFileZurichBold, "DejaVuSansCondensed-Bold.ttf"},
};
inline constexpr int kFontFileCount = (int)(sizeof g_font_file_stand_ins / sizeof g_font_file_stand_ins[0]);
