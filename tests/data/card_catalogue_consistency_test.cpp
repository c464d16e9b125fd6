// The card catalogue against every rule the rest of the program relies on: behaviour functions sit on the
// rows they were written for, and on rows of their kind; the card ids that code names exist with the type
// the code expects; sets, releases, treasure marks, set bits and value bonuses are what the adventure and the
// deck builder read; creature kinds, type codes and type names agree; marked words are words the duel can
// rewrite; each colour has the commons, uncommons and rares the adventure deals from; texts fit their fields
// and name lands by this world's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/card_catalogue.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "land_words_check.h"
#include "support/test_support.h"

namespace {

const CardCatalogue& cat()
{
    return builtin_card_catalogue();
}

const CardData& row(int iid)
{
    return cat().rows[static_cast<size_t>(iid)].data;
}

const std::string& fn(int iid)
{
    return cat().rows[static_cast<size_t>(iid)].function_name;
}

// The first row holding a card id, as the program's id lookup finds it; -1 for none.
int row_of(int card_id)
{
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid)
        if (row(iid).card_id == card_id) return iid;
    return -1;
}

const CatalogueRecord* record_of(int card_id)
{
    if (card_id < 0 || card_id >= static_cast<int>(cat().records.size())) return nullptr;
    const CatalogueRecord& r = cat().records[static_cast<size_t>(card_id)];
    return r.defined ? &r : nullptr;
}

std::string describe(int iid)
{
    return "row " + std::to_string(iid) + " (card id " + std::to_string(row(iid).card_id) + ", " +
           row(iid).short_name + ", " + fn(iid) + ")";
}

std::vector<int> numbers(const char* text)
{
    std::vector<int> out;
    std::istringstream in(text);
    int n;
    while (in >> n) out.push_back(n);
    return out;
}

// Rows past this one are never sold, dealt or drawn: tokens, the land's creature form, spare, data and
// effect rows. The adventure's pickers draw below it.
constexpr int kFirstUndealtRow = CARD_FIXED_ROWS - 57;  // 649

constexpr uint8_t kSpellTypes = CARD_TYPE_SORCERY | CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT;
constexpr uint8_t kPermanentTypes = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT;

bool is_card_row(int iid)
{
    return iid < CARD_FIXED_ROWS && row(iid).type != 0 && (row(iid).type & CARD_TYPE_EFFECT) == 0;
}

// ---- behaviour functions and their rows --------------------------------------------------------------

// Functions that serve several rows. Every other card_NNN serves row NNN alone.
const std::map<std::string, std::set<int>> kSharedFunctions = {
    {"card_019", {19, 64, 407, 459}},
    {"card_043", {43, 46}},
    {"card_045", {45, 81, 84, 94, 95, 575}},
    {"card_053", {53, 267}},
    {"card_157", {157, 166, 320}},
    {"card_226", {226, 231, 234, 236, 237}},
    {"card_265", {265, 568}},
    {"card_272", {272, 276}},
    {"card_329", {329, 330, 573}},
    {"card_349", {349, 350}},
    {"card_439", {439, 698}},  // the effect row of its mirror carries the creature's own function
    {"card_539", {539, 571, 572}},
    {"card_549", {549, 550, 551}},
    // The creature form of the land on row 649 runs the land's function, so that it can turn back.
    {"card_649", {649, 650}},
};

// The engine's own effect rows and the rows of no card type.
const std::map<std::string, std::set<int>> kEngineFunctions = {
    {"card_damage", {661}},     {"card_power_up", {662}},      {"card_unblockable", {663}},
    {"card_add_ability", {664}}, {"card_stoning", {667}},      {"card_take_ability", {668}},
    {"card_no_attack", {669}},  {"card_draw_card", {670}},     {"card_generic", {676}},
    {"card_graveyard", {679}},  {"card_activation", {680}},    {"card_damage_legacy", {686}},
    {"card_control_FX", {700}}, {"card_data_card", {660}},
};

// The kind of row each behaviour is written for, by function number.
struct BehaviourKind {
    const char* what;
    const char* functions;  // three-digit numbers of card_NNN
    bool (*fits)(uint8_t type);
};

const BehaviourKind kBehaviourKinds[] = {
    {"creature",
     "018 019 020 021 024 025 026 027 030 032 034 035 038 039 041 042 043 044 045 048 049 051 053 054 "
     "056 057 059 061 062 065 066 067 071 073 076 078 082 085 086 087 088 090 091 092 093 096 097 184 "
     "197 199 200 256 261 265 270 271 272 273 274 275 277 279 280 282 283 286 287 288 289 290 291 292 "
     "293 296 297 298 299 300 301 302 303 317 319 327 329 343 344 345 352 353 356 360 365 366 367 368 "
     "371 372 373 374 376 382 384 385 386 390 392 394 401 402 414 420 423 433 435 436 439 440 441 444 "
     "445 448 449 451 462 463 466 472 474 481 482 484 485 486 489 490 492 493 495 499 506 508 511 515 "
     "518 519 520 523 525 528 530 532 535 537 538 542 544 549 552 567 578 580 581 583 584 589 590 594 "
     "596 598 600 601 604 605 606 608 609 611 612 616 617 618 619 621 622 623 625 629 631 632 637 638 "
     "639 641 642 645 646 647 648 654", [](uint8_t t) { return (t & CARD_TYPE_CREATURE) != 0; }},
    {"artifact",
     "169 170 171 172 173 174 175 176 177 178 179 180 181 182 183 185 186 187 188 189 190 191 192 193 "
     "194 195 196 201 238 239 240 241 242 243 244 245 246 247 248 252 253 254 255 264 285 304 312 313 "
     "334 335 336 339 340 378 379 380 381 383 387 388 389 391 393 395 396 397 398 399 400 403 404 406 "
     "409 411 426 428 429 430 446 456 476 477 478 479 480 504 541 543 582 591 602 607 620 626 630 634 "
     "636 656", [](uint8_t t) { return (t & CARD_TYPE_ARTIFACT) != 0; }},
    {"enchantment",
     "098 099 100 101 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 118 119 120 121 "
     "122 123 124 125 126 127 128 129 130 131 132 133 134 135 136 137 138 139 140 141 142 143 145 146 "
     "147 148 227 249 250 260 268 294 295 305 306 311 314 318 321 322 323 326 328 354 355 359 362 363 "
     "364 377 413 415 416 424 425 431 434 437 438 442 450 454 464 465 470 475 483 488 496 497 498 510 "
     "512 513 514 516 517 522 529 531 533 534 540 545 547 574 603 613 614 627 635 644", [](uint8_t t) { return t == CARD_TYPE_ENCHANTMENT; }},
    {"instant, interrupt or sorcery",
     "144 149 150 151 152 153 154 155 156 157 158 159 160 161 162 163 164 165 167 168 204 205 206 207 "
     "208 209 210 211 212 213 214 215 216 217 218 219 220 221 222 223 224 225 226 228 229 230 232 233 "
     "235 251 259 263 284 307 308 315 316 324 325 332 333 337 338 357 358 361 369 370 375 408 410 412 "
     "417 418 419 421 422 427 443 447 452 458 487 491 494 500 501 502 503 505 507 509 521 524 526 527 "
     "536 539 546 570 576 577 579 585 586 587 588 592 593 595 597 599 610 615 624 628 633 640 643",
     [](uint8_t t) { return (t & kSpellTypes) != 0 && (t & ~kSpellTypes) == 0; }},
    {"land",
     "000 001 002 003 004 005 006 007 008 009 010 011 012 013 014 257 258 309 310 341 342 346 347 348 "
     "349 351 432 453 455 548 649", [](uint8_t t) { return t == CARD_TYPE_LAND; }},
    {"effect",
     "653 672 673 674 675 677 678 681 682 683 684 685 687 688 689 690 691 692 693 694 695 696 697 699 "
     "701 702 703 704 705", [](uint8_t t) { return t == CARD_TYPE_EFFECT; }},
};

TEST(CardCatalogueConsistency, EveryRowIsWrittenAndTheTextIsSound)
{
    std::string errors;
    for (const auto& e : cat().errors) errors += e + "\n";
    EXPECT_TRUE(cat().errors.empty()) << errors;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
        EXPECT_TRUE(cat().rows[static_cast<size_t>(iid)].defined) << iid;
        EXPECT_FALSE(cat().rows[static_cast<size_t>(iid)].placeholder) << "row " << iid << " is still a placeholder";
    }
}

