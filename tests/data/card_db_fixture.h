// A small "CARDS.DAT" builder for the card database tests: records with texts in a blob, written with any
// header values a test wants (including wrong ones).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/card_db.h"

namespace vtest {

class CardDatBuilder {
public:
    CardDatBuilder() { blob_.push_back('\0'); }

    // Appends a text to the blob and answers its offset (texts are not shared unless a test reuses an offset).
    uint32_t text(const std::string& s)
    {
        uint32_t offset = static_cast<uint32_t>(blob_.size());
        blob_ += s;
        blob_.push_back('\0');
        return offset;
    }

    // A record for card id `id` (the next record) with every required text set.
    CardDatRecord& add(const std::string& name, const std::string& rules = "None", const std::string& flavour = "Blank")
    {
        CardDatRecord r;
        std::memset(&r, 0, sizeof r);
        r.card_id = static_cast<int32_t>(records_.size());
        r.name = text(name);
        r.second_name = text(name + " (menu)");
        r.type_text = text("Creature");
        r.rules_text = text(rules);
        r.flavour_text = text(flavour);
        r.art_versions = 1;
        records_.push_back(r);
        return records_.back();
    }

    CardDatRecord& record(size_t i) { return records_[i]; }
    size_t count() const { return records_.size(); }
    uint32_t blob_length() const { return static_cast<uint32_t>(blob_.size()); }
    std::string& blob() { return blob_; }

    // The file's bytes: the header (actual values unless overridden), the records, the blob.
    std::string bytes(int64_t count_field = -9999, int64_t blob_length_field = -9999) const
    {
        std::string out;
        put32(&out, static_cast<uint32_t>(count_field == -9999 ? static_cast<int64_t>(records_.size()) : count_field));
        put32(&out, static_cast<uint32_t>(blob_length_field == -9999 ? static_cast<int64_t>(blob_.size()) : blob_length_field));
        out.append(reinterpret_cast<const char*>(records_.data()), records_.size() * sizeof(CardDatRecord));
        out += blob_;
        return out;
    }

private:
    static void put32(std::string* out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }

    std::vector<CardDatRecord> records_;
    std::string blob_;
};

}  // namespace vtest
