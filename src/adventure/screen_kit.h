// Small pieces the adventure's information screens share: drawing targets of the graphics pages, the button text
// tables kept for the run, the button sound, the menu-control pointer test, rectangle copies between pages, labels
// on a dimmed box, and the cutting of button faces drawn with a caption.
#pragma once

#include <cstdint>

#include "adventure/adventure_menu_controls.h"
#include "art/lib.h"
#include "art/sprite.h"

// The design grid: v x screen width / 640.
int ScreenKitScale(int v);
// The whole of page n as a drawing target in the font slot.
PageBounds ScreenKitPage(int page, int font_slot);
// A table of the button text file, read once per run; NULL when the file has none of that name.
char** ScreenKitButtonTable(const char* name);
// Entry i of a table; "" when there is none.
const char* ScreenKitButtonText(const char* table, int index);
// "x:sound\button2.wav" in sound slot 15.
void ScreenKitButtonSound();
// The menu-control contract's first test: the pointer outside the control while controls are not being redrawn.
bool ScreenKitPointerOutside(const MenuControl* control);
// The contract's first two tests together: no control, the pointer outside it, or the control disabled.
bool ScreenKitControlInactive(const MenuControl* control);
// An activate callback of the screens: the button sound, then the control's value as the menu's selection. 1.
int ScreenKitSelectWithSound(MenuControl* control);
// Ends an encode session whose block the first sprite encoded in it keeps (freed with that sprite).
void ScreenKitEndEncodeSession();
void ScreenKitCopy(int from, int x, int y, int w, int h, int to, int dx, int dy);
void ScreenKitStretch(int from, int x, int y, int w, int h, int to, int dx, int dy, int dw, int dh);
// The label's box (2 pixels round the text: its width + 4 wide and height + 5 high, since a smoothed descender and
// the shadow reach a row past the font's line) on the bounds' page dimmed half-way towards the tint (0x00BBGGRR); rebuild 1 makes the colour
// table for this tint.
void ScreenKitDimBox(const PageBounds* bounds, int x, int y, int w, int h, uint32_t tint, int rebuild);
// Text centred on (x, y) of the bounds' page with a one-pixel shadow in colour 0 below it when colour is not 0.
void ScreenKitCentredText(PageBounds* bounds, const char* text, int x, int y, int colour);
// Lines of text each centred on design x (640 x 480 units), the block's middle at design y, one font line and
// `leading` pixels apart, shadowed (colour 0, one pixel down and right) when asked: at the font's size alone the
// lines of a message touched each other.
void ScreenKitCentredLines(PageBounds* bounds, const char* text, int x, int y, int colour, bool shadow, int leading);
// Text centred like ScreenKitCentredText, in the bounds' font made smaller, down to min_size, until the text is at
// most max_width wide: a name the player typed fills its plate rather than running past its ends. The font's size
// is put back afterwards.
void ScreenKitCentredTextFitted(PageBounds* bounds, const char* text, int x, int y, int colour, int max_width, int min_size);
// A text wrapped to the width of the box (x, y, w, h), a few pixels clear of its edges, at word breaks and its line
// breaks, in the bounds' font made smaller, down to min_size, until its lines fit the box's height; each line
// centred, the block centred in the box, shadowed in colour 0, `leading` pixels between the lines (two by default: at
// the font's own line a descender met the capitals of the next line). The font's size is put back afterwards.
void ScreenKitTextInBox(PageBounds* bounds, const char* text, int x, int y, int w, int h, int colour, int min_size,
                        int leading = 2);
// Tells the record of drawn text (art/text.h) the caption a picture just drawn on the bounds' page shows in its
// rectangle (x, y, w, h): a button's face, a label of a frame. The shipped pictures write their captions pale on
// the buttons' wood, golden on a face under the pointer (lit) and grey on a disabled one.
enum class PictureCaption { Plain, Lit, Disabled };
void ScreenKitPictureCaption(const PageBounds* bounds, const char* text, int x, int y, int w, int h,
                             PictureCaption look = PictureCaption::Plain);
// Waits until no mouse button is held (pumping) and empties the key queue.
void ScreenKitWaitForRelease();