TEST(CardCatalogueConsistency, BehaviourFunctionsSitOnTheRowsWrittenForThem)
{
    int dummy_creatures = 0, dummy_artifact_creatures = 0;
    std::set<int> dummy_effects;
    std::map<std::string, std::set<int>> rows_of;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) rows_of[fn(iid)].insert(iid);
    for (const auto& [function, rows] : rows_of) {
        SCOPED_TRACE(function);
        if (function == "card_dummy") {
            for (int iid : rows) {
                const CardData& d = row(iid);
                if (d.type == CARD_TYPE_CREATURE) ++dummy_creatures;
                else if (d.type == (CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE)) ++dummy_artifact_creatures;
                else if (d.type == CARD_TYPE_EFFECT) dummy_effects.insert(iid);
                else ADD_FAILURE() << describe(iid) << ": the plain behaviour on a row that is no creature";
                // A plain row's abilities are all ability bits: nothing to activate, prevent, pump or tap for mana.
                EXPECT_EQ(d.flags & 0x101Fu, 0u) << describe(iid);
            }
            continue;
        }
        auto shared = kSharedFunctions.find(function);
        auto engine = kEngineFunctions.find(function);
        if (shared != kSharedFunctions.end()) {
            EXPECT_EQ(rows, shared->second);
        } else if (engine != kEngineFunctions.end()) {
            EXPECT_EQ(rows, engine->second);
        } else {
            ASSERT_EQ(function.size(), 8u) << "not a behaviour of the card table";
            ASSERT_EQ(function.compare(0, 5, "card_"), 0);
            const int own = std::atoi(function.c_str() + 5);
            EXPECT_EQ(rows, std::set<int>{own}) << "card_NNN serves row NNN alone";
        }
    }
    EXPECT_EQ(dummy_creatures, 60);
    EXPECT_EQ(dummy_artifact_creatures, 9);
    EXPECT_EQ(dummy_effects, (std::set<int>{665, 666, 671}));
}

TEST(CardCatalogueConsistency, BehavioursSitOnRowsOfTheirKind)
{
    std::map<std::string, const BehaviourKind*> kind_of;
    for (const BehaviourKind& k : kBehaviourKinds)
        for (int n : numbers(k.functions)) {
            char name[16];
            std::snprintf(name, sizeof name, "card_%03d", n);
            EXPECT_EQ(kind_of.count(name), 0u) << name << " listed twice";
            kind_of[name] = &k;
        }
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
        // The effect row of the mirror runs a creature's function; the creature form of the land runs the land's.
        if (iid == 698 || iid == 650) continue;
        auto it = kind_of.find(fn(iid));
        if (it == kind_of.end()) {
            EXPECT_TRUE(fn(iid) == "card_dummy" || kEngineFunctions.count(fn(iid)) != 0) << describe(iid) << ": unknown behaviour";
            continue;
        }
        EXPECT_TRUE(it->second->fits(row(iid).type)) << describe(iid) << " is not a row for a " << it->second->what
                                                     << " behaviour (type 0x" << std::hex << int(row(iid).type) << ")";
    }
    EXPECT_EQ(row(698).type, CARD_TYPE_EFFECT);
    EXPECT_EQ(row(650).type, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
}

// ---- card ids that code names ------------------------------------------------------------------------

struct NamedId {
    int card_id;
    uint8_t type;          // the row's type must share a bit with it (0: any)
    const char* function;  // the row's function (nullptr: any)
    const char* why;
};

const NamedId kNamedIds[] = {
    {239, CARD_TYPE_LAND, "card_000", "basic land"},
    {126, CARD_TYPE_LAND, "card_001", "basic land"},
    {91, CARD_TYPE_LAND, "card_002", "basic land"},
    {164, CARD_TYPE_LAND, "card_003", "basic land"},
    {188, CARD_TYPE_LAND, "card_004", "basic land"},
    {263, CARD_TYPE_CREATURE, "card_067", "a copy creature asked before it is cast"},
    {39, CARD_TYPE_CREATURE, "card_054", "a copy creature asked before it is cast"},
    {140, CARD_TYPE_ARTIFACT, "card_430", "its controller skips the discard step"},
    {233, CARD_TYPE_ENCHANTMENT, "card_318", "the untap step checks it"},
    {645, CARD_TYPE_ENCHANTMENT, "card_514", "combat recognises the creature it enchants"},
    {264, CARD_TYPE_CREATURE, "card_020", "recognised by id"},
    {505, CARD_TYPE_CREATURE, "card_356", "recognised by id"},
    {407, CARD_TYPE_LAND, "card_258", "recognised by id"},
    {447, CARD_TYPE_ENCHANTMENT, "card_434", "recognised by id"},
    {171, CARD_TYPE_CREATURE, "card_303", "its graveyard watcher looks for it"},
    {238, CARD_TYPE_ARTIFACT, "card_196", "recognised by id"},
    {100, CARD_TYPE_ENCHANTMENT, "card_547", "recognised by id"},
    {44, CARD_TYPE_ENCHANTMENT, nullptr, "a control aura"},
    {234, CARD_TYPE_ENCHANTMENT, nullptr, "a control aura"},
    {419, CARD_TYPE_ARTIFACT, "card_630", "destroyed with the creature it gave an ability"},
    {415, CARD_TYPE_CREATURE, "card_290", "a creature that attacks each turn"},
    {512, CARD_TYPE_ARTIFACT, "card_184", "its graveyard effect shows this id"},
    {181, CARD_TYPE_CREATURE, "card_414", "its graveyard effect shows this id"},
    {50, CARD_TYPE_ENCHANTMENT, "card_109", "its graveyard effect shows this id"},
    {265, CARD_TYPE_SORCERY, "card_418", "its graveyard effect shows this id"},
    {391, CARD_TYPE_CREATURE, "card_440", "its graveyard effect shows this id"},
    {68, CARD_TYPE_SORCERY, "card_153", "its damage effect shows this id"},
    {805, CARD_TYPE_SORCERY, "card_628", "its damage effect shows this id"},
    {444, CARD_TYPE_CREATURE, "card_291", "its effect shows this id"},
    {519, CARD_TYPE_ARTIFACT, "card_394", "put into play by id"},
    {525, CARD_TYPE_ARTIFACT, "card_538", "put into play by id"},
    {285, CARD_TYPE_ENCHANTMENT, "card_113", "an aura on a land that adds green mana"},
    {541, CARD_TYPE_LAND, "card_349", "one of the three kinds"},
    {543, CARD_TYPE_LAND, "card_349", "one of the three kinds"},
    {544, CARD_TYPE_LAND, "card_351", "one of the three kinds"},
    {508, CARD_TYPE_LAND, "card_649", "the land form"},
    {910, CARD_TYPE_CREATURE, "card_649", "the creature form of the land"},
    {887, CARD_TYPE_CREATURE, "card_656", "token"},
    {891, CARD_TYPE_CREATURE, "card_654", "token"},
    {885, CARD_TYPE_CREATURE, "card_dummy", "token"},
    {890, CARD_TYPE_CREATURE, "card_dummy", "token"},
    {892, CARD_TYPE_CREATURE, "card_dummy", "token"},
    {900, CARD_TYPE_CREATURE, "card_dummy", "token"},
    {436, kPermanentTypes, nullptr, "a lair's ante duel starts with it in play"},
    {909, 0, "card_data_card", "the data row"},
    {916, CARD_TYPE_CREATURE, "card_dummy", "the spare rows"},
};

