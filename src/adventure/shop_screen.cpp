#include "adventure/shop_screen.h"

#include <cstdio>
#include <cstring>

#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_card_drawing.h"
#include "adventure/creature_decks.h"
#include "adventure/duel_launch.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/card_browser.h"
#include "adventure/card_shop.h"
#include "adventure/hintText.h"
#include "adventure/pool_gains.h"
#include "adventure/valdrenne.h"
#include "adventure/visitLocation.h"
#include "adventure/screen_kit.h"
#include "adventure/visit_screen.h"
#include "adventure/wiseman_quests.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/opt57_valdrenne_core.h"
#include "art/text.h"
#include "data/card_csv.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "duel/duel_card_state.h"
#include "duel/duel_support.h"
#include "win32/magsnd_sdl_adapter.h"

int32_t g_buy_cards_done_clicked = 0;

MenuControl g_buy_cards_done_button_control = {
    276, 274, 88, 34, 276, 274, 88, 34, RenderBuyCardsDoneButton, nullptr, 0, 0, "\x1B ", "\x1B ", 0, 0,
    {nullptr, nullptr, nullptr, nullptr}};

namespace {

// A price on a narrow tag is written smaller, down to this size, rather than over the tag's hole or edge.
constexpr int kSmallestPriceSize = 10;

// "BuyButtons.spr": 0 the preview panel, 1 the title panel, 2 the price tag.
SpriteFileSet g_buy_sprites;
// The Yes/No faces (normal, hovered, pressed) and the Done faces, cut in one encoding batch.
EncodedSprite* g_confirm_faces[3];
EncodedSprite* g_done_faces[3];
uint8_t* g_cut_faces_blob = nullptr;

int S(int v)
{
    return ScaleUiCoordinate(v);
}

const char* citybuy_text(int n)
{
    return AdvTextLine(g_adv_visit_citybuy, n);
}

const char* buyany_text(int n)
{
    return AdvTextLine(g_adv_buyanycard, n);
}

const EncodedSprite* buy_sprite(int n)
{
    return g_buy_sprites.at(n);
}

void free_buy_sprites()
{
    g_buy_sprites.release();
    if (g_cut_faces_blob != nullptr) FreeSpriteBlob(g_cut_faces_blob);
    g_cut_faces_blob = nullptr;
    std::memset(g_confirm_faces, 0, sizeof g_confirm_faces);
    std::memset(g_done_faces, 0, sizeof g_done_faces);
}

// The faces: the three blank button faces of "smBuybttn.pic", then the same with the Done caption.
// The Done faces' captions, one a look.
constexpr FaceCaption kDoneCaptions[3] = {{46, 16, 27, 11}, {136, 16, 26, 11}, {226, 16, 26, 9}};

void cut_button_faces()
{
    const FaceCaption* kCaptions = kDoneCaptions;
    g_cut_faces_blob = CutCaptionedButtonFaces("smBuybttn.pic", 89, 35, 90, kCaptions, g_done_text_table_entry, g_done_faces,
                                               g_confirm_faces);
}

bool released_over(int x, int y, int w, int h)
{
    return (g_mouse_button_mask_snapshot & 1) != 0 && (g_mouse_button_down_mask & 1) == 0 && g_mouse_x_snapshot >= x &&
           g_mouse_x_snapshot < x + w && g_mouse_y_snapshot >= y && g_mouse_y_snapshot < y + h;
}

bool pointer_over(int x, int y, int w, int h)
{
    return g_mouse_x >= x && g_mouse_x < x + w && g_mouse_y >= y && g_mouse_y < y + h;
}

// ---- the buy screen -------------------------------------------------------------------------------------------------

struct Place {
    int left, centre, width, jitter;
};

Place place_of(int k, int n)
{
    const int j = 244 / (n > 0 ? n : 1);
    const int card = g_town_shop_card_ids[k];
    return Place{j * k + 44, j * k + j / 2 + 41, j, card >= 0 ? (card & 7) : 0};
}

// The card of a place, left edge in 320 x 240 units.
int card_left(const Place& p)
{
    const int x = p.centre - 23;
    return x < 0 ? 0 : x > 320 - 48 ? 320 - 48 : x;
}

}  // namespace

