// Seeds of the sound library's WAV reader (fuzz/sound_wav.cpp): short synthesised sounds as the generator writes
// them, and variants of their headers that sit at the edges of the reader's checks.
#include <string>

#include "../valdrenne_datagen/wav_synth.h"
#include "corpus.h"

namespace {

void put_le32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool write_sound_seeds(const FuzzCorpusContext& ctx)
{
    synth::Rng rng = synth::rng_for(ctx.seed, "fuzz-sounds");
    synth::Buffer tone(0.05);
    tone.tone(0, 0.05, 880, 440, 0.8, synth::Wave::Square);
    synth::Buffer hiss(0.03);
    hiss.noise(0, 0.03, 0.8, 0.5, rng);
    const std::string plain = tone.wav();

    std::string riff_size_zero = plain;
    put_le32(riff_size_zero, 4, 0);
    std::string riff_size_large = plain;
    put_le32(riff_size_large, 4, static_cast<uint32_t>(plain.size() + 8));
    std::string data_overlong = plain;  // the data chunk claims more than the file holds
    put_le32(data_overlong, 40, static_cast<uint32_t>(plain.size() * 4));
    std::string wave_first = "WAVE" + plain.substr(12);

    return fuzz_corpus_write(ctx, "sound_wav", "tone.wav", plain) &&
           fuzz_corpus_write(ctx, "sound_wav", "hiss.wav", hiss.wav()) &&
           fuzz_corpus_write(ctx, "sound_wav", "riff_size_zero.wav", riff_size_zero) &&
           fuzz_corpus_write(ctx, "sound_wav", "riff_size_large.wav", riff_size_large) &&
           fuzz_corpus_write(ctx, "sound_wav", "data_overlong.wav", data_overlong) &&
           fuzz_corpus_write(ctx, "sound_wav", "wave_first.wav", wave_first) &&
           fuzz_corpus_write(ctx, "sound_wav", "header_only.wav", plain.substr(0, 44)) &&
           fuzz_corpus_write(ctx, "sound_wav", "cut.wav", plain.substr(0, plain.size() / 2 + 1));
}

}  // namespace

FUZZ_CORPUS_FAMILY("sounds", write_sound_seeds);