TEST(CardCatalogueConsistency, CardIdsTheProgramNamesExistWithTheirTypes)
{
    for (const NamedId& n : kNamedIds) {
        SCOPED_TRACE(std::to_string(n.card_id) + ": " + n.why);
        const int iid = row_of(n.card_id);
        ASSERT_GE(iid, 0) << "no row holds it";
        if (n.type != 0) {
            EXPECT_NE(row(iid).type & n.type, 0) << describe(iid);
        }
        if (n.function != nullptr) {
            EXPECT_EQ(fn(iid), n.function) << describe(iid);
        }
    }
    // The tokens are the rows the behaviours make by id; their printed sizes are what the behaviours promise.
    EXPECT_EQ(row(row_of(900)).colors, CARD_COLOR_BLACK);
    EXPECT_EQ(row(row_of(900)).abilities, 0x1u);  // fenwalk
    EXPECT_EQ(row(row_of(900)).power, 1);
    EXPECT_EQ(row(row_of(885)).power, 1);
    EXPECT_EQ(row(row_of(885)).toughness, 1);
    EXPECT_EQ(row(row_of(892)).colors, CARD_COLOR_RED);
    EXPECT_EQ(row(row_of(892)).abilities, 0x20u);  // flying
    EXPECT_EQ(row(row_of(892)).power, 4);
    EXPECT_EQ(row(row_of(892)).toughness, 4);
    for (int iid : {349, 350, 351}) EXPECT_EQ(row(iid).subtype, 8) << iid;
    // The pseudo-cards the duel screen draws by id have records.
    for (int id = 901; id <= 907; ++id) EXPECT_NE(record_of(id), nullptr) << id;
    for (int iid = 657; iid <= 659; ++iid) EXPECT_EQ(row(iid).card_id, 916);
    EXPECT_EQ(row(660).card_id, 909);
}

TEST(CardCatalogueConsistency, ManaSourcesTheCodeNamesMakeMana)
{
    // The deck builder counts these as sources of every colour, or of the colour given.
    const std::pair<int, uint8_t> deck_builder[] = {
        {15, 0x3E},  {17, 0x3E},  {403, 0x3E}, {441, 0x3E}, {165, CARD_COLOR_GREEN}, {166, CARD_COLOR_BLACK},
        {167, CARD_COLOR_WHITE}, {168, CARD_COLOR_RED}, {169, CARD_COLOR_BLUE},
    };
    for (const auto& [id, colours] : deck_builder) {
        SCOPED_TRACE(id);
        const int iid = row_of(id);
        ASSERT_GE(iid, 0);
        const CatalogueRecord* r = record_of(id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->mana_source, 10) << describe(iid);
        EXPECT_NE(row(iid).flags & CARD_FLAG_MANA_SOURCE, 0u) << describe(iid);
        if (colours != 0x3E) {
            EXPECT_EQ(row(iid).colors, colours) << describe(iid);
        }
    }
    // The engine sets the mana colours of these sources by id.
    for (int id : {15, 403, 300, 626, 308, 635, 313, 870, 318}) {
        const int iid = row_of(id);
        ASSERT_GE(iid, 0) << id;
        EXPECT_NE(row(iid).flags & CARD_FLAG_MANA_SOURCE, 0u) << describe(iid);
    }
    // The five lands the engine and the deck builder know by id, and the ten dual lands.
    for (int iid = 0; iid < 15; ++iid) {
        EXPECT_EQ(row(iid).type, CARD_TYPE_LAND) << iid;
        EXPECT_NE(row(iid).flags & CARD_FLAG_MANA_SOURCE, 0u) << iid;
        EXPECT_EQ(row(iid).subtype, iid < 5 ? CARD_SUBTYPE_BASIC_LAND : CARD_SUBTYPE_DUAL_LAND) << iid;
    }
    const int duals[] = {9, 12, 189, 212, 216, 241, 252, 254, 258, 266};
    for (int id : duals) {
        const int iid = row_of(id);
        EXPECT_TRUE(iid >= 5 && iid < 15) << id;
    }
}

TEST(CardCatalogueConsistency, DeckBuilderListsHoldFittingCards)
{
    // Cards played for ante are the ante cards; ids no row holds are allowed.
    const std::set<std::string> ante_behaviours = {"card_253", "card_419", "card_421", "card_536"};
    for (int id : {43, 56, 60, 431, 479, 763, 810}) {
        const int iid = row_of(id);
        if (iid >= 0) {
            EXPECT_EQ(ante_behaviours.count(fn(iid)), 1u) << describe(iid) << " is listed as an ante card";
        }
    }
    // The cards that cannot leave the library exist.
    for (int id : {885, 890, 891, 900, 910}) EXPECT_GE(row_of(id), kFirstUndealtRow) << id;
}

// The cards the adventure puts into play for the opponent (castle, dungeon and siege opening cards, the
// roaming creatures' opening cards, the final adversary's two cards) and the world magics' cards.
const int kOpeningCards[] = {
    // castles, by colour and difficulty
    246, 100, 208, 661, 52, 494, 935, 340, 288, 15, 262, 803, 123, 439, 192, 155, 128, 134, 28, 620,
    // dungeons, by colour and by the creature's rules
    8, 867, 939, 178, 51, 159, 287, 63, 114, 229, 5,
    // sieges, by colour
    835, 589, 117, 160, 859, 456, 222, 149, 94, 163, 304, 320, 13, 161, 463,
    // the final adversary
    17, 29,
    // the roaming creatures
    55, 286, 283, 525, 140, 147, 247, 145, 492, 503, 275, 240, 16, 433, 400, 810, 154, 871, 865, 866, 863,
};
const int kWorldMagicCards[] = {431, 114, 62, 24, 133, 25, 121, 285, 145, 26, 205, 28};

TEST(CardCatalogueConsistency, OpeningCardsArePermanentsAndWorldMagicsHaveCards)
{
    for (int id : kOpeningCards) {
        const int iid = row_of(id);
        if (iid < 0) continue;  // a table entry no card answers puts nothing into play
        EXPECT_NE(row(iid).type & kPermanentTypes, 0) << describe(iid) << " is put into play at the start of a duel";
        EXPECT_LT(iid, kFirstUndealtRow) << describe(iid);
    }
    EXPECT_GE(row_of(17), 0);
    EXPECT_GE(row_of(29), 0);
    for (int id : kWorldMagicCards) EXPECT_GE(row_of(id), 0) << id;
}

TEST(CardCatalogueConsistency, CardIdsAreSharedOnlyByThePseudoCards)
{
    std::map<int, std::vector<int>> rows_of_id;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) rows_of_id[row(iid).card_id].push_back(iid);
    for (const auto& [id, rows] : rows_of_id) {
        if (rows.size() < 2) continue;
        const bool spare = id == 916;
        const bool effect = id == 902 || id == 903;
        EXPECT_TRUE(spare || effect) << "card id " << id << " is held by rows " << rows.front() << " and " << rows[1];
        for (int iid : rows)
            if (effect) {
                EXPECT_EQ(row(iid).type, CARD_TYPE_EFFECT) << iid;
            }
    }
    for (int iid = 0; iid < kFirstUndealtRow; ++iid) {
        EXPECT_GE(row(iid).card_id, 0) << iid;
        EXPECT_LT(row(iid).card_id, 1000) << describe(iid);
    }
}

// ---- values the shared behaviour routines read ---------------------------------------------------------

// The first row whose behaviour is the named function.
int row_named(const char* function)
{
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid)
        if (fn(iid) == function) return iid;
    return -1;
}

TEST(CardCatalogueConsistency, RowsTheLordsCountsAndEffectRowsReadHoldTheirValues)
{
    // A lord changes the creatures of its kind (tidekin 1, zombie 2, goblin 3) and is of none itself.
    const std::pair<const char*, int> lords[] = {{"card_051", 1}, {"card_086", 2}, {"card_034", 3}};
    for (const auto& [lord, kind] : lords) {
        const int iid = row_named(lord);
        ASSERT_GE(iid, 0) << lord;
        EXPECT_EQ(row(iid).subtype, CARD_SUBTYPE_NONE) << describe(iid);
        int of_kind = 0;
        for (int other = 0; other < kFirstUndealtRow; ++other)
            of_kind += (row(other).type & CARD_TYPE_CREATURE) && row(other).subtype == kind;
        EXPECT_GT(of_kind, 0) << "no creature of the kind " << kind << " for " << describe(iid);
    }
    // The counting creatures' size is their count (with a printed base for one of them).
    for (const char* counting : {"card_091", "card_286", "card_038", "card_423", "card_486"}) {
        const int iid = row_named(counting);
        ASSERT_GE(iid, 0) << counting;
        EXPECT_NE(row(iid).power & CARD_VARIABLE_VALUE, 0) << describe(iid);
        EXPECT_NE(row(iid).toughness & CARD_VARIABLE_VALUE, 0) << describe(iid);
    }
    EXPECT_EQ(row(row_named("card_486")).power & ~CARD_VARIABLE_VALUE, 1);
    // Cards with an activated ability say so; the life-for-mana effect is a mana source; the forced-attack
    // effect is asked before attacks.
    for (const char* activated : {"card_423", "card_446"}) EXPECT_NE(row(row_named(activated)).flags & 0x1, 0u) << activated;
    EXPECT_NE(row(row_named("card_675")).flags & CARD_FLAG_MANA_SOURCE, 0u);
    EXPECT_NE(row(row_named("card_685")).flags & 0x1000000u, 0u);
    // The two control auras are known by their card ids.
    EXPECT_EQ(row(row_named("card_415")).card_id, 44);
    EXPECT_EQ(row(row_named("card_416")).card_id, 234);
    // Auras that enchant only creatures carry the record subtype code the engine and the effect rows test.
    for (const char* aura : {"card_101", "card_102", "card_129", "card_148", "card_464", "card_465", "card_415"}) {
        const CatalogueRecord* r = record_of(row(row_named(aura)).card_id);
        ASSERT_NE(r, nullptr) << aura;
        EXPECT_EQ(r->subtype_code, 44) << aura;
    }
    EXPECT_NE(record_of(row(row_named("card_416")).card_id)->subtype_code, 44);
}

