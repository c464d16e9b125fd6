// The data manifest: every file the program opens, as the generator writes it, read back through the program's
// own readers - pictures at their size, sprite files with at least their entry count (every record sound),
// font collections with their fonts, palettes without a skipped line. One row a file; a subsystem that adds a
// reader adds its rows here, with the generator family that writes the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include <SDL3_image/SDL_image.h>

#include "adventure/world_records.h"
#include "art/gfx_palette.h"
#include "art/palette.h"
#include "art/pcxw.h"
#include "art/rpbits.h"
#include "art/sprite.h"
#include "art/text.h"
#include "win32/sdl.h"
#include "support/test_support.h"
#include "win32/winbase_compat.h"

namespace {

// Picks the reader that the test's switch runs on a row and so decides which of the row's numbers
// count: pictures, PCX files and PNGs compare width and height, sprite files and font collections
// use entries, and text, sound and palette rows use no numbers at all. A new kind needs its own
// case in that switch; without one its files would be checked for existence only.
enum class Kind { Picture, Pcx, Sprites, Fonts, TextPalette, Text, Sound, Png, Movie };

// One file and what its reader has to report. Rows are filled by position, so a new field belongs
// at the end, with a default, or the existing rows shift their numbers into the wrong fields. The
// two strings are borrowed pointers: they must be literals or strings that live as long as the
// table.
struct Row {
    const char* file;     // relative to the data folder, as the program names it (any letter case on disk)
    // The set of these names decides what gets generated, so a file is present only if the family
    // given here really writes it. The name is printed when the file is missing.
    const char* family;   // the generator family that writes it
    Kind kind;
    // Picture, Pcx and Png rows compare both numbers exactly, and 0 does not switch the comparison
    // off for them. For sprite files and movies a width of 0 skips width and height together.
    int width = 0;        // pictures: the size; sprite files: the first sprite's size (0: not checked)
    int height = 0;
    // For a font collection this is also the last slot looked at: 7 means that slots 1 to 7 must
    // hold glyphs.
    int entries = 0;      // sprite files and font collections: at least this many
    // Setting this equal to entries asks for an exact count, as 16, 16 does for landtile.spr,
    // while 56, 84 accepts anything from 56 to 84.
    int most = 0;         // sprite files: at most this many (0: no bound)
    // Works both ways: a marked entry must have no rows and an unmarked one must have some. 1u <<
    // 2 is 4, which marks entry 2, the third sprite. Only entries 0 to 31 can be marked; later
    // ones are always expected to draw.
    unsigned clear = 0;   // sprite files: the entries (bit i: entry i) that are clear by design and draw nothing
};

// clang-format off
const std::vector<Row>& manifest()
{
    // The lambda runs once, on the first call, and later calls return the same vector. Both the
    // suite's set-up and the test walk it, so the families that are generated and the files that
    // are checked come from one list.
    static const std::vector<Row> rows = [] {
        std::vector<Row> r = {
            // Fonts and palette.
            {"fonts.cv", "page_fonts", Kind::Fonts, 0, 0, 7},
            {"todpal.tr", "adventure_screens", Kind::TextPalette},
            // The opening, difficulty and colour menus.
            {"menubak.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"menu2.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"menu2-norm.pic", "adventure_screens", Kind::Picture, 164, 413},
            {"menu2-hi.pic", "adventure_screens", Kind::Picture, 164, 413},
            {"menu3.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"menu3-but1.pic", "adventure_screens", Kind::Picture, 70, 375},
            {"menu3but.pic", "adventure_screens", Kind::Picture, 70, 375},
            {"begin.spr", "adventure_sprites", Kind::Sprites, 0, 0, 18},
            // The adventure's text files, read at start-up; their tables and blocks are read back by the
            // adventure's own tests.
            {"advButtons.txt", "adventure_texts", Kind::Text},
            {"AdvBlocks.txt", "adventure_texts", Kind::Text},
            // The adventure's sounds: the walking and birdsong sounds preloaded at start-up, the sounds the
            // birdsong changes to, and the buttons' click.
            {"sound/kwalkl.wav", "sounds", Kind::Sound}, {"sound/kwalkr.wav", "sounds", Kind::Sound},
            {"sound/bwalkl.wav", "sounds", Kind::Sound}, {"sound/bwalkr.wav", "sounds", Kind::Sound},
            {"sound/gwalkl.wav", "sounds", Kind::Sound}, {"sound/gwalkr.wav", "sounds", Kind::Sound},
            {"sound/rwalkl.wav", "sounds", Kind::Sound}, {"sound/rwalkr.wav", "sounds", Kind::Sound},
            {"sound/wwalkl.wav", "sounds", Kind::Sound}, {"sound/wwalkr.wav", "sounds", Kind::Sound},
            {"sound/kbird1.wav", "sounds", Kind::Sound}, {"sound/bbird1.wav", "sounds", Kind::Sound},
            {"sound/gbird1.wav", "sounds", Kind::Sound}, {"sound/rbird1.wav", "sounds", Kind::Sound},
            {"sound/wbird1.wav", "sounds", Kind::Sound}, {"sound/kland1.wav", "sounds", Kind::Sound},
            {"sound/kland2.wav", "sounds", Kind::Sound}, {"sound/bland1.wav", "sounds", Kind::Sound},
            {"sound/bland2.wav", "sounds", Kind::Sound}, {"sound/gland1.wav", "sounds", Kind::Sound},
            {"sound/rland1.wav", "sounds", Kind::Sound}, {"sound/wland1.wav", "sounds", Kind::Sound},
            {"sound/button2.wav", "sounds", Kind::Sound},
            // Loading, saving, names and portraits.
            {"menopt.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"optbox.pic", "adventure_screens", Kind::Picture, 200, 150},
            {"namepick.pic", "adventure_screens", Kind::Picture, 360, 106},
            {"pedstls.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"prdblk.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"prdblu.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"prdgrn.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"prdrd.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"prdwt.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"prdfrma.pic", "adventure_screens", Kind::Picture, 150, 302},
            {"prdfrmb.pic", "adventure_screens", Kind::Picture, 190, 455},
            {"prdfrmc.pic", "adventure_screens", Kind::Picture, 190, 455},
            {"BuyButtons.spr", "adventure_sprites", Kind::Sprites, 0, 0, 5},
            {"buycards.pic", "adventure_screens", Kind::Picture, 512, 280},
            // The world screen, its frame, panels and sprites.
            {"advfac64.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"advinter1024.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"advinter800.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"endtop.pic", "adventure_screens", Kind::Picture, 149, 19},
            {"tips.pic", "adventure_screens", Kind::Picture, 20, 90},
            {"dbox.spr", "adventure_sprites", Kind::Sprites, 16, 16, 36},
            {"dbox2.spr", "adventure_sprites", Kind::Sprites, 16, 16, 36},
            {"iconb.spr", "adventure_sprites", Kind::Sprites, 0, 0, 16},
            {"icons.spr", "adventure_sprites", Kind::Sprites, 0, 0, 5},
            {"worlds.spr", "adventure_sprites", Kind::Sprites, 0, 0, 60},
            {"amsprite.spr", "adventure_sprites", Kind::Sprites, 0, 0, 5},
            {"ttsprite.spr", "adventure_sprites", Kind::Sprites, 0, 0, 75},
            {"tsprite2.spr", "adventure_sprites", Kind::Sprites, 0, 0, 30},
            {"gsprite.spr", "adventure_sprites", Kind::Sprites, 0, 0, 1},
            {"asprite.spr", "adventure_sprites", Kind::Sprites, 0, 0, 1},
            {"compnew.spr", "adventure_sprites", Kind::Sprites, 0, 0, 1},
            {"questnew.spr", "adventure_sprites", Kind::Sprites, 0, 0, 2, 0, 1u << 2},  // the news marker's cell is clear
            {"clocknew.spr", "adventure_sprites", Kind::Sprites, 0, 0, 8},
            {"daysnew.spr", "adventure_sprites", Kind::Sprites, 0, 0, 16},
            {"Sunmoon.spr", "adventure_sprites", Kind::Sprites, 0, 0, 32},
            {"spr1024/landtile.spr", "world_sprites", Kind::Sprites, 204, 102, 16, 16},
            {"spr1024/roads.spr", "world_sprites", Kind::Sprites, 204, 102, 12, 12},
            {"spr1024/cstline1.spr", "world_sprites", Kind::Sprites, 0, 0, 56, 84},
            {"spr1024/land.spr", "world_sprites", Kind::Sprites, 0, 0, 55, 55},
            {"spr1024/land2.spr", "world_sprites", Kind::Sprites, 0, 0, 55, 55},
            {"spr1024/sland.spr", "world_sprites", Kind::Sprites, 0, 0, 55, 55},
            {"spr1024/sland2.spr", "world_sprites", Kind::Sprites, 0, 0, 55, 55},
            {"spr1024/locatn01.spr", "world_sprites", Kind::Sprites, 0, 0, 24},
            {"spr1024/locatn02.spr", "world_sprites", Kind::Sprites, 0, 0, 14},
            {"spr1024/locatn03.spr", "world_sprites", Kind::Sprites, 0, 0, 24},
            {"spr1024/locatn04.spr", "world_sprites", Kind::Sprites, 0, 0, 12},
            {"spr1024/locatn05.spr", "world_sprites", Kind::Sprites, 0, 0, 13},
            {"spr1024/locatn06.spr", "world_sprites", Kind::Sprites, 0, 0, 1},
            {"spr1024/locatn07.spr", "world_sprites", Kind::Sprites, 0, 0, 12, 12},
            {"spr1024/castles1.spr", "world_sprites", Kind::Sprites, 0, 0, 12},
            {"spr1024/castles2.spr", "world_sprites", Kind::Sprites, 0, 0, 8, 8},
            {"spr1024/ego_m.spr", "world_sprites", Kind::Sprites, 0, 0, 40},
            {"spr1024/ego_f.spr", "world_sprites", Kind::Sprites, 0, 0, 40},
            {"spr1024/sego_f.spr", "world_sprites", Kind::Sprites, 0, 0, 40},
            // Statistics, journal, map, city information, clues.
            {"statbak.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"statbut1.pic", "adventure_screens", Kind::Picture, 250, 150},
            {"worlbak1.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"creatures640.pic", "creature_pictures", Kind::Picture, 640, 512},
            {"creatures800.pic", "creature_pictures", Kind::Picture, 800, 640},
            {"creatures1024.pic", "creature_pictures", Kind::Picture, 1024, 816},
            // The human's face in a duel that was handed no composed portrait: image and mask, as face.pic.
            {"faces/default.pic", "creature_pictures", Kind::Picture, 276, 170},
            {"mapback.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"mapbttns.pic", "adventure_screens", Kind::Picture, 270, 450},
            {"cityinfo.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"cinfopce.pic", "adventure_screens", Kind::Picture, 564, 46},
            {"infobar.pic", "adventure_screens", Kind::Picture, 224, 224},
            {"clueback.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"cluebutn.pic", "adventure_screens", Kind::Picture, 272, 37},
            {"dun_bar.pic", "adventure_screens", Kind::Picture, 280, 66},
            {"dung_bd.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"seedeck.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"smBuybttn.pic", "adventure_screens", Kind::Picture, 272, 37},
            // Visits, encounters, sieges, the board and the end of the game.
            {"village.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"city.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"newsback.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"wiseman3.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"0246.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"0364.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"0335.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"0737.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"0028.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"0333.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"0873.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"0281.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"0329.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"0569.pic", "adventure_screens", Kind::Picture, 512, 280},
            {"celeb.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"losedul2.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"winbak01.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"winbak02.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"vorselbk.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"endplak.pic", "adventure_screens", Kind::Picture, 296, 54},
            {"tradscrn.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"tradbut1.pic", "adventure_screens", Kind::Picture, 296, 29},
            {"CaveBkgd.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"wingame.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"5thwiz.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"uth-qlv.pic", "adventure_screens", Kind::Picture, 640, 480},
            {"dungbutt.spr", "adventure_sprites", Kind::Sprites, 197, 251, 4},
            {"dungeon1.spr", "dungeon_sprites", Kind::Sprites, 102, 102, 50, 60},
            {"dungeon2.spr", "dungeon_sprites", Kind::Sprites, 102, 102, 50, 60},
            {"dungeon3.spr", "dungeon_sprites", Kind::Sprites, 102, 102, 50, 60},
            {"dungeonb.spr", "dungeon_sprites", Kind::Sprites, 102, 102, 50, 60},
            {"dungeonu.spr", "dungeon_sprites", Kind::Sprites, 102, 102, 50, 60},
            {"dungeong.spr", "dungeon_sprites", Kind::Sprites, 102, 102, 50, 60},
            {"dungeonr.spr", "dungeon_sprites", Kind::Sprites, 102, 102, 50, 60},
            {"dungeonw.spr", "dungeon_sprites", Kind::Sprites, 102, 102, 50, 60},
            // Towns, lairs, castles and dungeons: their sounds.
            {"sound/button.wav", "sounds", Kind::Sound}, {"sound/reward.wav", "sounds", Kind::Sound},
            {"sound/corvisto.wav", "sounds", Kind::Sound}, {"sound/newsflash.wav", "sounds", Kind::Sound},
            {"sound/treasure.wav", "sounds", Kind::Sound}, {"sound/findcard.wav", "sounds", Kind::Sound},
            {"sound/dsummon.wav", "sounds", Kind::Sound}, {"sound/dngnduel.wav", "sounds", Kind::Sound},
            {"sound/dice.wav", "sounds", Kind::Sound}, {"sound/scroll.wav", "sounds", Kind::Sound},
            {"sound/dambloop.wav", "sounds", Kind::Sound}, {"sound/damb1.wav", "sounds", Kind::Sound},
            {"sound/damb2.wav", "sounds", Kind::Sound}, {"sound/damb3.wav", "sounds", Kind::Sound},
            {"sound/damb4.wav", "sounds", Kind::Sound}, {"sound/damb5.wav", "sounds", Kind::Sound},
            {"sound/bcastle.wav", "sounds", Kind::Sound}, {"sound/ucastle.wav", "sounds", Kind::Sound},
            {"sound/gcastle.wav", "sounds", Kind::Sound}, {"sound/rcastle.wav", "sounds", Kind::Sound},
            {"sound/wcastle.wav", "sounds", Kind::Sound}, {"sound/wingame.wav", "sounds", Kind::Sound},
            {"sound/winduel.wav", "sounds", Kind::Sound}, {"sound/loseduel.wav", "sounds", Kind::Sound},
            // The stats window: its pictures at their places' sizes, its animations and their sounds, its tune.
            {"statwin_sdl/WIZBG.PNG", "statwin_pictures", Kind::Png, 640, 480},
            {"statwin_sdl/WHT-SPRT.PNG", "statwin_pictures", Kind::Png, 104, 300},
            {"statwin_sdl/RED-SPRT.PNG", "statwin_pictures", Kind::Png, 136, 300},
            {"statwin_sdl/BLU-SPRT.PNG", "statwin_pictures", Kind::Png, 160, 300},
            {"statwin_sdl/GRN-SPRT.PNG", "statwin_pictures", Kind::Png, 104, 300},
            {"statwin_sdl/BLK-SPRT.PNG", "statwin_pictures", Kind::Png, 124, 300},
            {"statwin_sdl/S-WWIZY.PNG", "statwin_pictures", Kind::Png, 60, 252},
            {"statwin_sdl/S-RWIZY.PNG", "statwin_pictures", Kind::Png, 60, 260},
            {"statwin_sdl/S-BUWIZY.PNG", "statwin_pictures", Kind::Png, 80, 300},
            {"statwin_sdl/S-GWIZY.PNG", "statwin_pictures", Kind::Png, 60, 300},
            {"statwin_sdl/S-BKWIZY.PNG", "statwin_pictures", Kind::Png, 60, 324},
            {"statwin_sdl/S-WWIZR.PNG", "statwin_pictures", Kind::Png, 60, 252},
            {"statwin_sdl/S-RWIZR.PNG", "statwin_pictures", Kind::Png, 60, 260},
            {"statwin_sdl/S-BUWIZR.PNG", "statwin_pictures", Kind::Png, 80, 300},
            {"statwin_sdl/S-GWIZR.PNG", "statwin_pictures", Kind::Png, 60, 300},
            {"statwin_sdl/S-BKWIZR.PNG", "statwin_pictures", Kind::Png, 60, 324},
            {"statwin_sdl/W-MANA.PNG", "statwin_pictures", Kind::Png, 48, 48},
            {"statwin_sdl/R-MANA.PNG", "statwin_pictures", Kind::Png, 48, 48},
            {"statwin_sdl/U-MANA.PNG", "statwin_pictures", Kind::Png, 48, 48},
            {"statwin_sdl/G-MANA.PNG", "statwin_pictures", Kind::Png, 48, 48},
            {"statwin_sdl/B-MANA.PNG", "statwin_pictures", Kind::Png, 48, 48},
            {"statwin_sdl/1SKULLS.PNG", "statwin_pictures", Kind::Png, 640, 240},
            {"statwin_sdl/2SKULLS.PNG", "statwin_pictures", Kind::Png, 640, 240},
            {"statwin_sdl/3SKULLS.PNG", "statwin_pictures", Kind::Png, 640, 240},
            {"statwin_sdl/4SKULLS.PNG", "statwin_pictures", Kind::Png, 640, 240},
            {"statwin_sdl/5SKULLS.PNG", "statwin_pictures", Kind::Png, 640, 240},
            {"statwin_sdl/8SKULLS.PNG", "statwin_pictures", Kind::Png, 640, 240},
            {"statwin_sdl/12SKULLS.PNG", "statwin_pictures", Kind::Png, 640, 240},
            {"statwin_sdl/ROOM-WHT.PNG", "statwin_pictures", Kind::Png, 640, 480},
            {"statwin_sdl/ROOM-RED.PNG", "statwin_pictures", Kind::Png, 640, 480},
            {"statwin_sdl/ROOM-BLU.PNG", "statwin_pictures", Kind::Png, 640, 480},
            {"statwin_sdl/ROOM-GRN.PNG", "statwin_pictures", Kind::Png, 640, 480},
            {"statwin_sdl/ROOM-BLK.PNG", "statwin_pictures", Kind::Png, 640, 480},
            {"statwin_sdl/bubbles.webp", "movies", Kind::Movie}, {"statwin_sdl/bubbles.wav", "movies", Kind::Sound},
            {"statwin_sdl/fire.webp", "movies", Kind::Movie}, {"statwin_sdl/fire.wav", "movies", Kind::Sound},
            {"statwin_sdl/water.webp", "movies", Kind::Movie}, {"statwin_sdl/water.wav", "movies", Kind::Sound},
            {"statwin_sdl/vine.webp", "movies", Kind::Movie}, {"statwin_sdl/vine.wav", "movies", Kind::Sound},
            {"statwin_sdl/smoke.webp", "movies", Kind::Movie}, {"statwin_sdl/smoke.wav", "movies", Kind::Sound},
            {"statwin_sdl/qzvend.webp", "movies", Kind::Movie, 560, 420}, {"statwin_sdl/qzvend.wav", "movies", Kind::Sound},
            {"statwin_sdl/statscrn.wav", "sounds", Kind::Sound},
            // The duel's combat and stack windows: backgrounds, sword and shield, the scroll bars' tracks and
            // animated thumbs, the bars they minimise to, and the combat step bar in four quarters.
            {"DuelArt/WINBK_Attack.pic", "duel_combat_pictures", Kind::Picture, 128, 128},
            {"DuelArt/WINBK_AttackSword.pic", "duel_combat_pictures", Kind::Picture, 60, 128},
            {"DuelArt/WINBK_AttackShield.pic", "duel_combat_pictures", Kind::Picture, 60, 128},
            {"DuelArt/WINBK_AttackBones.pic", "duel_combat_pictures", Kind::Picture, 64, 80},
            {"DuelArt/WINBK_AttackRats.pic", "duel_combat_pictures", Kind::Picture, 96, 240},
            {"DuelArt/WINBK_AttackMin.pic", "duel_combat_pictures", Kind::Picture, 40, 80},
            {"DuelArt/WINBK_SpellChain.pic", "duel_combat_pictures", Kind::Picture, 128, 128},
            {"DuelArt/WINBK_SpellMushrooms.pic", "duel_combat_pictures", Kind::Picture, 128, 40},
            {"DuelArt/WINBK_SpellSnails.pic", "duel_combat_pictures", Kind::Picture, 96, 120},
            {"DuelArt/WINBK_SpellMin.pic", "duel_combat_pictures", Kind::Picture, 40, 80},
            {"DuelArt/WINBK_PhaseCombat.pic", "duel_combat_pictures", Kind::Picture, 240, 760},
            // The duel's small dialogs: the options, the number entry, the mana burn notice, the colour choice
            // with its halo and mana symbols (image left, mask right), the word change and the damage split.
            {"DuelArt/WINBK_Options.pic", "duel_dialogs", Kind::Picture, 450, 553},
            {"DuelArt/WINBK_QuestN.pic", "duel_dialogs", Kind::Picture, 465, 275},
            {"DuelArt/WINBK_ManaBurn.pic", "duel_dialogs", Kind::Picture, 310, 144},
            {"DuelArt/WINBK_QuestMana.pic", "duel_dialogs", Kind::Picture, 482, 489},
            {"DuelArt/WINBK_QuestManaSelection.pic", "duel_dialogs", Kind::Picture, 96, 96},
            {"DuelArt/QUESTMANA_Gray.pic", "duel_dialogs", Kind::Picture, 100, 52},
            {"DuelArt/QUESTMANA_Black.pic", "duel_dialogs", Kind::Picture, 100, 52},
            {"DuelArt/QUESTMANA_Blue.pic", "duel_dialogs", Kind::Picture, 100, 52},
            {"DuelArt/QUESTMANA_Green.pic", "duel_dialogs", Kind::Picture, 100, 52},
            {"DuelArt/QUESTMANA_Red.pic", "duel_dialogs", Kind::Picture, 100, 52},
            {"DuelArt/QUESTMANA_White.pic", "duel_dialogs", Kind::Picture, 100, 52},
            {"DuelArt/WINBK_ChangeText.pic", "duel_dialogs", Kind::Picture, 660, 384},
            {"DuelArt/WINBK_Card159.pic", "duel_dialogs", Kind::Picture, 707, 517},
            // The portrait editor.
            {"FaceData.txt", "face_sets", Kind::Text},
            {"FaceArt/facebut1.pcx", "face_sets", Kind::Pcx, 560, 480},
            {"FaceArt/Facfrsh2New.pcx", "face_sets", Kind::Pcx, 138, 172},
            {"FaceArt/Facebk0New.pcx", "face_sets", Kind::Pcx, 640, 480},
            {"FaceArt/wander.pcx", "face_sets", Kind::Pcx, 556, 344},
            {"FaceArt/wayfar.pcx", "face_sets", Kind::Pcx, 556, 344},
            {"FaceArt/elder.pcx", "face_sets", Kind::Pcx, 556, 344},
            {"FaceArt/seer.pcx", "face_sets", Kind::Pcx, 556, 344},
            // The duel's zone windows: the prompt's tile, the phase bar's two halves, the mana pool, the ante
            // view, the card_431 picture, and the life, graveyard and face backdrops of each colour.
            {"DuelArt/WINBK_TellUser.pic", "duel_windows", Kind::Picture, 96, 48},
            {"DuelArt/WINBK_Phase.pic", "duel_windows", Kind::Picture, 128, 768},
            {"DuelArt/WINBK_ManaPool.pic", "duel_windows", Kind::Picture, 128, 192},
            {"DuelArt/WINBK_Ante.pic", "duel_windows", Kind::Picture, 400, 260},
            {"DuelArt/WINBK_AnteLabel.pic", "duel_windows", Kind::Picture, 200, 32},
            {"DuelArt/LIFE_card431.pic", "duel_windows", Kind::Picture, 128, 96},
            {"DuelArt/FACE_MULTI.pic", "duel_windows", Kind::Picture, 256, 192},
            {"DuelArt/WINBK_EndDuel.pic", "duel_windows", Kind::Picture, 400, 260},
            // The opening dialogs' parchments and button plates, and the big-card question's velvet.
            {"DuelArt/WINBK_StartDuel.pic", "duel_dialog_pictures", Kind::Picture, 395, 245},
            {"DuelArt/WINBK_StartDuel2.pic", "duel_dialog_pictures", Kind::Picture, 146, 178},
            {"DuelArt/WINBK_StartDuelButtonNormal.pic", "duel_dialog_pictures", Kind::Picture, 146, 40},
            {"DuelArt/WINBK_StartDuelButtonDepressed.pic", "duel_dialog_pictures", Kind::Picture, 146, 40},
            {"DuelArt/WINBK_StartDuelButtonDisabled.pic", "duel_dialog_pictures", Kind::Picture, 146, 40},
            {"DuelArt/WINBK_BigCard.pic", "duel_dialog_pictures", Kind::Picture, 275, 200},
        };
        // The creatures' world sprites (body and shadow sets of 8 headings x 5 steps) and portraits.
        static const char* const kCreatureSets[] = {
            "BK_FWZ", "SFWZ", "BK_KHT", "SB_KHT", "BK_MWZ", "SMWZ", "BK_LRD", "SB_LRD", "BK_WG", "SBK_WG", "BK_AMG",
            "SB_AMG", "W_MWZ", "SW_MWZ", "W_FWZ", "W_KHT", "SKHT", "W_LRD", "SW_LRD", "W_WG", "SW_WG", "W_AMG", "SW_AMG",
            "BU_FWZ", "BU_LRD", "SU_LRD", "BU_MWZ", "BU_WRM", "SWRM", "B_SFR", "SB_SFT", "BU_AMG", "SU_AMG", "G_MWZ",
            "G_KHT", "G_FWZ", "G_WRM", "G_LRD", "SG_LRD", "G_AMG", "SG_AMG", "R_FWZ", "SR_FWZ", "R_MWZ", "TROLL", "STRL",
            "R_LRD", "SR_LRD", "R_WRM", "SR_WRM", "R_AMG", "SR_AMG", "M_TSK", "SM_TSK", "M_TRL", "SM_TRL", "M_APE",
            "SM_APE", "M_CEN2", "SM_CEN", "M_WG", "SM_WG", "M_FNG", "SM_FNG", "M_CEN", "SM_CEN2", "M_LRD", "SM_LRD",
            "M_KHT", "M_FWZ", "BK_DJN", "SDJN", "G_DJN", "R_DJN", "BU_DJN", "DG_BRU", "S_DG", "DG_UWB", "DG_GWR",
            "DG_RBG", "DG_WUG",
        };
        // Static because the rows keep c_str() pointers into these strings after the lambda has
        // returned. All names are also collected before the first row takes a pointer: a growing
        // vector moves its strings, and a short string holds its characters inside the object, so
        // an earlier pointer would be left dangling.
        static std::vector<std::string> names;
        for (const char* set : kCreatureSets) names.push_back(std::string("spr1024/") + set + ".spr");
        // The type is padded to three digits, so the loop gives faces/001.pic up to faces/057.pic,
        // 57 files.
        for (int type = 1; type <= 57; ++type) {
            char name[32];
            std::snprintf(name, sizeof name, "faces/%03d.pic", type);
            names.push_back(name);
        }
        // Five names for each colour, 25 in all. BLACK gives LIFE_BLACKpict.pic,
        // LIFE_BLACKpatt.pic, LIFE_BLACKmana.pic, GRAVE_BLACK.pic and FACE_BLACK.pic, all under
        // DuelArt.
        for (const char* colour : {"BLACK", "BLUE", "GREEN", "RED", "WHITE"}) {
            // The copy into a std::string is what lets the + signs below join text; two plain char
            // pointers cannot be added.
            const std::string word = colour;
            for (const char* type : {"pict", "patt", "mana"}) names.push_back("DuelArt/LIFE_" + word + type + ".pic");
            names.push_back("DuelArt/GRAVE_" + word + ".pic");
            names.push_back("DuelArt/FACE_" + word + ".pic");
        }
        // Every sound the duel plays by number.
        for (const char* sound : {"artifact", "buried", "draw", "enchant", "endphase", "endturn", "instant", "interupt",
                                  "GREY", "BLACK", "BLUE", "GREEN", "RED", "WHITE", "lifeloss", "sacrfice", "sorcery",
                                  "summon", "tap", "untap", "attack2", "block2", "damage", "destroy", "discard", "kill",
                                  "regen", "BLACKRED", "GREENBLACK", "WHITERED", "WHITEGREEN", "BLACKWHITE", "GREENRED",
                                  "GREENBLUE", "WHITEBLUE", "BLUEBLACK", "REDBLUE", "counter", "fastfx", "changec",
                                  "changet", "control", "manaburn", "shuffle", "shell_loseduel", "shell_winduel",
                                  "card_451", "card_443", "card_448", "card_453", "card_454", "card_449", "card_446",
                                  "card_444", "card_450", "card_452", "card_026", "card_447", "card_445", "toss",
                                  "shell_valdrenne", "shell_tooltime", "shell_helpme", "shell_hallofrecords",
                                  "shell_duelmenow", "exp1_openfoil", "exp1_openbox", "exp1_outofpack",
                                  "exp1_backinpack"})
            names.push_back(std::string("DuelSounds/") + sound + ".wav");
        // The creatures' decks, one per deck number of the creature table (their contents are read back by the
        // creature deck reader's own tests).
        static std::vector<std::string> decks;
        // Starts at 1, so entry 0 of the creature table gives no deck. The bound is the table's
        // own constant, so a creature type added there brings its deck file into the manifest
        // without a change here.
        for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
            char name[32];
            // The file name has a fixed 0 followed by the deck number padded to three digits:
            // number 7 gives decks/0007.dck and number 123 gives decks/0123.dck. The number comes
            // from the creature's record, not from the loop counter, so the two need not agree.
            std::snprintf(name, sizeof name, "decks/0%03d.dck", g_valdrenne_monster_definitions[type].deck_number);
            decks.push_back(name);
        }
        // Turns the collected names into rows. From here on the names vector must not change,
        // since each row points into it.
        for (const std::string& name : names) {
            // rfind with position 0 can match only at the start of the string, so this asks
            // whether the name begins with the folder. The branches below use the same test, and
            // the prefix alone decides the family, kind and size of a row.
            if (name.rfind("spr1024/", 0) == 0) {
                // The two 40s are the least and the most, so a creature set must hold exactly 40
                // sprites: 8 headings times 5 steps. The sizes stay 0 and are not compared.
                r.push_back({name.c_str(), "creature_sprites", Kind::Sprites, 0, 0, 40, 40});
            } else if (name.rfind("DuelSounds/", 0) == 0) {
                // Sound rows carry no numbers; the check asks only that the file decodes to some
                // data.
                r.push_back({name.c_str(), "sounds", Kind::Sound});
            } else if (name.rfind("DuelArt/LIFE_", 0) == 0) {
                r.push_back({name.c_str(), "duel_windows", Kind::Picture, 128, 96});
            } else if (name.rfind("DuelArt/GRAVE_", 0) == 0) {
                r.push_back({name.c_str(), "duel_windows", Kind::Picture, 64, 96});
            } else if (name.rfind("DuelArt/FACE_", 0) == 0) {
                r.push_back({name.c_str(), "duel_windows", Kind::Picture, 256, 192});
            } else {
                // What is left here are the numbered faces/ pictures. A name with a new prefix
                // added to the list above would also land here and be held to 276 by 170, so it
                // needs a branch of its own before this one.
                r.push_back({name.c_str(), "creature_pictures", Kind::Picture, 276, 170});
            }
        }
        // A deck goes in as plain text, so this table asks only that the file exists and is not
        // empty. The pointers are taken after the decks vector is complete, for the same reason as
        // with names.
        for (const std::string& name : decks) r.push_back({name.c_str(), "creature_decks", Kind::Text});
        // The duel board: each territory's backdrop by colour and type, and each hand's frame by colour.
        static std::vector<std::string> board;
        // Three territory backdrops and one hand frame for each of five colours, 20 files. The
        // vector is static and is filled completely before the loop below takes pointers into it.
        for (const char* colour : {"BLACK", "BLUE", "GREEN", "RED", "WHITE"}) {
            for (const char* type : {"pict", "patt", "mana"}) board.push_back(std::string("DuelArt/TERR_") + colour + type + ".pic");
            board.push_back(std::string("DuelArt/HAND_") + colour + ".pic");
        }
        for (const std::string& name : board) {
            // Only the hand frames contain HAND_, so everything else in this list is a territory
            // backdrop. The answer picks both numbers of the size: 139 by 40 for a hand, 364 by
            // 192 for a territory.
            const bool hand = name.find("HAND_") != std::string::npos;
            r.push_back({name.c_str(), "duel_board_art", Kind::Picture, hand ? 139 : 364, hand ? 40 : 192});
        }
        // Moving the rows out of the lambda does not disturb their pointers, because the strings
        // belong to the static vectors and not to the rows.
        return r;
    }();
    return rows;
}
// clang-format on

class Manifest : public ::testing::Test {
protected:
    // Run by the test framework once, before the first test of the suite, so the files are
    // generated a single time and shared by its tests. It only records how the generator did;
    // SetUp turns a bad result into a failure.
    static void SetUpTestSuite()
    {
        // Owned by the suite through the static pointer and released in TearDownTestSuite. It has
        // to exist before generate_data is given its path.
        folder_ = new vtest::TempDir();
        // The set drops the repeats, since many rows share a family, and keeps the names sorted,
        // so the request to the generator does not depend on the order of the rows.
        std::set<std::string> families;
        for (const Row& row : manifest()) families.insert(row.family);
        std::string only;
        // Builds a comma-separated list with no comma at the front: the separator is empty while
        // the list is still empty. It begins adventure_screens,adventure_sprites,adventure_texts.
        for (const std::string& f : families) only += (only.empty() ? "" : ",") + f;
        // Limits the run to the families that the manifest names. The true or false answer becomes
        // 0 or 1, so that 0 means success, as SetUp expects.
        status_ = vtest::generate_data(folder_->path(), only, 7) ? 0 : 1;
    }
    // Counterpart of SetUpTestSuite, run after the last test of the suite. Clearing the pointer
    // keeps the static member from referring to a deleted object.
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    // A fatal failure in SetUp makes the framework skip the test body. A failed generation is thus
    // reported once as such, and not as a missing file. The starting value of -1 fails here too.
    void SetUp() override { ASSERT_EQ(status_, 0) << "valdrenne_datagen failed"; }

    // Turns a name from the table into its place in the generated folder. It uses folder_ without
    // a check, so it may be called only between the suite's set-up and tear-down.
    static std::string path(const char* file) { return folder_->file(file); }

    // Static, like the status below, because the framework builds a new fixture object for each
    // test while the generated data has to outlast them all.
    static vtest::TempDir* folder_;
    // -1 until the generator has been run, then 0 for success or 1 for failure.
    static int status_;
};

vtest::TempDir* Manifest::folder_ = nullptr;
int Manifest::status_ = -1;

// Decodes one picture from memory and compares what the decoder reports with the row. The fatal
// check leaves only this function, so a picture that cannot be decoded is reported and the test
// goes on to the next row; the other checks are not fatal, and one run shows everything wrong with
// a file.
void check_picture(const Row& row, const std::string& path)
{
    const std::string bytes = vtest::read_file(path);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    // Cleared first, so that a tag the decoder did not fill in stays 0 and fails the palette check
    // below.
    PaletteChunk palette{};
    // Fatal, because everything after it looks at what the decoder hands back. RpBits_EndsWhole
    // takes no picture as an argument, so it has to be asked before another picture is decoded.
    ASSERT_EQ(DecodeRpBitsPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pixels, &w, &h, &palette,
                                  size_t{1} << 24),
              1)
        << row.file;
    // The picture loaders refuse a picture that does not end with its last pixel as its writer ends it.
    EXPECT_EQ(RpBits_EndsWhole(), 1) << row.file << " reads whole";
    // The size comes from the decoded file and must match exactly. For pictures that hold an image
    // and its mask side by side, the row gives the width of both together.
    EXPECT_EQ(w, row.width) << row.file;
    EXPECT_EQ(h, row.height) << row.file;
    EXPECT_EQ(palette.tag[0], 'M') << row.file << " carries its palette";
    // A picture is drawn, not a blank: it holds more than a couple of colours.
    bool used[256] = {};
    // Counts the different pixel values, which are palette indices: two indices that happen to
    // share one colour count as two. A pixel is one byte, so it always fits the 256 flags.
    size_t colours = 0;
    for (const uint8_t pixel : pixels) {
        // Adds 1 only when the value is new, so it has to come before the line that marks the
        // value as used. Pixels 5, 5, 9 add 1, 0 and 1, which makes 2.
        colours += !used[pixel];
        used[pixel] = true;
    }
    // Three different values are the least that passes, so a picture with a single fill and one
    // other colour still fails.
    EXPECT_GE(colours, 3u) << row.file;
}

// Loads one PCX file through the program's loader, which returns the pixels and leaves the size in
// globals. The globals have to be read before any other PCX is loaded.
void check_pcx(const Row& row, const std::string& path)
{
    // Room for 256 colours of three bytes each, which the loader needs as a place to write to; the
    // colours themselves are not compared.
    uint8_t colours[768];
    uint8_t* image = PcxLoad8bppImage(path.c_str(), nullptr, colours);
    // Stops here on a failed load, since the size globals would then say nothing about this file
    // and there would be no image to free.
    ASSERT_NE(image, nullptr) << row.file;
    EXPECT_EQ(global_pcxw_image_width, row.width) << row.file;
    EXPECT_EQ(global_pcxw_image_height, row.height) << row.file;
    // The image belongs to the caller. The size checks above are not fatal, so this line is
    // reached even when they fail.
    ValdrenneGlobalFree(image);
}

// Loads a sprite file through the program's reader, then checks the number of entries, the size of
// the first one and whether each entry draws. The checks go from count to contents because the
// later ones index the pointer table.
void check_sprites(const Row& row, const std::string& path)
{
    // Static, so the table takes no stack space and is reused by every call. Only its first count
    // pointers belong to the current file; those behind them may be left from an earlier one.
    static EncodedSprite* pointers[SPRITE_FILE_MAX_ENTRIES];
    uint8_t* buffer = nullptr;
    size_t size = 0;
    const int count = visagerie_sprite_blob_load_entries(path.c_str(), &buffer, &size, pointers, SPRITE_FILE_MAX_ENTRIES);
    // Has to be fatal: each sprite row asks for at least one entry, so once this holds pointers[0]
    // can be read below. A count that is too small ends the check of this file only.
    ASSERT_GE(count, row.entries) << row.file;
    // A most of 0 means that the row sets no upper bound, so without this test such a file would
    // fail with its first entry.
    if (row.most != 0) {
        EXPECT_LE(count, row.most) << row.file;
    }
    // The width decides for both numbers, and only the first sprite is measured; the others may
    // differ in size.
    if (row.width != 0) {
        EXPECT_EQ(pointers[0]->width, row.width) << row.file;
        EXPECT_EQ(pointers[0]->height, row.height) << row.file;
    }
    // Runs over the entries the file really holds, not over the row's minimum, so entries beyond
    // that minimum must be sound as well.
    for (int i = 0; i < count; ++i) {
        // The test for i < 32 must come first, because shifting a 32-bit value by 32 or more is
        // undefined. The shift binds before the &, so this reads bit i: with clear at 4, entry 2
        // gives 4 >> 2 = 1 and is clear, while entry 1 gives 2, whose lowest bit is 0.
        const bool clear = i < 32 && (row.clear >> i & 1u) != 0;
        // Compares two truths, so it fails in both directions: an ordinary entry without rows, and
        // a clear one that has some. The message says which of the two happened.
        EXPECT_EQ(pointers[i]->row_count > 0, !clear)
            << row.file << " entry " << i << (clear ? ": clear by design, yet it draws" : ": draws nothing");
    }
    // Last, because the entries were loaded together with this buffer and are not to be used once
    // it is released.
    FreeSpriteBlob(buffer);
}

// Takes the rows in table order and gives each file to the reader for its kind. A fatal check
// written directly in this body ends the whole test, so a missing file hides the rows after it; a
// fatal check inside one of the check functions ends only that function, and the loop goes on.
TEST_F(Manifest, EveryFileIsThereAndReadsBack)
{
    for (const Row& row : manifest()) {
        // Adds the file name to any failure raised during this pass of the loop. The font,
        // palette, text, PNG, movie and sound checks rely on it, since their own messages do not
        // name the file.
        SCOPED_TRACE(row.file);
        const std::string p = path(row.file);
        // Checked before any reader runs, so that a file the generator did not write is reported
        // with its family and not as a decoding error.
        ASSERT_TRUE(folder_->exists(row.file)) << row.file << " (family " << row.family << ")";
        switch (row.kind) {
        case Kind::Picture: check_picture(row, p); break;
        case Kind::Pcx: check_pcx(row, p); break;
        case Kind::Sprites: check_sprites(row, p); break;
        // The reader fills the global font slots, so the case has a fixed order: read, close the
        // file, look at the slots, then shut them down so that no fonts stay loaded for later
        // rows.
        case Kind::Fonts: {
            FILE* file = std::fopen(p.c_str(), "rb");
            ASSERT_NE(file, nullptr);
            EXPECT_GE(ReadFontCollection(file, nullptr), row.entries);
            std::fclose(file);
            // Slots are counted from 1, hence the <= in the loop: with 7 entries it looks at slots
            // 1 to 7.
            for (int slot = 1; slot <= row.entries; ++slot) EXPECT_NE(g_font_slots[slot].glyphs, nullptr) << slot;
            ShutdownFontSlots();
            break;
        }
        // The skipped-line count belongs to the latest palette read, so it is asked for straight
        // after ReadPalette. A palette that loads but had a line passed over still fails.
        case Kind::TextPalette:
            EXPECT_NE(ReadPalette(p.c_str(), nullptr), nullptr);
            EXPECT_EQ(Palette_LastSkippedLineCount(), 0);
            DestroyPaletteOctree();
            break;
        // Asks only that there is some content; what the text says is not looked at here.
        case Kind::Text: EXPECT_FALSE(vtest::read_file(p).empty()); break;
        // Read through SDL_image and not through the program's own picture decoder. The surface
        // belongs to the caller, and the size checks are not fatal, so it is destroyed even when
        // the size is wrong.
        case Kind::Png: {
            SDL_Surface* picture = IMG_Load(p.c_str());
            ASSERT_NE(picture, nullptr) << SDL_GetError();
            EXPECT_EQ(picture->w, row.width);
            EXPECT_EQ(picture->h, row.height);
            SDL_DestroySurface(picture);
            break;
        }
        case Kind::Movie: {
            IMG_Animation* movie = IMG_LoadAnimation(p.c_str());
            ASSERT_NE(movie, nullptr) << SDL_GetError();
            // A file with a single frame would load without an error but would be a still picture,
            // so at least two frames are required.
            EXPECT_GT(movie->count, 1) << "frames";
            // Most movie rows leave the size at 0 and skip this; qzvend.webp gives 560 by 420 and
            // is compared.
            if (row.width != 0) {
                EXPECT_EQ(movie->w, row.width);
                EXPECT_EQ(movie->h, row.height);
            }
            // Releases the frames along with the animation, so none of its surfaces may be used
            // afterwards.
            IMG_FreeAnimation(movie);
            break;
        }
        // Decodes the whole file through the program's WAV reader, which proves more than a look
        // at the header would.
        case Kind::Sound: {
            SDL_IOStream* io = SDL_IOFromFile(p.c_str(), "rb");
            ASSERT_NE(io, nullptr);
            SDL_AudioSpec spec{};
            // Starts as null and the length as 0, so both have a defined value whatever the
            // decoder does. SDL_free accepts null, and the two checks are not fatal, so the
            // release below is always reached.
            Uint8* data = nullptr;
            uint32_t length = 0;
            EXPECT_EQ(decode_wav_stream(io, &spec, &data, &length), 0);
            // A well-formed file without any samples would decode successfully, so the length is
            // checked separately.
            EXPECT_GT(length, 0u);
            SDL_free(data);
            break;
        }
        }
    }
}

}  // namespace
