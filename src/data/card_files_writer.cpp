// Writers of the card database files from a card catalogue, byte for byte in the formats the readers take:
// "CARDS.DAT", "RARITY.CSV", "LEGACY.CSV", "DeckBuilder.csv" and "info.csv". The data generator, the tests
// and the benchmarks write their data folders through them.
#include "data/card_files_writer.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "data/card_db.h"
#include "data/rarity.h"

namespace {

const char kCrLf[] = "\r\n";

// The string blob of "CARDS.DAT": offset 0 holds the empty text, equal texts share one offset.
class Blob {
public:
    // Registering the empty text first makes add("") answer 0 and keeps the blob at least one byte
    // long, since the header's blob length may not be 0.
    Blob() { bytes_.push_back('\0'); offsets_[""] = 0; }
    uint32_t add(const std::string& text)
    {
        auto it = offsets_.find(text);
        if (it != offsets_.end()) return it->second;
        // The offset is the blob's size before the text goes in. On a fresh blob "Blank" gets
        // offset 1 and takes 6 bytes with its NUL, so the next new text starts at 7.
        uint32_t offset = static_cast<uint32_t>(bytes_.size());
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back('\0');
        offsets_[text] = offset;
        return offset;
    }
    const std::string& bytes() const { return bytes_; }

private:
    // The two grow together: each key in the map has its NUL-terminated copy in the bytes at the
    // stored offset, and nothing is removed, so offsets already handed out stay valid.
    std::string bytes_;
    std::map<std::string, uint32_t> offsets_;
};

void put32(std::string* out, uint32_t v)
{
    // Lowest byte first, whatever the host's order: 2000 (0x7D0) becomes D0 07 00 00.
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A record with nothing in it: the name "Blank" marks an empty card id.
CatalogueRecord filler_record()
{
    CatalogueRecord r;
    r.name = "Blank";
    r.menu_name = "Blank";
    r.frame_color = -1;
    r.kind_code = 0;
    r.set_name = "-";
    // One dash for each of the five letter columns of "DeckBuilder.csv", so a blank row has as
    // many fields as a card's.
    r.deck_letters = "-----";
    return r;
}

const CatalogueRecord& record_or_filler(const CardCatalogue& c, size_t id, const CatalogueRecord& filler)
{
    // The answer is a reference into the catalogue or to the caller's filler, so both must outlive
    // its use; the callers keep one filler for their whole loop.
    return c.records[id].defined ? c.records[id] : filler;
}

// The packed words of a record, exactly as the rarity file's reader packs its line, so that "CARDS.DAT"
// agrees with "RARITY.CSV".
struct PackedRarityValues {
    int32_t word_g = 0, word_h = 0, word_k = 0, word_l = 0;
    uint16_t halves_i[4] = {};
    uint16_t halves_j[6] = {};
    uint8_t bytes_p[2] = {};
};

PackedRarityValues pack(const CatalogueRecord& r)
{
    PackedRarityValues p;
    uint32_t l = 0;
    // Four bits per set, the first set lowest: codes 1 and 2 for the first two sets and 0 for the
    // others give 0x21. The codes are ORed, so each has to fit its four bits.
    for (int k = 0; k < 4; ++k) l |= static_cast<uint32_t>(ParseRarityCsvExpansionRarity(r.set_rarities[k].c_str())) << (4 * k);
    p.word_l = static_cast<int32_t>(l);
    // The bit for each flag column, which does not follow the column order: the first flag goes to
    // bit 5 and the last to bit 0, so those two alone give 0x21. Only the character '1' sets a
    // bit.
    static const int flag_bits[6] = {5, 2, 1, 4, 3, 0};
    for (int k = 0; k < 6; ++k)
        if (r.deck_flags[k] == '1') p.bytes_p[0] = static_cast<uint8_t>(p.bytes_p[0] | 1 << flag_bits[k]);
    for (int k = 0; k < 6; ++k) p.halves_j[k] = PackRarityCsvDigitPattern(r.patterns[k].c_str());
    // The switches sit three bits apart; when all three parse to 1 the value is 0x49.
    p.halves_i[3] = static_cast<uint16_t>(ParseRarityCsvBooleanField(r.switches[0].c_str()) << 0 |
                                          ParseRarityCsvBooleanField(r.switches[1].c_str()) << 3 |
                                          ParseRarityCsvBooleanField(r.switches[2].c_str()) << 6);
    uint32_t g = 0, h = 0, k6 = 0;
    // The helper gets the position k as well as the value, and its results are only ORed together
    // here, so it is the helper that puts each value in its place within the word.
    for (int k = 0; k < 10; ++k) g |= static_cast<uint32_t>(PackRarityCsvThreeBitValue(r.numbers_g[k], k));
    for (int k = 0; k < 10; ++k) h |= static_cast<uint32_t>(PackRarityCsvThreeBitValue(r.numbers_h[k], k));
    for (int k = 0; k < 6; ++k) k6 |= static_cast<uint32_t>(PackRarityCsvThreeBitValue(r.numbers_k[k], k));
    p.word_g = static_cast<int32_t>(g);
    p.word_h = static_cast<int32_t>(h);
    p.word_k = static_cast<int32_t>(k6);
    p.halves_i[2] = static_cast<uint16_t>(r.number_51);
    // The first number is the low byte: 3 and 1 give 1 << 8 | 3 = 259. "RARITY.CSV" lists the pair
    // in the same order, low before high.
    p.halves_i[1] = static_cast<uint16_t>(r.numbers_52[1] << 8 | r.numbers_52[0]);
    p.halves_i[0] = static_cast<uint16_t>(r.numbers_54[1] << 8 | r.numbers_54[0]);
    // Only zero or not zero survives here, while "RARITY.CSV" carries the number itself.
    p.bytes_p[1] = r.number_56 != 0 ? 1 : 0;
    return p;
}

std::string cards_dat(const CardCatalogue& c)
{
    Blob blob;
    const CatalogueRecord filler = filler_record();
    std::vector<CardDatRecord> records(c.records.size());
    for (size_t id = 0; id < c.records.size(); ++id) {
        const CatalogueRecord& r = record_or_filler(c, id, filler);
        CardDatRecord& d = records[id];
        // The two colour masks are not assigned below and stay 0 in the file; the reader ignores
        // them and sets its own.
        std::memset(&d, 0, sizeof d);
        d.card_id = static_cast<int32_t>(id);
        d.name = blob.add(r.name);
        d.second_name = blob.add(r.menu_name);
        d.set_mask = r.set_mask;
        d.frame_color = r.frame_color;
        d.kind_code = r.kind_code;
        d.subtype_code = r.subtype_code;
        d.type_text = blob.add(r.type_line);
        d.word_a = r.mana_source;
        d.rarity = r.rarity;
        std::memcpy(d.cost, r.cost, 8);
        // The catalogue keeps nine costs in one array; the ninth, white, has a field of its own in
        // the record.
        d.cost_byte8 = r.cost[8];
        d.byte_b = r.byte_b;
        d.half_c = r.half_c;
        d.word_d = r.word_d;
        d.word_e = r.word_e;
        d.word_f = r.word_f;
        d.artist = r.artist;
        d.art_versions = r.art_versions;
        // Offset 0 means no extra text, and it is also where the empty text lives, so an extra
        // text that is empty reads back as none.
        d.extra_text = r.has_extra ? blob.add(r.extra) : 0;
        PackedRarityValues p = pack(r);
        d.word_g = p.word_g;
        d.word_h = p.word_h;
        std::memcpy(d.halves_i, p.halves_i, sizeof d.halves_i);
        std::memcpy(d.halves_j, p.halves_j, sizeof d.halves_j);
        d.word_k = p.word_k;
        d.word_l = p.word_l;
        // Empty rules and flavour texts are written as the words the reader turns back into empty
        // ones; all cards without a text share one copy in the blob.
        d.rules_text = blob.add(r.rules.empty() ? "None" : r.rules);
        d.flavour_text = blob.add(r.flavour.empty() ? "Blank" : r.flavour);
        d.power = r.power;
        d.toughness = r.toughness;
        d.word_m = r.word_m;
        std::memcpy(d.bytes_n, r.bytes_n, sizeof d.bytes_n);
        d.half_o = r.half_o;
        std::memcpy(d.bytes_p, p.bytes_p, sizeof d.bytes_p);
    }
    std::string out;
    // The header can only be written after the loop, because the blob's length is final once every
    // record has added its texts.
    put32(&out, static_cast<uint32_t>(records.size()));
    put32(&out, static_cast<uint32_t>(blob.bytes().size()));
    // The records go out as they lie in memory. The assertions in card_db.h pin size and offsets,
    // but the byte order is the host's, which must be little-endian to match the format.
    out.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(CardDatRecord));
    out += blob.bytes();
    return out;
}

// The rarity file's unquoted fields are skipped to their next comma: they may not hold one.
bool plain_field(const std::string& s, const char* what, size_t id, std::string* error)
{
    if (s.find_first_of(",\r\n\"") == std::string::npos) return true;
    char text[256];
    // A long value is cut to fit the buffer, so the message may show only its start.
    std::snprintf(text, sizeof text, "card %zu: %s \"%s\" holds a comma, quote or line break", id, what, s.c_str());
    if (error != nullptr) *error = text;
    return false;
}

bool rarity_csv(const CardCatalogue& c, std::string* out, std::string* error)
{
    std::string& s = *out;
    s = "CardID,Kind,Frame,Subtype,Versions,Name,Artist,Set,Rarity,SetRarity1,SetRarity2,SetRarity3,SetRarity4,"
        "Flag1,Flag2,Flag3,Flag4,Flag5,Flag6,Unused1,Unused2,Pattern1,Pattern2,Pattern3,Pattern4,Pattern5,Pattern6,"
        "Switch1,Switch2,Switch3,G1-G10...,H1-H10...,I3,I2lo,I2hi,I1lo,I1hi,P2,K1-K6...";
    s += kCrLf;
    s += "Card values of the card database; lines 3-5 are the sealed template rows";
    s += kCrLf;
    for (int j = 0; j < 3; ++j) {
        s += "Template" + std::to_string(j);
        // The label and 26 dashes fill fields 1-27, so the template values start at field 28, the
        // column where a card's switches start.
        for (int f = 2; f <= 27; ++f) s += ",-";
        for (int v : c.sealed_templates[j].values) s += "," + std::to_string(v);
        s += kCrLf;
    }
    const CatalogueRecord filler = filler_record();
    for (size_t id = 0; id < c.records.size(); ++id) {
        const CatalogueRecord& r = record_or_filler(c, id, filler);
        if (!plain_field(r.set_name, "set name", id, error)) return false;
        // An empty card id gets a dash rather than the letter for whatever rarity number the
        // filler holds.
        char letter = c.records[id].defined ? catalogue_rarity_letter(r.rarity) : '-';
        s += std::to_string(id) + "," + std::to_string(r.kind_code) + "," + std::to_string(r.frame_color) + "," +
             std::to_string(r.subtype_code) + "," + std::to_string(r.art_versions) + ",\"" + r.name + "\"," +
             std::to_string(r.artist) + "," + r.set_name + "," + letter;
        for (const auto& sr : r.set_rarities) s += "," + sr;
        // The std::string is needed: adding a char to the bare literal would move its pointer
        // instead of joining the two.
        for (char flag : r.deck_flags) s += std::string(",") + flag;
        // The two unused columns are fields 20 and 21; without them every later value would shift.
        s += ",-,-";
        for (const auto& pattern : r.patterns) s += "," + pattern;
        for (const auto& sw : r.switches) s += "," + sw;
        for (int v : r.numbers_g) s += "," + std::to_string(v);
        for (int v : r.numbers_h) s += "," + std::to_string(v);
        // This is field 51: 27 fields, three switches and twenty numbers come before it.
        s += "," + std::to_string(r.number_51);
        s += "," + std::to_string(r.numbers_52[0]) + "," + std::to_string(r.numbers_52[1]);
        s += "," + std::to_string(r.numbers_54[0]) + "," + std::to_string(r.numbers_54[1]);
        s += "," + std::to_string(r.number_56);
        for (int v : r.numbers_k) s += "," + std::to_string(v);
        s += kCrLf;
    }
    return true;
}

std::string quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

std::string legacy_csv(const CardCatalogue& c)
{
    std::string s = "CardID,Name,DamageText,EffectTitle,EffectText,ChangeTitle,ChangeText";
    s += kCrLf;
    const CatalogueRecord filler = filler_record();
    for (size_t id = 0; id < c.records.size(); ++id) {
        const CatalogueRecord& r = record_or_filler(c, id, filler);
        s += std::to_string(id) + "," + quoted(r.name);
        for (const auto& text : r.legacy) s += "," + quoted(text);
        s += kCrLf;
    }
    return s;
}

bool deckbuilder_csv(const CardCatalogue& c, std::string* out, std::string* error)
{
    std::string& s = *out;
    s = "CardID,Name,Set,Letter1,Letter2,Letter3,Letter4,Letter5,Rarity";
    s += kCrLf;
    s += "Set and rarity letters of each card for the deck builder's filters";
    s += kCrLf;
    const CatalogueRecord filler = filler_record();
    for (size_t id = 0; id < c.records.size(); ++id) {
        const CatalogueRecord& r = record_or_filler(c, id, filler);
        // The set name is the one text written here without quotes, so it is the one that needs
        // the check.
        if (!plain_field(r.set_name, "set name", id, error)) return false;
        s += std::to_string(id) + "," + quoted(r.name) + "," + r.set_name;
        for (char letter : r.deck_letters) s += std::string(",") + letter;
        s += std::string(",") + (c.records[id].defined ? catalogue_rarity_word(r.rarity) : "-");
        s += kCrLf;
    }
    return true;
}

// "info.csv" is read piece by piece: a piece starting with '0' is a card-id field, so only the id may start
// with one, and a comma inside a text would start a new piece; texts are quoted and their commas become
// semicolons. Field 9 (the rarity word) is followed by a tenth field so that it never carries the CR.
std::string info_text(std::string s)
{
    // The parameter is a copy, so the catalogue keeps its commas. The quotes added afterwards also
    // keep a text that begins with '0' from looking like a card id.
    for (char& ch : s)
        if (ch == ',') ch = ';';
    return quoted(s);
}

std::string mana_string(const CatalogueRecord& r)
{
    std::string s;
    // A generic cost of 40 stands for X, and a cost of 0 writes nothing, so this unquoted field
    // cannot begin with the '0' that marks a card id.
    if (r.cost[0] == 40) s = "X";
    else if (r.cost[0] != 0) s = std::to_string(r.cost[0]);
    static const struct { int byte; char symbol; } symbols[] = {{1, 'B'}, {2, 'U'}, {5, 'G'}, {7, 'R'}, {8, 'W'}};
    // Each symbol is repeated as often as its cost says, in this fixed order: 2 generic and 2
    // white give "2WW". A card without any cost gets "-".
    for (const auto& sym : symbols) s.append(r.cost[sym.byte], sym.symbol);
    return s.empty() ? "-" : s;
}

const char* colour_word(int32_t frame)
{
    switch (frame) {
    case 1: return "Black";
    case 2: return "Blue";
    case 4: return "Multicolored";
    case 5: return "Green";
    case 7: return "Red";
    case 8: return "White";
    case 3:
    case 6: return "Colorless";
    default: return "Special";
    }
}

std::string info_csv(const CardCatalogue& c)
{
    std::string s = "CardID,Name,MenuName,TypeLine,Color,Set,Artist,Cost,Rarity,End";
    s += kCrLf;
    const CatalogueRecord filler = filler_record();
    for (size_t id = 0; id < c.records.size(); ++id) {
        const CatalogueRecord& r = record_or_filler(c, id, filler);
        char number[24];
        // Ids stay below 2000, so five digits always leave a leading zero (42 becomes "00042"),
        // which is how the reader recognises the id field.
        std::snprintf(number, sizeof number, "%05zu", id);
        s += std::string(number) + "," + info_text(r.name) + "," + info_text(r.menu_name) + "," + info_text(r.type_line) + "," +
             colour_word(r.frame_color) + "," + info_text(r.set_name) + "," + info_text(c.artists[r.artist]) + "," +
             mana_string(r) + "," + (c.records[id].defined ? catalogue_rarity_word(r.rarity) : "Common") + ",End";
        s += kCrLf;
    }
    return s;
}

}  // namespace