// ---- the adventure's view of a row ---------------------------------------------------------------------

// The rarity the adventure reads (1 common, 2 uncommon, 3 rare, 4 special), as the card table caches it.
int adventure_rarity(int iid)
{
    const CardData& d = row(iid);
    if ((d.flags & 0x180) != 0 || d.set_bits == 0x40) return 4;
    const CatalogueRecord* r = record_of(d.card_id);
    if (r == nullptr) return 1;
    switch (r->rarity) {
    case 2: return 3;
    case 3: return 4;
    case 4: return 2;
    default: return 1;
    }
}

TEST(CardCatalogueConsistency, TreasureMarksSetBitsAndValueBonuses)
{
    int treasure = 0;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
        const CardData& d = row(iid);
        SCOPED_TRACE(describe(iid));
        if (d.flags & 0x100) {
            ++treasure;
            EXPECT_LT(iid, kFirstUndealtRow) << "the dungeons take treasure from the dealt rows only";
            EXPECT_GE(iid, 5) << "a basic land is no treasure";
        }
        // Rows marked 0x80 or 0x800 would vanish from the shops and the starter decks.
        EXPECT_EQ(d.flags & 0x880u, 0u);
        EXPECT_GE(d.value_adjustment, -2);
        EXPECT_LE(d.value_adjustment, 3);
        if (iid < kFirstUndealtRow) {
            EXPECT_NE(d.set_bits & 0xC1, 0) << "outside the card groups the adventure draws from";
            EXPECT_NE(d.set_bits, 0x40);
        }
    }
    EXPECT_EQ(treasure, 28);
}

// Names, type lines, rules texts and the texts of the duel's damage and change messages are what a player
// reads of a card: they name lands by this world's words. Flavour is prose and may say "forest".
TEST(CardCatalogueConsistency, PlayerTextsUseThisWorldsLandWords)
{
    auto check = [](const std::string& where, const std::string& text) {
        EXPECT_EQ(vtest::joined(vtest::foreign_land_words(text)), "") << where << ": " << text;
    };
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) check(describe(iid) + " short name", row(iid).short_name);
    int records = 0;
    for (int id = 0; id < static_cast<int>(cat().records.size()); ++id) {
        const CatalogueRecord* r = record_of(id);
        if (r == nullptr) continue;
        ++records;
        const std::string where = "card id " + std::to_string(id) + " (" + r->name + ")";
        check(where + " name", r->name);
        check(where + " menu name", r->menu_name);
        check(where + " type line", r->type_line);
        check(where + " rules", r->rules);
        check(where + " extra", r->extra);
        for (size_t i = 0; i < r->legacy.size(); ++i) check(where + " legacy text " + std::to_string(i), r->legacy[i]);
    }
    EXPECT_GT(records, 600);
}

TEST(CardCatalogueConsistency, SetsAndReleasesAgree)
{
    std::map<std::string, unsigned> release_of_set = {{"Vestrimon", 1u}, {"Vosk", 2u}, {"Quorane", 4u}, {"Promo", 1u}};
    std::set<int> seen;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
        const CardData& d = row(iid);
        if (!seen.insert(d.card_id).second) continue;
        const CatalogueRecord* r = record_of(d.card_id);
        ASSERT_NE(r, nullptr) << describe(iid);
        SCOPED_TRACE(describe(iid) + " set " + r->set_name);
        if (!is_card_row(iid) || r->set_name == "Token") {
            EXPECT_EQ(r->releases, 0u) << "tokens and pseudo-cards are in no release";
            continue;
        }
        if (iid < 5) {
            EXPECT_EQ(r->releases, 7u) << "basic lands are in every release";
            continue;
        }
        auto it = release_of_set.find(r->set_name);
        ASSERT_NE(it, release_of_set.end()) << "unknown set";
        EXPECT_EQ(r->releases, it->second);
        EXPECT_EQ(r->set_name == "Promo", (d.set_bits & 0x80) != 0);
        // The later batch fills rows 549 to 648.
        if (r->set_name == "Quorane") {
            EXPECT_TRUE(iid >= 549 && iid < kFirstUndealtRow);
        }
    }
}

// A colour's index 1-5 (black, blue, green, red, white) from the first colour bit, 0 for none.
int colour_index(uint8_t colours)
{
    for (int c = 1; c <= 5; ++c)
        if (colours & (1 << c)) return c;
    return 0;
}

TEST(CardCatalogueConsistency, EachColourHasTheCardsTheAdventureDealsFrom)
{
    struct Spread {
        int creatures[5] = {};    // by adventure rarity 1-4, index 0 unused
        int enchantments[5] = {};
        int rares = 0;            // creatures, enchantments and sorceries of rarity 3 or more, no treasure
    } spread[6];
    int artifacts = 0;
    for (int iid = 5; iid < kFirstUndealtRow; ++iid) {
        const CardData& d = row(iid);
        // The starter deck and the shops never deal these.
        if ((d.flags & 0x900) != 0 || (d.set_bits & 0xC1) == 0) continue;
        const int rarity = adventure_rarity(iid);
        Spread& s = spread[colour_index(d.colors)];
        if ((d.type & (CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_SORCERY)) && rarity >= 3) ++s.rares;
        if (d.type & CARD_TYPE_ARTIFACT && rarity <= 2) ++artifacts;
        // The starter deck's creatures have neither fenwalk nor islewalk.
        if ((d.type & CARD_TYPE_CREATURE) && (d.abilities & 0x3) == 0) ++s.creatures[rarity];
        if (d.type & CARD_TYPE_ENCHANTMENT) ++s.enchantments[rarity];
    }
    static const char* const names[6] = {"colourless", "black", "blue", "green", "red", "white"};
    for (int c = 1; c <= 5; ++c) {
        const Spread& s = spread[c];
        SCOPED_TRACE(names[c]);
        EXPECT_GE(s.creatures[1], 15) << "common creatures";
        EXPECT_GE(s.creatures[1] + s.creatures[2], 30) << "common and uncommon creatures";
        EXPECT_GE(s.enchantments[1], 5) << "common enchantments";
        EXPECT_GE(s.enchantments[1] + s.enchantments[2], 10) << "common and uncommon enchantments";
        EXPECT_GE(s.rares, 8) << "rare creatures, enchantments and sorceries";
    }
    EXPECT_GE(artifacts, 20) << "common and uncommon artifacts";
}

// ---- texts: creature types, marked words, field limits --------------------------------------------------

// The sections of the UI strings file the generator writes, read once by the fixture below.
std::map<std::string, std::vector<std::string>> g_ui_sections;

const std::vector<std::string>& section(const std::string& name)
{
    static const std::vector<std::string> none;
    auto it = g_ui_sections.find(name);
    return it == g_ui_sections.end() ? none : it->second;
}

class CardCatalogueTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vtest::TempDir dir;
        std::string log;
        ASSERT_TRUE(vtest::generate_data(dir.path(), "text", -1, &log)) << log;
        std::istringstream in(vtest::read_file(dir.path() + "/UIStrings.txt"));
        std::string line;
        g_ui_sections.clear();
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] != '@') continue;
            const std::string name = line.substr(1);
            std::getline(in, line);
            const int count = std::atoi(line.c_str());
            std::vector<std::string>& lines = g_ui_sections[name];
            for (int i = 0; i < count && std::getline(in, line); ++i) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(line);
            }
        }
    }
    static void TearDownTestSuite() { g_ui_sections.clear(); }
};

const char* const kColourSections[5] = {"BLACK", "BLUE", "GREEN", "RED", "WHITE"};

// The name a type line gives after its dash ("Creature — Ghoul" -> "Ghoul"); the dash is Windows-1252 0x97.
std::string type_of(const std::string& type_line)
{
    const size_t dash = type_line.find('\x97');
    if (dash == std::string::npos || dash + 2 > type_line.size()) return "";
    return type_line.substr(dash + 2);
}

TEST_F(CardCatalogueTexts, CreatureKindsTypeCodesAndTypeNamesAgree)
{
    const std::vector<std::string>& names = section("HUNTING_SUBTYPENAMES");
    ASSERT_EQ(names.size(), 212u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a type named twice";
    // Codes that behaviours compare, with the names their rules give them.
    const std::pair<int, const char*> fixed[] = {{197, "Wall"},    {107, "Dwarf"},    {112, "Golem"},
                                                 {120, "Skeleton"}, {66, "Ghoul"},     {89, "Selkie"},
                                                 {90, "Selkies"},   {34, "Tidekin"},   {152, "Zombie"},
                                                 {54, "Goblin"},    {29, "Djinn"},     {37, "Efreet"}};
    for (const auto& [code, name] : fixed) EXPECT_EQ(names[static_cast<size_t>(code)], name) << code;
    // Types the hunter pairs with a partner: the same folk, one and many.
    for (int first : {7, 16, 73, 86, 89, 105}) {
        const std::string& a = names[static_cast<size_t>(first)];
        const std::string& b = names[static_cast<size_t>(first + 1)];
        EXPECT_EQ(b.compare(0, a.size() - 1, a, 0, a.size() - 1), 0) << a << " / " << b;
    }
    // The engine's creature kinds (row subtype) go with one type code each, both ways.
    const std::map<int, int> code_of_kind = {{0, 197}, {1, 34}, {2, 152}, {3, 54}, {4, 107}, {5, 29}, {6, 37}};
    std::map<int, int> kind_of_code;
    for (const auto& [kind, code] : code_of_kind) kind_of_code[code] = kind;
    std::set<int> seen;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
        const CardData& d = row(iid);
        if ((d.type & CARD_TYPE_CREATURE) == 0 || iid >= 657 || !seen.insert(d.card_id).second) continue;
        const CatalogueRecord* r = record_of(d.card_id);
        ASSERT_NE(r, nullptr);
        SCOPED_TRACE(describe(iid));
        if (d.type & CARD_TYPE_ARTIFACT) {
            // The deck builder counts and filters artifact creatures as artifacts of subtype code 44.
            EXPECT_EQ(r->kind_code, 1);
            EXPECT_EQ(r->subtype_code, 44);
            EXPECT_EQ(d.subtype, CARD_SUBTYPE_NONE) << "an artifact creature is of no kind the lords boost";
            continue;
        }
        EXPECT_EQ(r->kind_code, 7);
        ASSERT_GE(r->subtype_code, 1);
        ASSERT_LT(r->subtype_code, 212);
        EXPECT_NE(r->subtype_code, 44) << "the hunter would pair it with the artifact creatures";
        EXPECT_EQ(type_of(r->type_line), names[static_cast<size_t>(r->subtype_code)]) << r->type_line;
        auto kind = kind_of_code.find(r->subtype_code);
        if (d.subtype == CARD_SUBTYPE_NONE) {
            EXPECT_TRUE(kind == kind_of_code.end())
                << "a " << names[static_cast<size_t>(r->subtype_code)] << " without its kind " << kind->second;
        } else {
            ASSERT_NE(code_of_kind.count(d.subtype), 0u) << "kind " << int(d.subtype);
            EXPECT_EQ(r->subtype_code, code_of_kind.at(d.subtype));
        }
    }
}

// The marked words of a rules text ("|Sblack" -> "black"), for marker 'S' or 'H'.
std::vector<std::string> marked_words(const std::string& text, char marker)
{
    std::vector<std::string> out;
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        if (text[i] != '|' || text[i + 1] != marker) continue;
        size_t j = i + 2;
        while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
        out.push_back(text.substr(i + 2, j - i - 2));
    }
    return out;
}

// The colour (1-5) whose word starts the marked word, by the sections' words of every form; 0 for none.
int word_colour(const std::string& word, const std::string& prefix)
{
    int found = 0;
    size_t longest = 0;
    for (int c = 0; c < 5; ++c)
        for (const std::string& w : section(prefix + kColourSections[c]))
            if (!w.empty() && word.compare(0, w.size(), w) == 0 && w.size() > longest) {
                longest = w.size();
                found = c + 1;
            }
    return found;
}

TEST_F(CardCatalogueTexts, WordTablesUseThisWorldsWords)
{
    const std::vector<std::string>& colours = section("COLORWORDS");
    const std::vector<std::string>& lands = section("LANDWORDS");
    ASSERT_EQ(colours.size(), 15u);
    ASSERT_EQ(lands.size(), 15u);
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(kColourSections[c]);
        // The basic land of a colour is named by its land word.
        EXPECT_EQ(std::string(row(c).short_name), lands[static_cast<size_t>(5 + c)]);
        const std::vector<std::string> colour_forms = {colours[c], colours[5 + c], colours[10 + c]};
        const std::vector<std::string> land_forms = {lands[c], lands[5 + c], lands[10 + c]};
        // Colour words are changed by sleight ("|S"), land words by hack ("|H"); a to-change list and its
        // replacement list keep the forms at the same places.
        EXPECT_EQ(section(std::string("WORDSTOSLEIGHT_") + kColourSections[c]), colour_forms);
        EXPECT_EQ(section(std::string("WORDSLEIGHTED_") + kColourSections[c]), colour_forms);
        EXPECT_EQ(section(std::string("WORDSTOHACK_") + kColourSections[c]), land_forms);
        EXPECT_EQ(section(std::string("WORDSHACKED_") + kColourSections[c]), land_forms);
        EXPECT_EQ(section("ABILITYWORDS")[static_cast<size_t>(6 + c)], lands[static_cast<size_t>(5 + c)] + "walk");
    }
}

TEST_F(CardCatalogueTexts, MarkedWordsAreWordsTheDuelCanRewrite)
{
    for (int id = 0; id < static_cast<int>(cat().records.size()); ++id) {
        const CatalogueRecord* r = record_of(id);
        if (r == nullptr) continue;
        for (const std::string& w : marked_words(r->rules, 'S'))
            EXPECT_NE(word_colour(w, "WORDSTOSLEIGHT_"), 0) << id << ": |S" << w;
        for (const std::string& w : marked_words(r->rules, 'H'))
            EXPECT_NE(word_colour(w, "WORDSTOHACK_"), 0) << id << ": |H" << w;
    }
    // A card the fixed word masks name carries exactly the marked words of its mask.
    auto mask_of = [](const std::string& rules, char marker, const char* prefix) {
        unsigned mask = 0;
        for (const std::string& w : marked_words(rules, marker)) mask |= 1u << word_colour(w, prefix);
        return mask;
    };
    for (const CardColorMaskEntry& e : g_card_color_mask_a_values) {
        const CatalogueRecord* r = record_of(e.card_id);
        if (r != nullptr && row_of(e.card_id) >= 0) {
            EXPECT_EQ(mask_of(r->rules, 'S', "WORDSTOSLEIGHT_"), e.mask) << e.card_id;
        }
    }
    for (const CardColorMaskEntry& e : g_card_color_mask_b_values) {
        const CatalogueRecord* r = record_of(e.card_id);
        if (r != nullptr && row_of(e.card_id) >= 0) {
            EXPECT_EQ(mask_of(r->rules, 'H', "WORDSTOHACK_"), e.mask) << e.card_id;
        }
    }
}