void PriceTagBodyRect(int k, int n, int* rect)
{
    const Place p = place_of(k, n);
    // The tag's picture is 80 units wide: its hole ends 16 units in, its gold edge begins 77 units in.
    const int left = ScaleUiCoordinateFrom320(p.left), right = ScaleUiCoordinateFrom320(p.left + p.width - 4);
    rect[0] = left + (right - left) * 18 / 80;
    rect[1] = ScaleUiY240(52 + p.jitter);
    rect[2] = left + (right - left) * 77 / 80;
    rect[3] = ScaleUiY240(64 + p.jitter);
}

namespace {

void draw_buy_frame(int n)
{
    RestoreVisitBackdrop();
    PageBounds zero = ScreenKitPage(0, 1);
    // The shop's sign hangs in the picture's top left corner, "Cards" painted in gold on it (the picture's 512 x 280
    // pixels: inside its gold frame from (21, 15), 128 x 28), stretched with the picture into the backdrop's rectangle.
    {
        const int bx = S(VISIT_BACKDROP_X), by = S(VISIT_BACKDROP_Y), bw = S(VISIT_BACKDROP_W), bh = S(VISIT_BACKDROP_H);
        RecordPagePictureText(&zero, "Cards", bx + 21 * bw / 512, by + 15 * bh / 280, 128 * bw / 512, 28 * bh / 280,
                              RGB(240, 210, 120), 40);
    }
    RenderCurrentMenuContextControls();
    const char* title = citybuy_text(0);
    const int title_w = MeasureTextSpanWidth(&zero, title, static_cast<int>(std::strlen(title))) + 40;
    const int title_h = 3 * GetFontLineHeight(1);
    const int cx = global_screen_width / 2, cy = global_screen_height * 31 / 240;
    if (const EncodedSprite* panel = buy_sprite(1))
        DrawEncodedImageResampled(&zero, cx - title_w / 2, cy - title_h / 2, title_w, title_h, panel);
    {
        const PageTextBox box(&zero, cx - title_w / 2, cy - title_h / 2, title_w, title_h);
        DrawFormattedTextShadowedCentered(&zero, 27, cx, cy, "%s", title);
    }
    for (int k = 0; k < n && k < TOWN_SHOP_PLACES; ++k) {
        const int card = g_town_shop_card_ids[k];
        if (card < 0) continue;
        const Place p = place_of(k, n);
        DrawUiScaledSprite(&zero, p.left, 52 + p.jitter, p.width - 4, 12, buy_sprite(2));
        char price[64];
        checked_sprintf(price, sizeof price, citybuy_text(1), g_town_shop_card_prices[k]);
        // Centred on the tag's body right of its hole (centred on the whole tag, the first digit touched the hole).
        int body[4];
        PriceTagBodyRect(k, n, body);
        {
            const PageTextBox field(&zero, body[0], body[1], body[2] - body[0], body[3] - body[1]);
            ScreenKitCentredTextFitted(&zero, price, (body[0] + body[2]) / 2, (body[1] + body[3]) / 2, 27, body[2] - body[0] - 4,
                                       kSmallestPriceSize);
        }
        DrawAdventureCard(card, card_left(p), 68 + p.jitter, 0, "");
    }
}

// The place under a held button, -1 when none.
int place_under_pointer(int n)
{
    if ((g_mouse_button_down_mask & 1) == 0) return -1;
    for (int k = 0; k < n && k < TOWN_SHOP_PLACES; ++k) {
        if (g_town_shop_card_ids[k] < 0) continue;
        const Place p = place_of(k, n);
        const int x = ScaleUiCoordinateFrom320(card_left(p)), y = ScaleUiY240(68 + p.jitter);
        if (pointer_over(x, y, ScaleUiCoordinateFrom320(48), ScaleUiY240(48))) return k;
    }
    return -1;
}

bool key_means_yes(int answer)
{
    if (answer == -2) return true;
    const int c = answer & 0xFF;
    return answer > 0 && c != 0 && std::strchr(citybuy_text(3), c) != nullptr;
}

// The words of a card the shop does not sell, for want of room in the full collection.
void say_no_room_for(int card)
{
    char text[256];
    checked_sprintf(text, sizeof text, citybuy_text(4), AdventureCardName(card));
    const size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof text - used, "\n");
    RunTextMenuAtScaled(text, 100, 80);
    // A click that closed the words is not a choice of the place under it.
    ClearInputAndWaitForMouseRelease();
}

