/*
 * Tests which sounds play and how altitudes are put into text, both driven by the store that the
 * global gProfile points to. The fixture owns that store, registers it and puts one short WAV file
 * into the data folder and another outside it. The destructor stops playback before it removes the
 * alert query and the pointer.
 */
#include <gtest/gtest.h>

#include "platform/Sound.h"
#include "settings/PYMProfile.h"
#include "settings/Sounds.h"
#include "tests/settings/SettingsTestSupport.h"

namespace {

class Sounds : public test::SettingsTest {
protected:
    Sounds()
    {
        gProfile = &profile;
        profile.SetBool("UseSounds", true);
        dir.Write("beep.wav", test::SilentWav(800));
        elsewhere.Write("far.wav", test::SilentWav(800));
    }
    ~Sounds() override
    {
        StopSounds();
        // A test's query may capture a local variable that is gone by now, so it must not stay
        // registered.
        SetAlertPendingQuery({});
        gProfile = nullptr;
    }
    PYMProfile profile;
    test::TempDir elsewhere;
};

TEST_F(Sounds, NamesAreTakenFromTheDataFolderUnlessAbsolute)
{
    struct Row {
        std::string name;
        bool plays;
        const char* note;
    };
    const Row rows[] = {
        {"beep.wav", true, "relative to the data folder"},
        {elsewhere.File("far.wav"), true, "an absolute path as it stands"},
        {"far.wav", false, "not in the data folder"},
        {"b.wa", false, "fewer than five characters"},
        {"", false, "no sound set"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        EXPECT_EQ(PlaySoundFile(row.name, true), row.plays);
    }
}

TEST_F(Sounds, SwitchesAndTheAlert)
{
    profile.SetString("SoundError", "beep.wav");
    EXPECT_TRUE(PlaySettingSound("SoundError"));
    bool alert = true;
    SetAlertPendingQuery([&alert] { return alert; });
    EXPECT_FALSE(PlaySoundFile("beep.wav", true)) << "an alert silences other sounds";
    EXPECT_TRUE(PlaySoundLoop("beep.wav")) << "but not the alert's own loop";
    alert = false;
    profile.SetBool("UseSounds", false);
    EXPECT_FALSE(PlaySoundFile("beep.wav", true));
    EXPECT_FALSE(PlaySoundLoop("beep.wav"));

    // A worker's copy: taken before, unaffected by later changes to the store.
    profile.SetBool("UseSounds", true);
    // The copy carries the switch and the named keys: it still plays after UseSounds goes off, but
    // SoundReminder was not asked for.
    SoundSettingsCopy copy = CopySoundSettings({"SoundError"});
    profile.SetBool("UseSounds", false);
    EXPECT_TRUE(PlaySettingSound(copy, "SoundError"));
    EXPECT_FALSE(PlaySettingSound(copy, "SoundReminder")) << "only the keys copied";
}

TEST_F(Sounds, AltitudeTextUsesTheTransitionLevel)
{
    profile.SetInt("TransLevel", 18000);
    // Below the transition level feet go up to a full hundred, 120 to 200, and 0 shows as 100; at
    // the level itself 18000 becomes FL180.
    const std::pair<int, const char*> rows[] = {{0, "100"}, {120, "200"}, {17999, "18000"}, {18000, "FL180"}};
    for (auto [altitude, text] : rows)
        EXPECT_EQ(FormatAltitude(altitude), text) << altitude;
    profile.SetInt("TransLevel", 6000);
    EXPECT_EQ(FormatAltitudeText("6500ft"), "FL65");
    EXPECT_EQ(FormatAltitudeText("abc"), "100");
}

}  // namespace