TEST_F(CardCatalogueTexts, TextsFitTheirFields)
{
    // The longest word of each kind, for the growth of a rewritten text.
    size_t longest_colour = 0, longest_land = 0, shortest_colour = 99, shortest_land = 99;
    for (int c = 0; c < 5; ++c) {
        for (const std::string& w : section(std::string("WORDSLEIGHTED_") + kColourSections[c])) {
            longest_colour = std::max(longest_colour, w.size());
            shortest_colour = std::min(shortest_colour, w.size());
        }
        for (const std::string& w : section(std::string("WORDSHACKED_") + kColourSections[c])) {
            longest_land = std::max(longest_land, w.size());
            shortest_land = std::min(shortest_land, w.size());
        }
    }
    for (int id = 0; id < static_cast<int>(cat().records.size()); ++id) {
        const CatalogueRecord* r = record_of(id);
        if (r == nullptr) continue;
        SCOPED_TRACE(std::to_string(id) + " " + r->name);
        auto shown = [](const std::string& s) {  // each backslash-n one character, as the reader leaves it
            size_t n = s.size();
            for (size_t i = 0; i + 1 < s.size(); ++i)
                if (s[i] == '\\' && (s[i + 1] == 'n' || s[i + 1] == '\\')) --n, ++i;
            return n;
        };
        // The card-name table keeps 99 characters; the rewrite of a text builds at most 999, after every
        // marked word grew to the longest word of its kind.
        EXPECT_LE(r->name.size(), 99u);
        const size_t growth = marked_words(r->rules, 'S').size() * (longest_colour - shortest_colour) +
                              marked_words(r->rules, 'H').size() * (longest_land - shortest_land);
        EXPECT_LE(shown(r->rules) + growth, 999u);
        EXPECT_LE(shown(r->flavour), 999u);
        EXPECT_LE(r->type_line.size(), 63u);
        for (const std::string& t : r->legacy) EXPECT_LE(t.size(), 299u);
        for (char ch : r->name + r->rules + r->flavour + r->type_line)
            EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << "a control character";
    }
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) EXPECT_LE(std::string(row(iid).short_name).size(), 34u) << iid;
}


TEST(CardCatalogueConsistency, RowsTheFirstBatchEnchantmentsReadHoldTheirValues)
{
    // Card ids the engine and the effect rows know these cards by.
    EXPECT_EQ(row(row_named("card_109")).card_id, 50) << "the Graveyard effect acts by its creator's id";
    EXPECT_EQ(row(row_named("card_547")).card_id, 100) << "the mana count asks the toll by its id";
    EXPECT_EQ(row(row_named("card_318")).card_id, 233) << "the untap step stops for it by its id";
    EXPECT_EQ(row(row_named("card_514")).card_id, 645);
    const int husk = row_of(900);
    ASSERT_GE(husk, 0);
    EXPECT_EQ(row(husk).type, CARD_TYPE_CREATURE);
    EXPECT_EQ(row(husk).colors, CARD_COLOR_BLACK);
    EXPECT_EQ(row(husk).power, 1);
    EXPECT_EQ(row(husk).toughness, 1);
    EXPECT_EQ(fn(row_of(519)), "card_394") << "the copy takes these two as they are";
    EXPECT_EQ(fn(row_of(525)), "card_538");
    EXPECT_EQ(row(row_named("card_426")).type, CARD_TYPE_ARTIFACT);

    // An ability (a forced upkeep included) is asked only of a row that says it has one; the prevention and
    // regeneration windows ask only rows with the prevention mark; the counters answer in a spell's window.
    for (const char* activated :
         {"card_533", "card_534", "card_111", "card_314", "card_512", "card_099", "card_136", "card_322", "card_120",
          "card_116", "card_450", "card_104", "card_103", "card_454", "card_513", "card_516", "card_311", "card_127",
          "card_145", "card_123", "card_117", "card_138", "card_139", "card_140", "card_141", "card_142", "card_354",
          "card_114", "card_497", "card_118", "card_540"}) {
        const int iid = row_named(activated);
        ASSERT_GE(iid, 0) << activated;
        EXPECT_NE(row(iid).flags & 0x1, 0u) << describe(iid);
    }
    for (const char* window : {"card_138", "card_139", "card_140", "card_141", "card_142", "card_354", "card_114",
                               "card_497", "card_118", "card_540"})
        EXPECT_NE(row(row_named(window)).flags & 0x4, 0u) << window;
    for (const char* counter : {"card_118", "card_540"}) EXPECT_NE(row(row_named(counter)).flags & 0x2, 0u) << counter;
    for (const char* pump : {"card_127", "card_145", "card_123"}) EXPECT_NE(row(row_named(pump)).flags & 0x20000, 0u) << pump;
    EXPECT_NE(row(row_named("card_531")).flags & 0x400000u, 0u) << "the attack-cost trigger is raised for it";
    EXPECT_NE(row(row_named("card_117")).flags & 0x10000000u, 0u) << "it hears the control change";

    // What each aura enchants, as the record's subtype code says.
    const std::pair<const char*, int> auras[] = {
        {"card_306", 44}, {"card_442", 44}, {"card_531", 44}, {"card_529", 44}, {"card_119", 44}, {"card_328", 44},
        {"card_295", 44}, {"card_470", 44}, {"card_115", 44}, {"card_122", 44}, {"card_127", 44}, {"card_145", 44},
        {"card_123", 44}, {"card_147", 44}, {"card_109", 44}, {"card_514", 44}, {"card_510", 44}, {"card_305", 44},
        {"card_116", 44}, {"card_117", 44}, {"card_130", 44}, {"card_131", 44}, {"card_132", 44}, {"card_133", 44},
        {"card_134", 44}, {"card_104", 44}, {"card_114", 44}, {"card_497", 44}, {"card_498", 44}, {"card_107", 44},
        {"card_512", 108}, {"card_099", 108}, {"card_100", 108}, {"card_496", 108}, {"card_108", 108},
        {"card_105", 108}, {"card_113", 108}, {"card_110", 11}, {"card_522", 11}, {"card_120", 11}, {"card_103", 11},
        {"card_111", 68}, {"card_314", 68}};
    for (const auto& [aura, code] : auras) {
        const int iid = row_named(aura);
        ASSERT_GE(iid, 0) << aura;
        EXPECT_EQ(row(iid).type, CARD_TYPE_ENCHANTMENT) << describe(iid);
        const CatalogueRecord* r = record_of(row(iid).card_id);
        ASSERT_NE(r, nullptr) << aura;
        EXPECT_EQ(r->subtype_code, code) << describe(iid);
    }
}

}  // namespace

namespace {

// The rows of every behaviour of the first pool's creatures with abilities of their own.
std::vector<int> rows_with_function(const char* name)
{
    std::vector<int> rows;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid)
        if (fn(iid) == name) rows.push_back(iid);
    return rows;
}

TEST(CardCatalogueConsistency, CreaturesWithAbilitiesCarryTheRowValuesTheirBehavioursRead)
{
    // Mana creatures are mana sources; the boosters answer the computer's pump questions.
    for (const char* name : {"card_078", "card_472", "card_481", "card_298"})
        for (int iid : rows_with_function(name)) EXPECT_NE(row(iid).flags & CARD_FLAG_MANA_SOURCE, 0u) << name;
    for (const char* name : {"card_088", "card_043", "card_090", "card_466", "card_056", "card_030", "card_097"})
        for (int iid : rows_with_function(name)) EXPECT_NE(row(iid).flags & 0x8u, 0u) << name << ": pump power";
    for (const char* name : {"card_088", "card_090", "card_466"})
        for (int iid : rows_with_function(name)) EXPECT_NE(row(iid).flags & 0x10u, 0u) << name << ": pump toughness";
    // The titan's attack is paid through the attack-cost trigger.
    for (int iid : rows_with_function("card_518")) EXPECT_NE(row(iid).flags & 0x400000u, 0u);
    // The watcher brings back card id 171; the Graveyard row halves life for card id 181.
    ASSERT_EQ(rows_with_function("card_303").size(), 1u);
    EXPECT_EQ(row(rows_with_function("card_303")[0]).card_id, 171);
    ASSERT_EQ(rows_with_function("card_414").size(), 1u);
    EXPECT_EQ(row(rows_with_function("card_414")[0]).card_id, 181);
    // The zombie regenerator has no regeneration of its own; the counter regenerator has.
    for (int iid : rows_with_function("card_085")) EXPECT_EQ(row(iid).abilities & 0x200u, 0u);
    for (int iid : rows_with_function("card_319")) EXPECT_NE(row(iid).abilities & 0x200u, 0u);
    // Behaviours of several rows.
    EXPECT_EQ(rows_with_function("card_045").size(), 6u);
    EXPECT_EQ(rows_with_function("card_053").size(), 2u);
    EXPECT_EQ(rows_with_function("card_019").size(), 4u);
    EXPECT_EQ(rows_with_function("card_329").size(), 3u);
}

