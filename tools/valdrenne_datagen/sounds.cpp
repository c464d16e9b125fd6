// Every sound the program plays by slot: the duel's effects in "DuelSounds" (with the deck builder's button and
// cancel clicks), the adventure's effects, ambience and music in "sound", and the stats window's music in
// "statwin_sdl". Each file is synthesised from a recipe chosen by what the sound stands for, with the details
// drawn from the seed and the file name; all are 16-bit mono PCM at 22050 Hz, far below the library's 4 MiB.
// The movies' own sounds are written with the movies (movies.cpp).
#include <cstdio>
#include <string>
#include <vector>

#include "datagen.h"
#include "wav_synth.h"

namespace {

using synth::Buffer;
using synth::Rng;
using synth::Wave;

// A recipe is turned into sound by render, which calls one function for each value. A new value
// needs a case there, or its files come out as the bare 0.1 second buffer at the end of that
// function.
enum class Recipe {
    Click,    // interface clicks and taps
    Chime,    // a spell resolving, mana of a colour: a bell on the colour's note
    Impact,   // damage, destruction, combat
    Swish,    // cards moving
    Shuffle,  // a deck shuffled
    Magic,    // abilities and card effects: rising sparkles
    Fanfare,  // wins, rewards, treasure
    Gloom,    // losses, curses, mana burn
    Step,     // one footstep on the world map
    Bird,     // birdsong of a land
    Wind,     // the sound of a land
    Voice,    // a roaming creature calls
    Music,    // a loop of music
    Drip,     // dungeon ambience
    Dice,     // dice rolling
};

// The path is both the output name and part of the random seed, so renaming a file changes how it
// sounds. It also keeps files with the same recipe and colour apart: the left and right footsteps
// of a land differ through their names alone.
struct SoundFile {
    const char* path;
    Recipe recipe;
    // Recipes use the colour in different ways: most go through colour_key, Step picks a noise
    // filter with it, Bird and Drip shift their pitch by it, and Swish, Shuffle and Dice ignore
    // it.
    int colour;  // 0 colourless or none, 1 black ... 5 white: picks the key of bells and music
};

// The colour's base note in semitones from A4.
int colour_key(int colour)
{
    // In notes these are A4, then C4 for black, G4 for blue, C5 for green, D5 for red and E5 for
    // white. Black and green therefore share a note an octave apart.
    static const int keys[6] = {0, -9, -2, 3, 5, 7};
    // A colour outside 0 to 5 falls back to A4 instead of reading past the table.
    return colour >= 0 && colour <= 5 ? keys[colour] : 0;
}

const std::vector<SoundFile>& sound_files()
{
    // The list is built on the first call and shared afterwards. The order of the rows has no
    // effect on the sounds, since write_sounds starts a new random sequence for each path; a row
    // can be added or moved without changing the others.
    static const std::vector<SoundFile> files = {
        // The duel's table of sounds by number, then the deck builder's two clicks.
        {"DuelSounds/artifact.wav", Recipe::Chime, 0},
        {"DuelSounds/buried.wav", Recipe::Impact, 1},
        {"DuelSounds/draw.wav", Recipe::Swish, 0},
        {"DuelSounds/enchant.wav", Recipe::Chime, 5},
        {"DuelSounds/endphase.wav", Recipe::Click, 0},
        {"DuelSounds/endturn.wav", Recipe::Chime, 2},
        {"DuelSounds/instant.wav", Recipe::Chime, 4},
        {"DuelSounds/interupt.wav", Recipe::Chime, 2},
        {"DuelSounds/GREY.wav", Recipe::Chime, 0},
        {"DuelSounds/BLACK.wav", Recipe::Chime, 1},
        {"DuelSounds/BLUE.wav", Recipe::Chime, 2},
        {"DuelSounds/GREEN.wav", Recipe::Chime, 3},
        {"DuelSounds/RED.wav", Recipe::Chime, 4},
        {"DuelSounds/WHITE.wav", Recipe::Chime, 5},
        {"DuelSounds/lifeloss.wav", Recipe::Impact, 4},
        {"DuelSounds/sacrfice.wav", Recipe::Gloom, 1},
        {"DuelSounds/sorcery.wav", Recipe::Chime, 1},
        {"DuelSounds/summon.wav", Recipe::Magic, 3},
        {"DuelSounds/tap.wav", Recipe::Click, 0},
        {"DuelSounds/untap.wav", Recipe::Click, 0},
        {"DuelSounds/attack2.wav", Recipe::Impact, 4},
        {"DuelSounds/block2.wav", Recipe::Impact, 5},
        {"DuelSounds/damage.wav", Recipe::Impact, 4},
        {"DuelSounds/destroy.wav", Recipe::Impact, 1},
        {"DuelSounds/discard.wav", Recipe::Swish, 0},
        {"DuelSounds/kill.wav", Recipe::Impact, 1},
        {"DuelSounds/regen.wav", Recipe::Magic, 3},
        {"DuelSounds/BLACKRED.wav", Recipe::Chime, 1},
        {"DuelSounds/GREENBLACK.wav", Recipe::Chime, 3},
        {"DuelSounds/WHITERED.wav", Recipe::Chime, 5},
        {"DuelSounds/WHITEGREEN.wav", Recipe::Chime, 5},
        {"DuelSounds/BLACKWHITE.wav", Recipe::Chime, 1},
        {"DuelSounds/GREENRED.wav", Recipe::Chime, 3},
        {"DuelSounds/GREENBLUE.wav", Recipe::Chime, 3},
        {"DuelSounds/WHITEBLUE.wav", Recipe::Chime, 5},
        {"DuelSounds/BLUEBLACK.wav", Recipe::Chime, 2},
        {"DuelSounds/REDBLUE.wav", Recipe::Chime, 4},
        {"DuelSounds/counter.wav", Recipe::Click, 2},
        {"DuelSounds/fastfx.wav", Recipe::Magic, 2},
        {"DuelSounds/changec.wav", Recipe::Magic, 5},
        {"DuelSounds/changet.wav", Recipe::Magic, 2},
        {"DuelSounds/control.wav", Recipe::Magic, 2},
        {"DuelSounds/manaburn.wav", Recipe::Gloom, 4},
        {"DuelSounds/shuffle.wav", Recipe::Shuffle, 0},
        {"DuelSounds/shell_loseduel.wav", Recipe::Gloom, 1},
        {"DuelSounds/shell_winduel.wav", Recipe::Fanfare, 5},
        {"DuelSounds/card_451.wav", Recipe::Magic, 1},
        {"DuelSounds/card_443.wav", Recipe::Magic, 2},
        {"DuelSounds/card_448.wav", Recipe::Magic, 3},
        {"DuelSounds/card_453.wav", Recipe::Magic, 4},
        {"DuelSounds/card_454.wav", Recipe::Magic, 5},
        {"DuelSounds/card_449.wav", Recipe::Magic, 0},
        {"DuelSounds/card_446.wav", Recipe::Impact, 4},
        {"DuelSounds/card_444.wav", Recipe::Gloom, 1},
        {"DuelSounds/card_450.wav", Recipe::Magic, 3},
        {"DuelSounds/card_452.wav", Recipe::Chime, 5},
        {"DuelSounds/card_026.wav", Recipe::Magic, 4},
        {"DuelSounds/card_447.wav", Recipe::Magic, 2},
        {"DuelSounds/card_445.wav", Recipe::Chime, 1},
        {"DuelSounds/toss.wav", Recipe::Swish, 0},
        {"DuelSounds/shell_valdrenne.wav", Recipe::Fanfare, 3},
        {"DuelSounds/shell_tooltime.wav", Recipe::Click, 0},
        {"DuelSounds/shell_helpme.wav", Recipe::Chime, 2},
        {"DuelSounds/shell_hallofrecords.wav", Recipe::Fanfare, 2},
        {"DuelSounds/shell_duelmenow.wav", Recipe::Impact, 4},
        {"DuelSounds/exp1_openfoil.wav", Recipe::Swish, 0},
        {"DuelSounds/exp1_openbox.wav", Recipe::Fanfare, 0},
        {"DuelSounds/exp1_outofpack.wav", Recipe::Swish, 0},
        {"DuelSounds/exp1_backinpack.wav", Recipe::Swish, 0},
        {"DuelSounds/button.wav", Recipe::Click, 0},
        {"DuelSounds/cancel.wav", Recipe::Click, 1},

        // The adventure: footsteps and the sounds of each colour's lands.
        {"sound/kwalkl.wav", Recipe::Step, 1},
        {"sound/kwalkr.wav", Recipe::Step, 1},
        {"sound/bwalkl.wav", Recipe::Step, 2},
        {"sound/bwalkr.wav", Recipe::Step, 2},
        {"sound/gwalkl.wav", Recipe::Step, 3},
        {"sound/gwalkr.wav", Recipe::Step, 3},
        {"sound/rwalkl.wav", Recipe::Step, 4},
        {"sound/rwalkr.wav", Recipe::Step, 4},
        {"sound/wwalkl.wav", Recipe::Step, 5},
        {"sound/wwalkr.wav", Recipe::Step, 5},
        {"sound/kbird1.wav", Recipe::Bird, 1},
        {"sound/bbird1.wav", Recipe::Bird, 2},
        {"sound/gbird1.wav", Recipe::Bird, 3},
        {"sound/rbird1.wav", Recipe::Bird, 4},
        {"sound/wbird1.wav", Recipe::Bird, 5},
        {"sound/kland1.wav", Recipe::Wind, 1},
        {"sound/kland2.wav", Recipe::Wind, 1},
        {"sound/bland1.wav", Recipe::Wind, 2},
        {"sound/bland2.wav", Recipe::Wind, 2},
        {"sound/gland1.wav", Recipe::Wind, 3},
        {"sound/rland1.wav", Recipe::Wind, 4},
        {"sound/wland1.wav", Recipe::Wind, 5},
        // Buttons, world magics and events.
        {"sound/button.wav", Recipe::Click, 0},
        {"sound/button2.wav", Recipe::Click, 2},
        {"sound/blackwm.wav", Recipe::Magic, 1},
        {"sound/bluewm.wav", Recipe::Magic, 2},
        {"sound/greenwm.wav", Recipe::Magic, 3},
        {"sound/redwm.wav", Recipe::Magic, 4},
        {"sound/whitewm.wav", Recipe::Magic, 5},
        {"sound/newsflash.wav", Recipe::Fanfare, 4},
        {"sound/reward.wav", Recipe::Fanfare, 5},
        {"sound/corvisto.wav", Recipe::Chime, 5},
        {"sound/treasure.wav", Recipe::Fanfare, 3},
        {"sound/findcard.wav", Recipe::Fanfare, 2},
        {"sound/dsummon.wav", Recipe::Gloom, 1},
        {"sound/dngnduel.wav", Recipe::Impact, 1},
        {"sound/dice.wav", Recipe::Dice, 0},
        {"sound/scroll.wav", Recipe::Swish, 0},
        // Roaming creatures by kind.
        {"sound/malewiz.wav", Recipe::Voice, 1},
        {"sound/fewiz.wav", Recipe::Voice, 5},
        {"sound/knight.wav", Recipe::Voice, 5},
        {"sound/lord.wav", Recipe::Voice, 1},
        {"sound/djinn.wav", Recipe::Voice, 2},
        {"sound/troll.wav", Recipe::Voice, 3},
        {"sound/wyrm.wav", Recipe::Voice, 1},
        {"sound/dragon.wav", Recipe::Voice, 4},
        {"sound/flyer.wav", Recipe::Voice, 2},
        {"sound/archmage.wav", Recipe::Voice, 2},
        // Dungeon ambience.
        {"sound/dambloop.wav", Recipe::Music, 1},
        {"sound/damb1.wav", Recipe::Drip, 1},
        {"sound/damb2.wav", Recipe::Drip, 2},
        {"sound/damb3.wav", Recipe::Drip, 3},
        {"sound/damb4.wav", Recipe::Drip, 4},
        {"sound/damb5.wav", Recipe::Drip, 5},
        // Music: towns, the temple, castles, duels, the ending.
        {"sound/locmus0.wav", Recipe::Music, 3},
        {"sound/locmus1.wav", Recipe::Music, 1},
        {"sound/locmus2.wav", Recipe::Music, 2},
        {"sound/locmus3.wav", Recipe::Music, 3},
        {"sound/locmus4.wav", Recipe::Music, 4},
        {"sound/locmus5.wav", Recipe::Music, 5},
        {"sound/locmus6.wav", Recipe::Music, 1},
        {"sound/locmus7.wav", Recipe::Music, 2},
        {"sound/locmus8.wav", Recipe::Music, 3},
        {"sound/locmus9.wav", Recipe::Music, 4},
        {"sound/locmus10.wav", Recipe::Music, 5},
        {"sound/locmus11.wav", Recipe::Music, 1},
        {"sound/locmus12.wav", Recipe::Music, 2},
        {"sound/locmus13.wav", Recipe::Music, 3},
        {"sound/locmus14.wav", Recipe::Music, 4},
        {"sound/locmus15.wav", Recipe::Music, 5},
        {"sound/locmus16.wav", Recipe::Music, 1},
        {"sound/locmus17.wav", Recipe::Music, 2},
        {"sound/locmus18.wav", Recipe::Music, 3},
        {"sound/locmus19.wav", Recipe::Music, 4},
        {"sound/tmplmus1.wav", Recipe::Music, 5},
        {"sound/bcastle.wav", Recipe::Music, 1},
        {"sound/ucastle.wav", Recipe::Music, 2},
        {"sound/gcastle.wav", Recipe::Music, 3},
        {"sound/rcastle.wav", Recipe::Music, 4},
        {"sound/wcastle.wav", Recipe::Music, 5},
        {"sound/wingame.wav", Recipe::Fanfare, 5},
        {"sound/dueltune.wav", Recipe::Music, 4},
        {"sound/winduel.wav", Recipe::Fanfare, 3},
        {"sound/loseduel.wav", Recipe::Gloom, 1},
        // The stats window's music (slot 255, looping).
        {"statwin_sdl/statscrn.wav", Recipe::Music, 2},
    };
    return files;
}

// ---- recipes ------------------------------------------------------------------------------------------------

Buffer click(Rng& rng, int colour)
{
    Buffer b(0.09);
    // Two octaves above the colour's key plus 0 to 4 semitones, so that clicks of one colour still
    // differ a little. For colour 0 that is 1760 to about 2217 Hz.
    double f = synth::note(colour_key(colour) + 24 + rng.pick(5));
    b.tone(0, 0.05, f, f * 0.8, 0.8, Wave::Square, 0.001, 0.03);
    b.noise(0, 0.015, 0.3, 0.2, rng, 0.0005, 0.01);
    return b;
}

Buffer chime(Rng& rng, int colour)
{
    double length = rng.between(0.45, 0.8);
    Buffer b(length);
    // The bell lands 0, 2 or 4 semitones above the key's upper octave. Black gives -9 + 12 = 3, so
    // its bells ring on C5, D5 or E5.
    double f = synth::note(colour_key(colour) + 12 + rng.pick(3) * 2);
    b.tone(0, length, f, f, 0.6, Wave::Sine, 0.003, length * 0.9);
    // The factor 2.01 puts this partial slightly sharp of the octave, which gives the slightly
    // impure ring of a bell rather than a plain harmonic tone.
    b.tone(0, length * 0.7, f * 2.01, f * 2.01, 0.25, Wave::Sine, 0.003, length * 0.6);
    // The third partial enters 40 ms late and still fits: at the shortest length, 0.45 s, it ends
    // at 0.04 + 0.225 = 0.265 s.
    b.tone(0.04, length * 0.5, f * 3.0, f * 3.0, 0.12, Wave::Triangle, 0.003, length * 0.4);
    return b;
}

Buffer impact(Rng& rng, int colour)
{
    double length = rng.between(0.25, 0.5);
    Buffer b(length);
    double f = synth::note(colour_key(colour) - 24 - rng.pick(4));
    // The thud falls from twice f to 0.6 f, nearly 21 semitones. For red with no random offset f
    // is about 147 Hz, so the pitch drops from about 294 to 88 Hz.
    b.tone(0, length, f * 2, f * 0.6, 0.8, Wave::Saw, 0.002, length * 0.8);
    b.noise(0, length * 0.6, 0.7, rng.between(0.5, 0.85), rng, 0.001, length * 0.5);
    return b;
}

// A swish is noise without a pitch, so the colour is unused. The parameter is there to give it the
// same form as the other recipes that render calls.
Buffer swish(Rng& rng, int)
{
    double length = rng.between(0.15, 0.35);
    Buffer b(length);
    b.noise(0, length, 0.8, rng.between(0.1, 0.4), rng, length * 0.4, length * 0.5);
    return b;
}

Buffer shuffle(Rng& rng, int)
{
    Buffer b(0.9);
    // Nine bursts, one each 90 ms. The random delay of up to 20 ms plus the 60 ms length stays
    // under that spacing, so neighbours do not overlap, and the last one ends by 0.72 + 0.02 +
    // 0.06 = 0.80 s, inside the buffer.
    for (int i = 0; i < 9; ++i) b.noise(i * 0.09 + rng.between(0, 0.02), 0.06, 0.7, 0.3, rng, 0.004, 0.04);
    return b;
}

Buffer magic(Rng& rng, int colour)
{
    double length = rng.between(0.5, 0.9);
    Buffer b(length);
    int key = colour_key(colour);
    // A major chord carried on into the next octave. The count below is 4 or 5 and must not exceed
    // the five entries here.
    static const int steps[5] = {0, 4, 7, 12, 16};
    int count = 4 + rng.pick(2);
    for (int i = 0; i < count; ++i) {
        double f = synth::note(key + 12 + steps[i]);
        // Dividing by count + 2 leaves room after the last entry for it to ring. With five notes
        // in 0.7 s they start at 0, 0.1, 0.2, 0.3 and 0.4 s, and as each one lasts until the end
        // they pile up into a chord.
        double start = i * length / (count + 2);
        b.tone(start, length - start, f, f * 1.01, 0.4, Wave::Triangle, 0.004, (length - start) * 0.8, 6, 0.01);
    }
    // Under the sparkles a sine glides up one octave to the colour's key over the whole sound.
    b.tone(0, length, synth::note(key - 12), synth::note(key), 0.3, Wave::Sine, 0.05, length * 0.5);
    return b;
}

// Plays count entries of steps one after another, as semitones above key; fanfare and gloom differ
// mainly in the steps they pass. The caller must size the buffer for it: the last note starts at
// count - 1 steps and lasts four, so the run takes count + 3 step times.
void arpeggio(Buffer& b, int key, const int* steps, int count, double step_time, double amp)
{
    for (int i = 0; i < count; ++i) {
        double f = synth::note(key + steps[i]);
        // Notes before the last run half a step into their successor, which ties the phrase
        // together, while the last is held for four steps as its close.
        double length = i + 1 == count ? step_time * 4 : step_time * 1.5;
        b.tone(i * step_time, length, f, f, amp, Wave::Square, 0.004, length * 0.6);
        // A triangle one octave lower at half the level gives the square wave some body.
        b.tone(i * step_time, length, f / 2, f / 2, amp * 0.5, Wave::Triangle, 0.004, length * 0.6);
    }
}

Buffer fanfare(Rng& rng, int colour)
{
    static const int steps[5] = {0, 4, 7, 12, 16};
    double step_time = rng.between(0.09, 0.14);
    // Five notes need 5 + 3 = 8 step times; the ninth is a margin at the end. A longer phrase
    // needs a longer buffer.
    Buffer b(step_time * 9);
    arpeggio(b, colour_key(colour), steps, 5, step_time, 0.35);
    return b;
}

Buffer gloom(Rng& rng, int colour)
{
    // The notes fall by an octave in all, where the fanfare's climb. They also start an octave
    // under the colour's key, so the phrase ends two octaves below it.
    static const int steps[4] = {0, -3, -7, -12};
    double step_time = rng.between(0.15, 0.22);
    // Four notes need seven step times, and the eighth is margin. The noise below spans the same
    // eight.
    Buffer b(step_time * 8);
    arpeggio(b, colour_key(colour) - 12, steps, 4, step_time, 0.35);
    b.noise(0, step_time * 8, 0.15, 0.9, rng, 0.2, 0.5);
    return b;
}

Buffer step(Rng& rng, int colour)
{
    Buffer b(0.16);
    // Black and red ground is hard, blue wet, green soft, white snow: the filter says which.
    static const double smoothing[6] = {0.5, 0.3, 0.15, 0.85, 0.4, 0.7};
    b.noise(0, 0.12, 0.8, smoothing[colour % 6], rng, 0.003, 0.09);
    // The thump under the noise falls from 70 to 110 Hz down to 50 Hz for all colours, so the
    // ground is told apart by the noise filter alone.
    b.tone(0, 0.08, rng.between(70, 110), 50, 0.5, Wave::Sine, 0.002, 0.06);
    return b;
}

Buffer bird(Rng& rng, int colour)
{
    Buffer b(2.0);
    b.noise(0, 2.0, 0.08, 0.95, rng, 0.3, 0.5);
    int chirps = 4 + rng.pick(5);
    // Birds take their pitch from the colour number and not from colour_key: 2450 Hz for black up
    // to 3450 Hz for white, before the random factor of each chirp.
    double base = 2200 + colour * 250;
    for (int i = 0; i < chirps; ++i) {
        // The latest start leaves room for both halves of a chirp: 1.75 + 0.09 + 0.06 = 1.90 s,
        // within the 2 s buffer. Starts are drawn independently, so chirps may overlap.
        double start = rng.between(0.05, 1.75);
        double f = base * rng.between(0.8, 1.3);
        b.tone(start, 0.07, f, f * rng.between(1.2, 1.6), 0.35, Wave::Sine, 0.005, 0.03);
        // The second half answers the rising first one with a fall, from 1.3 f to 0.9 f, after a
        // gap of 20 ms.
        b.tone(start + 0.09, 0.06, f * 1.3, f * 0.9, 0.3, Wave::Sine, 0.005, 0.03);
    }
    return b;
}

Buffer wind(Rng& rng, int colour)
{
    Buffer b(2.5);
    b.noise(0, 2.5, 0.8, rng.between(0.9, 0.97), rng, 0.8, 0.9);
    // The land's colour is heard just in this faint hum, two octaves under its key. Two winds of
    // the same colour differ by what the random sequence gives the noise.
    double f = synth::note(colour_key(colour) - 24);
    b.tone(0.3, 2.0, f, f * 1.05, 0.12, Wave::Sine, 0.6, 0.8);
    return b;
}

Buffer voice(Rng& rng, int colour)
{
    double length = rng.between(0.6, 1.1);
    Buffer b(length);
    // The 0 to 11 semitones of offset reach any note of an octave, which spreads out creatures
    // that share a colour, such as the black malewiz, lord and wyrm.
    double f = synth::note(colour_key(colour) - 24 + rng.pick(12));
    // The end pitch is drawn between 0.6 and 1.4 times the start, so a call may sink or rise.
    b.tone(0, length, f, f * rng.between(0.6, 1.4), 0.6, Wave::Saw, 0.05, length * 0.5, rng.between(4, 8), 0.03);
    b.noise(0, length, 0.25, 0.7, rng, 0.05, length * 0.5);
    return b;
}

Buffer drip(Rng& rng, int colour)
{
    Buffer b(1.5);
    int drops = 2 + rng.pick(3);
    for (int i = 0; i < drops; ++i) {
        // A drop at 0.9 s has its last echo at 0.9 + 0.34 = 1.24 s, ending at 1.32 s, so the
        // echoes fit in the 1.5 s buffer. More echoes or a wider spacing would need a longer one.
        double start = rng.between(0, 0.9);
        double f = rng.between(900, 1800) + colour * 60;
        // Each drop and two fading echoes.
        for (int echo = 0; echo < 3; ++echo) {
            // The divisor makes the levels 0.5, about 0.17 and 0.1. The pitch climbs to 1.6 f
            // within each drop, as a drip into water does.
            b.tone(start + echo * 0.17, 0.08, f, f * 1.6, 0.5 / (1 + echo * 2), Wave::Sine, 0.002, 0.06);
        }
    }
    b.noise(0, 1.5, 0.05, 0.97, rng, 0.3, 0.4);
    return b;
}

Buffer dice(Rng& rng, int)
{
    Buffer b(0.8);
    double t = 0;
    // The rattle stops after ten hits or at 0.7 s, whichever comes first. The time limit keeps the
    // last hit, 25 ms long, inside the 0.8 s buffer when the random gaps are wide.
    for (int i = 0; i < 10 && t < 0.7; ++i) {
        b.tone(t, 0.025, rng.between(1800, 3200), 1500, 0.5, Wave::Square, 0.001, 0.02);
        b.noise(t, 0.02, 0.3, 0.3, rng, 0.001, 0.015);
        t += rng.between(0.03, 0.1);
    }
    return b;
}

// Four bars of a loop: a melody from the colour's scale over a bass on the root and the fifth; the last note
// leads back to the first so the loop joins.
Buffer music(Rng& rng, int colour)
{
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    // Black and red play in minor, the other colours in major.
    const int* scale = colour == 1 || colour == 4 ? minor : major;
    int key = colour_key(colour);
    double beat = rng.between(0.18, 0.26);
    int beats = 16;
    // The buffer is exactly 16 beats long, between 2.88 and 4.16 s, so that a repeat starts on the
    // beat. Extra room at the end would be heard as a pause in the loop.
    Buffer b(beat * beats);
    int degree = 0;
    for (int i = 0; i < beats; ++i) {
        if (i == beats - 1) {
            // Degree 1 is the scale's second note, one step above the root that beat 0 plays.
            degree = 1;
        } else if (i > 0) {
            // The melody wanders by at most two scale steps a beat. The clamp holds it between the
            // root and degree 9, just over an octave up, and keeps the index into scale from going
            // negative.
            degree = std::clamp(degree + rng.pick(5) - 2, 0, 9);
        }
        // Degrees past the seventh wrap into the next octave: degree 9 in major is scale[2] + 12 =
        // 16 semitones.
        int semitones = scale[degree % 7] + 12 * (degree / 7);
        double f = synth::note(key + semitones);
        // About one beat in six is silent, but never the first, so the loop opens on its root. The
        // degree still moves during a rest.
        bool rest = i > 0 && rng.pick(6) == 0;
        if (!rest) b.tone(i * beat, beat * 0.95, f, f, 0.3, Wave::Triangle, 0.01, beat * 0.4, 5, 0.004);
        if (i % 4 == 0) {
            // Beats 0 and 8 take the root two octaves down, beats 4 and 12 the fifth above it.
            // Each lasts 3.9 beats, so the final one ends at 15.9, before the loop comes round.
            double bass = synth::note(key - 24 + (i % 8 == 4 ? 7 : 0));
            b.tone(i * beat, beat * 3.9, bass, bass, 0.35, Wave::Sine, 0.01, beat);
        }
    }
    return b;
}

Buffer render(const SoundFile& file, Rng& rng)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a recipe without a case.
    switch (file.recipe) {
    case Recipe::Click: return click(rng, file.colour);
    case Recipe::Chime: return chime(rng, file.colour);
    case Recipe::Impact: return impact(rng, file.colour);
    case Recipe::Swish: return swish(rng, file.colour);
    case Recipe::Shuffle: return shuffle(rng, file.colour);
    case Recipe::Magic: return magic(rng, file.colour);
    case Recipe::Fanfare: return fanfare(rng, file.colour);
    case Recipe::Gloom: return gloom(rng, file.colour);
    case Recipe::Step: return step(rng, file.colour);
    case Recipe::Bird: return bird(rng, file.colour);
    case Recipe::Wind: return wind(rng, file.colour);
    case Recipe::Voice: return voice(rng, file.colour);
    case Recipe::Music: return music(rng, file.colour);
    case Recipe::Drip: return drip(rng, file.colour);
    case Recipe::Dice: return dice(rng, file.colour);
    }
    return Buffer(0.1);
}

bool write_sounds(const DatagenContext& ctx)
{
    for (const SoundFile& file : sound_files()) {
        // The sequence starts afresh from the seed and the path for each file, so a change to how
        // many numbers one recipe draws leaves the files of other recipes as they were.
        Rng rng = synth::rng_for(ctx.seed, file.path);
        // The first failed write ends the run with false; the files after it in the list are not
        // made.
        if (!datagen_write(ctx, file.path, render(file, rng).wav())) return false;
    }
    return true;
}

}  // namespace

DATAGEN_FAMILY("sounds", 60, write_sounds);
