// Writers of the card database files from a card catalogue (see card_files_writer.cpp).
#pragma once

#include <string>
#include <vector>

#include "data/card_catalogue.h"

struct CardFile {
    std::string name;   // "CARDS.DAT", "RARITY.CSV", "LEGACY.CSV", "DeckBuilder.csv", "info.csv"
    std::string bytes;
};

// Builds the five card database files of the catalogue. False (with the reason in *error) for a catalogue
// with errors, more records than the database holds, or a text that a file's format cannot carry.
// One record per card id of the catalogue (at least 938); card ids the catalogue leaves free get a record
// named "Blank".
bool write_card_files(const CardCatalogue& catalogue, std::vector<CardFile>* files, std::string* error);