// ---- values the instants, interrupts and sorceries read ---------------------------------------------

TEST(CardCatalogueConsistency, RowsTheSpellsReadHoldTheirValues)
{
    // The Graveyard and Damage Legacy effects know the land breaker and the black X spell by their card ids.
    EXPECT_EQ(row(row_named("card_418")).card_id, 265);
    EXPECT_EQ(row(row_named("card_153")).card_id, 68);
    // The black X spell charges its X itself on casting: its table cost is its black mana alone, while its
    // record shows the X.
    const int black_x = row_named("card_153");
    EXPECT_EQ(row(black_x).colored_cost, 1) << describe(black_x);
    EXPECT_EQ(row(black_x).generic_cost, 0) << describe(black_x);
    // The spells whose X the payment chooses have an X cost.
    for (const char* x_spell : {"card_155", "card_156", "card_158", "card_159", "card_163", "card_165", "card_205",
                                "card_210", "card_217", "card_308", "card_370", "card_418", "card_452", "card_503",
                                "card_524", "card_546"})
        EXPECT_EQ(row(row_named(x_spell)).generic_cost, -1) << x_spell;
    // The responses to a spell being cast are interrupts.
    for (const char* response : {"card_226", "card_228", "card_229", "card_230", "card_232", "card_235", "card_332",
                                 "card_333", "card_369", "card_422", "card_546"})
        EXPECT_EQ(row(row_named(response)).type, CARD_TYPE_INTERRUPT) << response;
    // Each tincture is of one colour, and the five cover them all.
    uint8_t tinctures = 0;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
        if (fn(iid) != "card_226") continue;
        const uint8_t colours = row(iid).colors & 0x3e;
        EXPECT_EQ(colours & (colours - 1), 0) << describe(iid);
        tinctures |= colours;
    }
    EXPECT_EQ(tinctures, 0x3e);
    // The spells of the damage-prevention window say so to the computer.
    for (const char* prevention : {"card_205", "card_209", "card_210", "card_225", "card_251", "card_357", "card_412"})
        EXPECT_NE(row(row_named(prevention)).flags & 0x4u, 0u) << prevention;
    // The land-word sweeps read the land word their rules text marks.
    EXPECT_NE(record_of(row(row_named("card_168")).card_id)->rules.find("|HIsle"), std::string::npos);
    EXPECT_NE(record_of(row(row_named("card_160")).card_id)->rules.find("|HMeadow"), std::string::npos);
    EXPECT_NE(record_of(row(row_named("card_418")).card_id)->rules.find("|HCrag"), std::string::npos);
}

}  // namespace

