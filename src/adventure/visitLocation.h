// A visit to a location of the world: the duel against a wizard's creature that holds a town, the invitation at
// a wizard's castle town and the greeting at a defeated wizard's town, the hand-in of a quest at its destination,
// the town's services screen with its nine buttons (deck, map, clues and record on the left; sell cards, food,
// leave, buy cards and the wise man or the special offer as icons), the offer of a world magic in cities, the end
// of an expired quest, and the siege newsflash a wizard sends after the player fled from the wizard's castle at
// the hardest difficulty.
//
// The shop, food and special offer are in shop_screen.h, the wise man and the quests in wiseman_quests.h, the
// castle board in dungeonEncounter.h.
#pragma once

#include <cstdint>

#include "adventure/adventure_menu_controls.h"

#define TOWN_BUTTON_LABEL_BYTES 100

extern int32_t g_current_town_slot_index;
// The town whose services screen is open (the buttons read it) and the town whose screen closed last (-1 none): a
// screen for another town rolls its shop and pending quest afresh.
extern int32_t g_active_town_services_town_index;
extern int32_t g_last_town_services_town_index;
// 0 while the services screen waits, -2 when a button's action ended and the screen is built again, -1 to leave.
extern int32_t g_town_menu_result_state;
extern char g_town_button_labels[5][TOWN_BUTTON_LABEL_BYTES];
// The town's preferred amulet colour (1-5, -1 none): the colour of its special offer and its wise man's advice.
extern int32_t g_town_preferred_magic_color;
// The world magic on the offer screen, -1 otherwise (the world view's panels read it).
extern int32_t g_world_magic_offer_slot_index;

extern MenuControl g_town_main_menu_controls[4];
extern MenuControl g_town_icon_menu_controls[5];

// Entering town slot n from the travel step. Answers 0.
int VisitTownSlot(int slot);
// The services screen of a village or city until the player leaves. Answers 0.
int RunTownServicesMenu(int town);

// The buttons' actions (each answers 0).
int OpenTownDeckBuilder(MenuControl* control);
int OpenTownWorldMap(MenuControl* control);
int OpenTownDungeonClues(MenuControl* control);
int OpenTownAdventureStats(MenuControl* control);
int LeaveTownServicesMenu(MenuControl* control);
// The icon buttons' look callback (the menu-control contract); a pressed icon plays the town icon sound and acts.
int RenderTownIconMenuControl(MenuControl* control, int look);
// The left column's look callback: the button's sprite for the look, the pressed look inset.
int RenderTownMainMenuButton(MenuControl* control, int look);

// The town's labels and the action of its middle icon, as the services screen sets them (tests call it directly).
void BuildTownServicesLabels(int town);
// The services screen of the open town as its state stands, over the view page 1 keeps: the view, the town's name,
// and every button of the screen's menu level with its label (the one under the pointer lit).
void DrawTownServicesScreen(int town);
// The picture of a town's view: a village's or a city's.
const char* TownBackdropPicture(int town);
// The picture of the view at a wizard's castle town or a beaten wizard's town, by the wizard's colour.
const char* WizardBackdropPicture(int colour);
// The number of cards town n offers: kind + 3, one more once world magic 1 is owned (its town is 0).
int TownOfferCount(int town);
// The preferred colour of a town whose tile has the terrain mask (199 draws; an amulet held or a late draw decides).
int PickTownPreferredMagicColor(int terrain_mask);

// A wizard's army sets out against the town it favours least defended; nothing while another siege is announced.
void TriggerWizardSiegeNewsflash(int colour);
// The world magic a city offers: the nearest one on sale (entry, or -1 when none) and its distance.
int FindNearestWorldMagicOffer(int town, int* distance);
// The duel against the creature holding a town; answers the duel's result, or -2 when the player declined.
int RunTownHolderDuel(int town);
// Over the town's view, what the duel for a held town is played for: the player's ante cards and the holder's
// (global_ante_cards), and the portrait of the creature that holds the town.
void DrawTownHolderDuelCards(int creature_type);
// Where that page lays them out, in 320 x 240 units: the player's card k at (ante_x + step_x k, ante_y + step_y k),
// the holder's card at (holder_x, holder_y), each card_w x card_h; the portrait's name plate centred on portrait_x
// with its top at portrait_y, its framed face below.
struct HeldTownLayout {
    int ante_x, ante_y, step_x, step_y;
    int holder_x, holder_y;
    int card_w, card_h;
    int portrait_x, portrait_y;
};
HeldTownLayout GetHeldTownLayout();
// The question of the duel for a held town (its caption and options), asked where it leaves the cards of both sides
// (the player's `antes` fanned ones), the defender's name and face and the status strip in sight: the answer.
int AskTownHolderQuestion(const char* text, int antes);
// The celebration over the whole screen that the words of a town won back from its holder stand on.
void DrawTownFreedPicture();
// The page of the world magic the city offers (the nearest one on sale), as its state stands: the magic, its
// price and what it does, with the way to the city that sells it when another does, or the words that say the gold
// falls short; nothing when no magic is on sale or the nearest is owned. Answers the magic's entry, or -1.
int DrawWorldMagicOfferPage(int town);