bool write_card_files(const CardCatalogue& c, std::vector<CardFile>* files, std::string* error)
{
    // Clearing first means that a failed call leaves the list empty, not filled with an earlier
    // result. The error pointer may be null, the list may not.
    files->clear();
    if (!c.errors.empty()) {
        if (error != nullptr) {
            *error = "the card catalogue has " + std::to_string(c.errors.size()) + " errors:";
            for (const auto& e : c.errors) *error += "\n  " + e;
        }
        return false;
    }
    if (c.records.size() > static_cast<size_t>(CARD_DB_MAX_RECORDS)) {
        if (error != nullptr) *error = std::to_string(c.records.size()) + " card records; at most 2000 fit";
        return false;
    }
    std::string rarity, deckbuilder;
    // The two files that can be refused are built before any is added, so the caller gets either
    // all five or none.
    if (!rarity_csv(c, &rarity, error) || !deckbuilder_csv(c, &deckbuilder, error)) return false;
    files->push_back({"CARDS.DAT", cards_dat(c)});
    files->push_back({"RARITY.CSV", std::move(rarity)});
    files->push_back({"LEGACY.CSV", legacy_csv(c)});
    files->push_back({"DeckBuilder.csv", std::move(deckbuilder)});
    files->push_back({"info.csv", info_csv(c)});
    return true;
}