namespace {

TEST(CardCatalogueConsistency, ArtifactsCarryTheRowValuesTheirBehavioursRead)
{
    // Every mana artifact is a mana source, and its colours are the mana it makes; the crucible is none (the
    // engine asks it by its card id, 238).
    struct Source {
        const char* name;
        uint8_t colors;
    };
    for (const Source& s : {Source{"card_238", CARD_COLOR_GREEN}, Source{"card_239", CARD_COLOR_BLACK},
                            Source{"card_240", CARD_COLOR_WHITE}, Source{"card_241", CARD_COLOR_RED},
                            Source{"card_242", CARD_COLOR_BLUE}, Source{"card_476", CARD_COLOR_BLUE},
                            Source{"card_477", CARD_COLOR_WHITE}, Source{"card_478", CARD_COLOR_BLACK},
                            Source{"card_479", CARD_COLOR_RED}, Source{"card_480", CARD_COLOR_GREEN},
                            Source{"card_243", 0x3e}, Source{"card_245", 0x3e}}) {
        ASSERT_EQ(rows_with_function(s.name).size(), 1u) << s.name;
        const CardData& r = row(rows_with_function(s.name)[0]);
        EXPECT_NE(r.flags & CARD_FLAG_MANA_SOURCE, 0u) << s.name;
        EXPECT_EQ(r.colors, s.colors) << s.name;
    }
    for (const char* name : {"card_187", "card_182", "card_504"})
        for (int iid : rows_with_function(name)) EXPECT_NE(row(iid).flags & CARD_FLAG_MANA_SOURCE, 0u) << name;
    // The lodestone asks for the engine's second mana pass.
    for (int iid : rows_with_function("card_504")) EXPECT_NE(row(iid).flags & 0x8000000u, 0u);
    ASSERT_EQ(rows_with_function("card_196").size(), 1u);
    EXPECT_EQ(row(rows_with_function("card_196")[0]).card_id, 238);
    EXPECT_EQ(row(rows_with_function("card_196")[0]).flags & CARD_FLAG_MANA_SOURCE, 0u);
    // The tokens the artifacts make are found by card id: soldier 885, egg 890, drone 891 (1/1 flying).
    for (int card_id : {885, 890, 891}) {
        const int iid = row_of(card_id);
        ASSERT_NE(iid, -1) << card_id;
        EXPECT_NE(row(iid).type & CARD_TYPE_CREATURE, 0u) << card_id;
    }
    ASSERT_EQ(rows_with_function("card_654").size(), 1u);
    const CardData& drone = row(rows_with_function("card_654")[0]);
    EXPECT_EQ(drone.card_id, 891);
    EXPECT_EQ(drone.power, 1);
    EXPECT_EQ(drone.toughness, 1);
    EXPECT_NE(drone.abilities & 0x20u, 0u);
    // The effigy's Graveyard card gives 2 life for card id 512; the bellows answers the power pump question.
    ASSERT_EQ(rows_with_function("card_184").size(), 1u);
    EXPECT_EQ(row(rows_with_function("card_184")[0]).card_id, 512);
    for (int iid : rows_with_function("card_199")) EXPECT_NE(row(iid).flags & 0x8u, 0u);
    // The warded creatures share one behaviour; the regenerating golems have regeneration.
    EXPECT_EQ(rows_with_function("card_265").size(), 2u);
    for (const char* name : {"card_384", "card_462"})
        for (int iid : rows_with_function(name)) EXPECT_NE(row(iid).abilities & 0x200u, 0u) << name;
    // The artifact creatures are artifacts and creatures.
    for (const char* name : {"card_392", "card_401", "card_402", "card_382", "card_384", "card_462", "card_184",
                             "card_390", "card_197", "card_386", "card_199", "card_200", "card_385", "card_394",
                             "card_538", "card_544"})
        for (int iid : rows_with_function(name))
            EXPECT_EQ(row(iid).type & (CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE), CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE)
                << name;
}

int only_row_with_function(const char* name)
{
    const std::vector<int> rows = rows_with_function(name);
    EXPECT_EQ(rows.size(), 1u) << name;
    return rows.empty() ? 0 : rows[0];
}

int record_subtype(int iid)
{
    const CatalogueRecord* r = record_of(row(iid).card_id);
    return r != nullptr ? r->subtype_code : -1;
}

TEST(CardCatalogueConsistency, TheLaterBatchCarriesTheRowValuesItsBehavioursRead)
{
    // The hive makes its mite by card id; the mite is a 1/1 artifact creature.
    const int mite = only_row_with_function("card_656");
    EXPECT_EQ(row(mite).card_id, 887);
    EXPECT_EQ(row(mite).type, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
    EXPECT_EQ(row(mite).power, 1);
    EXPECT_EQ(row(mite).toughness, 1);
    // The leech's Damage Legacy instance gains life by its creator's card id.
    EXPECT_EQ(row(only_row_with_function("card_628")).card_id, 805);
    // The attack bans of the warmaster and the compact are asked of every card.
    for (const char* name : {"card_632", "card_644"}) EXPECT_NE(row(only_row_with_function(name)).flags & 0x4000000u, 0u) << name;
    // The kinds the rules name by record subtype code, and the dwarf kind of the row.
    EXPECT_EQ(record_subtype(only_row_with_function("card_632")), 112);
    EXPECT_EQ(record_subtype(only_row_with_function("card_616")), 89);
    EXPECT_EQ(record_subtype(only_row_with_function("card_601")), 90);
    for (const char* name : {"card_617", "card_618", "card_619"}) {
        EXPECT_EQ(record_subtype(only_row_with_function(name)), 107) << name;
        EXPECT_EQ(row(only_row_with_function(name)).subtype, 4) << name;
    }
    EXPECT_NE(row(only_row_with_function("card_641")).subtype, 4) << "the goblin is no dwarf";
    // The bulwark is a 1/5 wall; the dryad's toughness is a count.
    EXPECT_EQ(row(only_row_with_function("card_647")).subtype, 0);
    EXPECT_EQ(row(only_row_with_function("card_647")).toughness, 5);
    EXPECT_EQ(row(only_row_with_function("card_590")).toughness, CARD_VARIABLE_VALUE);
    // Abilities paid with X; boosts the computer asks about; mana makers; the ward's prevention ability.
    for (const char* name : {"card_604", "card_600"}) EXPECT_NE(row(only_row_with_function(name)).flags & 0x20000u, 0u) << name;
    for (const char* name : {"card_611", "card_600", "card_647"})
        EXPECT_NE(row(only_row_with_function(name)).flags & 0x8u, 0u) << name << ": pump power";
    for (const char* name : {"card_637", "card_639", "card_608"})
        EXPECT_NE(row(only_row_with_function(name)).flags & CARD_FLAG_MANA_SOURCE, 0u) << name;
    EXPECT_NE(row(only_row_with_function("card_637")).flags & 0x10000u, 0u) << "its mana has a cost";
    EXPECT_EQ(row(only_row_with_function("card_613")).flags & 0x5u, 0x5u) << "an ability of the prevention window";
    // The salamander's rule sits on three red rows; the turnabout is an effect row.
    ASSERT_EQ(rows_with_function("card_549").size(), 3u);
    for (int iid : rows_with_function("card_549")) EXPECT_EQ(row(iid).colors, CARD_COLOR_RED) << iid;
    EXPECT_EQ(row(only_row_with_function("card_705")).type, CARD_TYPE_EFFECT);
    // The hedge witch aims at auras of lands: some card of the catalogue is one.
    bool land_aura = false;
    for (int iid = 0; iid < CARD_FIXED_ROWS && !land_aura; ++iid) {
        const CatalogueRecord* r = record_of(row(iid).card_id);
        land_aura = r != nullptr && r->kind_code == 2 && r->subtype_code == 108;
    }
    EXPECT_TRUE(land_aura);
}

TEST(CardCatalogueConsistency, ExpansionArtifactsAndCreaturesCarryTheRowValuesTheirBehavioursRead)
{
    // Card ids that behaviours and the engine compare.
    EXPECT_EQ(row(only_row_with_function("card_020")).card_id, 264);
    EXPECT_EQ(row(only_row_with_function("card_356")).card_id, 505);
    EXPECT_EQ(row(only_row_with_function("card_067")).card_id, 263);
    EXPECT_EQ(row(only_row_with_function("card_054")).card_id, 39) << "the copy that asks for a creature as it enters play";
    EXPECT_EQ(row(only_row_with_function("card_258")).card_id, 407) << "the ramparts land two creatures shrug off";
    EXPECT_EQ(row(only_row_with_function("card_434")).card_id, 447) << "the holding enchantment phasing leaves alone";
    EXPECT_EQ(row(only_row_with_function("card_440")).card_id, 391) << "the Graveyard row's death record of the knight";
    EXPECT_EQ(row(only_row_with_function("card_data_card")).card_id, 909);
    EXPECT_EQ(fn(698), "card_439");
    EXPECT_EQ(row(698).card_id, 902);
    // Row flags the engine turns into battlefield triggers and questions.
    for (const char* name : {"card_020", "card_356"})
        EXPECT_NE(row(only_row_with_function(name)).flags & 0x40000u, 0u) << name << ": end of the prevention step";
    EXPECT_EQ(rows_with_function("card_439"), (std::vector<int>{439, 698})) << "the elder and its mirror";
    EXPECT_NE(row(439).flags & 0x10000000u, 0u) << "control changes";
    EXPECT_NE(row(only_row_with_function("card_290")).flags & 0x1000000u, 0u) << "before attacks";
    EXPECT_NE(row(only_row_with_function("card_317")).flags & 0x100000u, 0u) << "blocker selected";
    EXPECT_EQ(row(only_row_with_function("card_254")).flags & 0xC00000u, 0xC00000u) << "attack and block payments";
    // The upkeep-trigger rows are asked in the upkeep: activated rows with an ability window there.
    std::vector<int> upkeep_rows;
    for (const char* name : {"card_246", "card_456", "card_256", "card_283", "card_067", "card_411", "card_027"})
        upkeep_rows.push_back(only_row_with_function(name));
    const std::vector<int> reavers = rows_with_function("card_272");
    EXPECT_EQ(reavers.size(), 2u);
    upkeep_rows.insert(upkeep_rows.end(), reavers.begin(), reavers.end());
    for (int iid : upkeep_rows) {
        EXPECT_NE(row(iid).flags & 0x1u, 0u) << fn(iid);
        EXPECT_NE(static_cast<uint8_t>(row(iid).timing) & 0x10u, 0u) << fn(iid);
    }
    // Mana sources, and the artifact creatures the behaviours treat as creatures.
    for (const char* name : {"card_456", "card_379", "card_169"})
        EXPECT_NE(row(only_row_with_function(name)).flags & CARD_FLAG_MANA_SOURCE, 0u) << name;
    for (const char* name : {"card_397", "card_201"})
        EXPECT_EQ(row(only_row_with_function(name)).type, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE) << name;
    for (const char* name : {"card_399", "card_248", "card_393", "card_396", "card_285", "card_381", "card_185",
                             "card_395", "card_264", "card_253", "card_252", "card_391", "card_195", "card_406",
                             "card_254", "card_171", "card_403", "card_398", "card_404", "card_255"})
        EXPECT_EQ(row(only_row_with_function(name)).type, CARD_TYPE_ARTIFACT) << name;
    // The regenerators carry the ability they pay for.
    for (const char* name : {"card_201", "card_042"})
        EXPECT_NE(row(only_row_with_function(name)).abilities & 0x200u, 0u) << name;
}

// A card's rules read as sentences: each line begins with a capital letter or a mana symbol, once the marks by which
// the duel rewrites a colour or land word ("|S", "|H") are taken out ("white spells cost ..." began in lower case).
// Colour is spelt one way in every text a player reads.
TEST(CardCatalogueConsistency, RulesBeginTheirLinesWithACapitalAndSpellColourOneWay)
{
    int lines = 0;
    for (int id = 0; id < static_cast<int>(cat().records.size()); ++id) {
        const CatalogueRecord& r = cat().records[static_cast<size_t>(id)];
        std::string rules = r.rules;
        for (const char* mark : {"|H1", "|H2", "|H3", "|H4", "|H", "|S1", "|S2", "|S3", "|S4", "|S"})
            for (size_t at = rules.find(mark); at != std::string::npos; at = rules.find(mark)) rules.erase(at, std::strlen(mark));
        for (size_t at = rules.find("\\n"); at != std::string::npos; at = rules.find("\\n")) rules.replace(at, 2, "\n");
        std::istringstream in(rules);
        std::string line;
        while (std::getline(in, line)) {
            const size_t first = line.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            ++lines;
            EXPECT_FALSE(std::islower(static_cast<unsigned char>(line[first])) != 0) << "card " << id << " " << r.name << ": \"" << line << "\"";
        }
        for (const std::string* text : {&r.rules, &r.flavour, &r.name}) {
            std::string lower = *text;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (size_t at = lower.find("color"); at != std::string::npos; at = lower.find("color", at + 1))
                ADD_FAILURE() << "card " << id << " " << r.name << " spells colour \"color\": " << *text;
        }
    }
    EXPECT_GT(lines, 500);
}

}  // namespace