void buy_place(int town, int k)
{
    const int card = g_town_shop_card_ids[k], price = g_town_shop_card_prices[k];
    // The screen asked for room before the question: a card the collection cannot keep is not sold.
    if (card < 0 || Gold < price || PoolRoomLeft() < 1) return;
    Gold -= price;
    GiveCardToPool(POOL_GAIN_SHOP_PLACE, card | CARD_POOL_OUTSIDE_DECK);
    g_town_shop_card_ids[k] = -1;
    g_town_shop_card_prices[k] = 0;
    if (k == g_town_hint_offer_slot_index) g_town_hint_pair_index = -1;
    g_town_slots[town].restock_stamps[k] = g_quest_restock_timer + (g_valdrenne_difficulty + 2) * internal_rand(5);
    RecountDeckCardTotals();
    DrawAdventureInterfaceLayout(1);
}

// ---- buy any card ----------------------------------------------------------------------------------------------------

int amulet_total()
{
    int n = 0;
    for (int32_t a : g_amulet_inventory) n += a;
    return n;
}

}  // namespace

// ---- the buy screen ----------------------------------------------------------------------------------------------------

int RenderBuyCardsDoneButton(MenuControl* control, int look)
{
    if (!g_menu_render_guard && !MenuControlContainsPoint(control, g_mouse_x, g_mouse_y)) return 0;
    if (control->state == MENU_CONTROL_DISABLED) return 0;
    const int shown = look >= 0 && look <= 2 ? look : 0;
    const EncodedSprite* face = g_done_faces[shown];
    PageBounds zero = ScreenKitPage(0, 0);
    if (face != nullptr) {
        const int w = S(face->width), h = S(face->height);
        DrawEncodedImageResampled(&zero, (global_screen_width - w) / 2, S(274), w, h, face);
        RecordFaceCaption(&zero, g_done_text_table_entry, kDoneCaptions[shown], (global_screen_width - w) / 2, S(274), w, h);
    }
    if (look == 2) {
        PlaySoundWithPitchAndPan(ADVENTURE_SOUND_TOWN_ICON_SLOT, 100, 100, 0);
        g_buy_cards_done_clicked = 1;
    }
    return 1;
}

namespace {

// The question's box and its two buttons (640 x 480 box, the buttons in screen pixels).
struct PromptLayout {
    int px, py, pw, ph, face_w, face_h, buttons_y, yes_x, no_x;
};

PromptLayout prompt_layout()
{
    PromptLayout l{};
    l.px = S(220);
    l.py = S(52);
    l.pw = S(197);
    l.ph = S(271);
    l.face_w = g_confirm_faces[0] != nullptr ? g_confirm_faces[0]->width : 89;
    l.face_h = g_confirm_faces[0] != nullptr ? g_confirm_faces[0]->height : 35;
    // Yes and No stand inside the question's box, along its bottom edge under the card: below the box lies the
    // status strip, whose captions and figures the player reads while choosing.
    l.buttons_y = l.py + l.ph - S(9) - l.face_h;
    l.yes_x = global_screen_width / 2 - S(4) - l.face_w;
    l.no_x = global_screen_width / 2 + S(4);
    return l;
}

// Yes and No in the look the pointer gives them.
void draw_prompt_buttons(const PromptLayout& l)
{
    PageBounds zero = ScreenKitPage(0, 1);
    const bool down = (g_mouse_button_down_mask & 1) != 0;
    const struct {
        int x;
        const char* caption;
    } buttons[2] = {{l.yes_x, "Yes"}, {l.no_x, "No"}};
    for (const auto& b : buttons) {
        const bool over = pointer_over(b.x, l.buttons_y, l.face_w, l.face_h);
        const int look = !over ? 0 : down ? 2 : 1;
        if (g_confirm_faces[look] != nullptr) DrawEncodedImageUnscaledClipped(&zero, b.x, l.buttons_y, g_confirm_faces[look]);
        const int shift = look == 2 ? S(1) : 0;
        const PageTextBox face(&zero, b.x, l.buttons_y, l.face_w, l.face_h);
        DrawFormattedTextShadowedCentered(&zero, over ? 26 : 27, b.x + l.face_w / 2 + shift, l.buttons_y + l.face_h / 2 + shift,
                                          "%s", b.caption);
    }
}

}  // namespace

