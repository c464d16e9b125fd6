// The portrait editor in the catalogue (support/screen_catalogue.h): the face composer a new game opens after the
// colour menu, run in the whole program as a child process on a generated data folder and reached with the keys a
// player gives, its record of drawn text written where the script asks; read by the record and by OCR.
#include <string>
#include <vector>

#include "adventure/program_kit.h"
#include "support/screen_catalogue.h"

namespace {

using catalogue::Visit;

// A new game's editor as it first shows: the face the editor offers, its slots and its captions.
void editor(Visit& v)
{
    vtest::TempDir scratch;
    const std::string record = scratch.file("record");
    const vtest::ProgramRun run =
        programkit::run_script(scratch, programkit::new_game_to_editor_by_keys() + "wait 3\nrecord " + record + "\nwait 2\nquit\n",
                               {}, false);
    EXPECT_EQ(run.status, 0) << run.err;
    v.look = catalogue::look_at_recorded(record);
    v.fresh = catalogue::look_at_recorded(record + ".fresh");
    v.meant.push_back("Portrait");  // the title the editor's picture shows
}

std::vector<catalogue::Screen> screens()
{
    return {{"editor", editor}};
}

class PortraitScreens : public ::testing::Test {};

VALDRENNE_SCREEN_CATALOGUE(PortraitCatalogue, PortraitScreens, "portrait", screens());

}  // namespace
