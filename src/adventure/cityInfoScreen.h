// The city information screen: a scrolling table of the cities and castle towns the player has visited (all of
// them while every world information is shown), nine rows at a time: the town's name, the colours of its land, the
// cards it wants, the world magics sold there and whether it is friendly. Four scroll buttons and a done button.
//
// Pictures: "infobar.pic" (the scroll button faces and the done button's ground), "cityinfo.pic" (the screen),
// "cinfopce.pic" (a row's ground). Texts: the "cityInfo" table (six headings) and the shared "done" caption.
#pragma once

#include <cstdint>
#include <vector>

#include "adventure/adventure_menu_controls.h"

#define CITY_INFO_ROWS 9

extern MenuControl g_city_info_controls[5];
// The towns listed and the first one shown.
extern std::vector<int32_t> g_city_info_towns;
extern int32_t g_city_info_top;

void ShowCityInfoScreen();
// The towns the table lists: visited cities and castle towns in slot order, every one but the villages with the
// reveal flag.
std::vector<int32_t> BuildCityInfoTownList();
// The first row shown after a page or line move from top with n towns (value -2, -1, 1, 2 as the controls give).
int CityInfoTopAfterMove(int top, int n, int value);
// A town's row on page 1, x the design x of the row's left, y the pixel y of its centre line.
void DrawCityInfoTownRow(void* reserved, int town, int x, int y);
// A town's label colour in the table: its holder's colour, else friendly or plain.
int CityInfoLabelColour(int town);

int RenderCityInfoScrollButton(MenuControl* control, int state);
int RenderCityInfoDoneButton(MenuControl* control, int state);
int ActivateCityInfoScrollButton(MenuControl* control);
int ActivateCityInfoDoneButton(MenuControl* control);