void DrawBuyCardsConfirmPrompt(int card, int price)
{
    char text[256];
    checked_sprintf(text, sizeof text, citybuy_text(2), price);
    const PromptLayout l = prompt_layout();
    PageBounds zero = ScreenKitPage(0, 1);
    if (const EncodedSprite* panel = buy_sprite(0)) DrawEncodedImageResampled(&zero, l.px, l.py, l.pw, l.ph, panel);
    // The card a little smaller than the box's inside, so that the buttons find room under it.
    DrawAdventureCardSized(card, 126, 41, 68, 102, 1, "");
    {
        const PageTextBox box(&zero, l.px, l.py, l.pw, l.ph);
        DrawTextAt(&zero, 27, 320, 71, "%s", text);
    }
    draw_prompt_buttons(l);
}

void DrawTownBuyCardsScreen()
{
    int n = TownOfferCount(g_active_town_services_town_index);
    if (n > TOWN_SHOP_PLACES) n = TOWN_SHOP_PLACES;
    draw_buy_frame(n);
}

int RunBuyCardsConfirmPrompt(int card, int price)
{
    const PromptLayout l = prompt_layout();
    const int px = l.px, py = l.py, pw = l.pw, ph = l.ph, face_w = l.face_w, face_h = l.face_h;
    const int buttons_y = l.buttons_y, yes_x = l.yes_x, no_x = l.no_x;
    // The box is drawn over what a scratch page keeps of the screen.
    const bool saved = CreateGraphicsPage(8, pw, ph, 8) != nullptr;
    if (saved) ScreenKitCopy(0, px, py, pw, ph, 8, 0, 0);
    DrawBuyCardsConfirmPrompt(card, price);
    int answer = 0;
    for (;;) {
        UpdateMouseSnapshot();
        draw_prompt_buttons(l);
        if (released_over(yes_x, buttons_y, face_w, face_h)) {
            answer = -2;
            break;
        }
        if (released_over(no_x, buttons_y, face_w, face_h)) {
            answer = 0;
            break;
        }
        // Every pump's snapshot is looked at: a release between two looks would be lost to a longer wait.
        if (HasQueuedKeyInput()) {
            answer = PopQueuedKeyInput();
            break;
        }
    }
    if (saved) {
        ScreenKitCopy(8, 0, 0, pw, ph, 0, px, py);
        FreeGraphicsPage(8);
    }
    return answer;
}

int RunTownBuyCardsScreen(MenuControl*)
{
    ClearInputAndWaitForMouseRelease();
    const int town = g_active_town_services_town_index;
    int n = TownOfferCount(town);
    if (n > TOWN_SHOP_PLACES) n = TOWN_SHOP_PLACES;
    free_buy_sprites();
    g_buy_sprites.load("BuyButtons.spr");
    cut_button_faces();
    LoadVisitBackdropAndCopyToPage0("buycards.pic");
    if (g_town_hint_pair_index != -1) {
        ShowTownHintTextPopup(g_town_hint_pair_index);
        RestoreVisitBackdrop();
    }
    ScaleMenuControlOnce(&g_buy_cards_done_button_control);
    const int level = BeginMenuContext();
    ResetMenuContext(level);
    AddMenuControlsToContext(&g_buy_cards_done_button_control, 1, level);
    g_buy_cards_done_clicked = 0;
    for (;;) {
        draw_buy_frame(n);
        int chosen = -1;
        while (chosen == -1 && !g_buy_cards_done_clicked) {
            UpdateMouseSnapshot();
            chosen = place_under_pointer(n);
            if (chosen == -1) UpdateMenuControlSelection();
        }
        if (g_buy_cards_done_clicked) break;
        // Nothing is asked, and nothing paid, for a card the full collection has no room for.
        if (!PoolCanTakePurchase(POOL_GAIN_SHOP_PLACE, g_town_shop_card_ids[chosen], 1)) {
            ClearInputAndWaitForMouseRelease();
            say_no_room_for(g_town_shop_card_ids[chosen]);
            continue;
        }
        const int answer = RunBuyCardsConfirmPrompt(g_town_shop_card_ids[chosen], g_town_shop_card_prices[chosen]);
        ClearInputAndWaitForMouseRelease();
        if (key_means_yes(answer)) buy_place(town, chosen);
    }
    EndMenuContext();
    RedrawAdventureInterface();
    AnimateVisitBackdropZoomIn(g_town_slots[town].kind == 1 ? "village.pic" : "city.pic");
    g_town_menu_result_state = -2;
    free_buy_sprites();
    return 0;
}

// ---- food and the special offer --------------------------------------------------------------------------------------

int BuyFoodFromTown(MenuControl*)
{
    PlaySoundEffectOnChannel("x:sound\\button2.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
    const int town = g_active_town_services_town_index;
    const int price = town >= 0 && town < WORLD_TOWN_SLOTS ? g_town_slots[town].kind * 5 + 10 : 0;
    if (price > 0 && Gold >= price) {
        g_food += 10;
        Gold -= price;
    }
    DrawAdventureInterfaceLayout(1);
    DrawTownServicesScreen(town);
    return 0;
}

int BuyTownSpecialCardOffer(MenuControl*)
{
    PlaySoundEffectOnChannel("x:sound\\button2.wav", ADVENTURE_SOUND_EFFECT_SLOT, 100, 100, 0);
    const int town = g_active_town_services_town_index;
    // The offer is used by a card bought (BuyAnyCardFromTown stamps it there), not by a look at the browser.
    BuyAnyCardFromTown(g_town_preferred_magic_color, town);
    RedrawAdventureInterface();
    RecountDeckCardTotals();
    if (town >= 0 && town < WORLD_TOWN_SLOTS)
        AnimateVisitBackdropZoomIn(g_town_slots[town].kind == 1 ? "village.pic" : "city.pic");
    g_town_menu_result_state = -2;
    return 0;
}

// ---- buy any card ------------------------------------------------------------------------------------------------------

AnyCardCost ComputeAnyCardCost(int card)
{
    card &= 0xFFF;
    const int rarity = GetCardRarity(card);
    AnyCardCost cost{};
    cost.copies = card < 5 && rarity == 1 ? 4 : 1;
    cost.amulets = (rarity >= 2 ? rarity : 1) + ((global_cards_data[card].flags & 0x400) != 0 ? 1 : 0);
    const int base = CalculateCardShopPrice(card);
    const int x = g_world_player_x, y = g_world_player_y;
    const int tile_colour = single_color_test_bit_to_color_t(GetWorldTileMagicMask(GetWorldTileType(x / 32, y / 32)));
    const int bit = 1 << tile_colour;
    const int colours = global_cards_data[card].colors;
    int value;
    if ((colours & bit) != 0 || colours == 0)
        value = 4 * base;
    else
        value = IsCardColorCompatibleWithMask(bit, colours, 3) ? 6 * base : 8 * base;
    const int spread = ((x % 32) * (y % 32)) / 10;
    int price = (value * 1250) / (750 + internal_rand(spread)) / 50 * 5;
    price = price < 5 ? 5 : price > 1000 ? 1000 : price;
    const int gold = cost.copies * price;
    cost.gold = gold > cost.amulets * 50 ? gold : cost.amulets * 50;
    return cost;
}

int PayAmulets(int payment, int count)
{
    if (payment >= 1 && payment <= 5) {
        if (g_amulet_inventory[payment - 1] < count) return 0;
        g_amulet_inventory[payment - 1] -= count;
        return 1;
    }
    if (amulet_total() < count) return 0;
    for (int paid = 0; paid < count;) {
        const int c = internal_rand(5);
        if (g_amulet_inventory[c] <= 0) continue;
        --g_amulet_inventory[c];
        ++paid;
    }
    return 1;
}

int BuyAnyCardFromTown(int payment, int town)
{
    const DialogFrameFunction saved_frame = g_town_dialog_callback;
    g_town_dialog_callback = QuestCardChooserCallback;
    // The browser says that a click on its large card buys it; a free choice takes it, as the browser's own words say.
    const char* const saved_hint = g_card_browser_hint;
    g_card_browser_hint = payment == BUY_ANY_FREE ? nullptr : buyany_text(7);
    int colour_filter = 0, type_filter = -1;
    if (town >= 0 && town < WORLD_TOWN_SLOTS) {
        colour_filter = g_town_slots[town].wanted & 0xFF;
        type_filter = ((g_town_slots[town].wanted >> 8) & 0xFF) - 1;
    }
    for (int pass = 0;; ++pass) {
        const int card = RunCardBrowser(buyany_text(5), colour_filter, type_filter, pass == 0 ? 1 : 0, 1);
        if (card == -1) break;
        if (payment == BUY_ANY_FREE) {
            int turned_away[4], n = 0;
            for (int k = 0; k < (card < 5 ? 4 : 1); ++k)
                if (GiveCardToPool(POOL_GAIN_BUY_ANY_FREE, card | CARD_POOL_OUTSIDE_DECK) == -1) turned_away[n++] = card;
            if (n > 0) TellOverCardBrowser(CollectionFullWords(turned_away, n));
            RecountDeckCardTotals();
            continue;
        }
        const AnyCardCost cost = ComputeAnyCardCost(card);
        const int rarity = GetCardRarity(card);
        char name[64];
        std::snprintf(name, sizeof name, "%s", AdventureCardName(card));
        if (payment == BUY_ANY_PAY_GOLD) {
            checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, buyany_text(2), cost.copies, name, cost.gold);
        } else if (rarity == 1) {
            const int colour = payment >= 1 && payment <= 5 ? payment : 0;
            checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, buyany_text(0), cost.copies, name,
                            g_adv_amuletnames[colour]);
        } else {
            const int colour = payment >= 1 && payment <= 5 ? payment : 0;
            checked_sprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, buyany_text(1), cost.copies, name, cost.amulets,
                            g_adv_amuletnames_plural[colour]);
        }
        bool affordable;
        if (payment >= 1 && payment <= 5)
            affordable = g_amulet_inventory[payment - 1] >= cost.amulets;
        else if (payment == BUY_ANY_PAY_ANY_AMULET)
            affordable = amulet_total() >= cost.amulets;
        else
            affordable = Gold >= cost.gold;
        // The room for every copy is asked before anything is paid: the answer to a card the collection cannot keep
        // is only to choose another, as to one the player cannot pay for.
        const bool room = PoolCanTakePurchase(POOL_GAIN_BUY_ANY, card, cost.copies) != 0;
        const size_t used = std::strlen(g_ui_message_buffer);
        if (!room) {
            char answers[160];
            checked_sprintf(answers, sizeof answers, buyany_text(6), cost.copies);
            std::snprintf(g_ui_message_buffer + used, sizeof g_ui_message_buffer - used, "\n%s\n", answers);
        } else {
            std::snprintf(g_ui_message_buffer + used, sizeof g_ui_message_buffer - used, "\n%s\n",
                          buyany_text(affordable ? 3 : 4));
        }
        const int answer = RunFramedQuestionOverBrowser(g_ui_message_buffer, S(234), S(352));
        if (!room || !affordable || answer != 0) continue;
        if (payment == BUY_ANY_PAY_GOLD) {
            Gold -= cost.gold;
        } else if (!PayAmulets(payment, cost.amulets)) {
            continue;
        }
        for (int k = 0; k < cost.copies; ++k) GiveCardToPool(POOL_GAIN_BUY_ANY, card | CARD_POOL_OUTSIDE_DECK);
        // A town's offer is used when a card of it is bought, here where every trade of it is made: opening its
        // browser and leaving with nothing keeps it.
        if (town >= 0 && town < WORLD_TOWN_SLOTS) g_town_slots[town].offer_stamp = g_quest_restock_timer;
        RecountDeckCardTotals();
        DestroyCachedCardArt();
    }
    DestroyCachedCardArt();
    g_town_dialog_callback = saved_frame;
    g_card_browser_hint = saved_hint;
    return 0;
}
