// Ownership, handoffs and pointouts.

#include <functional>

#include "platform/DataFolder.h"
#include "platform/Sound.h"
#include "settings/Sounds.h"
#include "tests/model/ModelTestSupport.h"

namespace {

using Call = ModelNetworkCall;

// Follows an aircraft's track through its changes of owner: started, offered, accepted, refused,
// dropped, or released when a controller leaves. Each test calls the database either as my own
// command (StartTrack, InitiateHandoff, DropTrack) or as a received event (the On... methods),
// then checks owner, handoff target, outgoing calls, strips and messages. An outgoing handoff is
// kept as the sector ID of its target, while owners and network calls use callsigns. An offer made
// to me is separate state, so one aircraft can have both at once. The fixture adds one other
// controller and clears the records, so tests start with empty lists.
class TracksTest : public test::ModelTest {
protected:
    TracksTest()
    {
        north = AddController("LON_N_CTR", 133700);
        ClearRecords();
    }
    std::string north;  // the sector ID of LON_N_CTR
};

TEST_F(TracksTest, ControlCheckRefusals)
{
    AddTarget("UNTRACKED");
    AddMyTarget("MINE");
    AddTarget("OTHERS");
    db().OnTrackedBy("OTHERS", "LON_N_CTR");
    struct Row {
        const char* callsign;
        bool validAtc;
        bool allowed;
        const char* error;
        const char* note;
    };
    // The first row uses my own track, so its refusal can only come from the controller check. The
    // untracked row passes here, although InitiateHandoff refuses an untracked aircraft.
    const Row rows[] = {
        {"MINE", false, false, "Invalid control.", "not a valid controller"},
        {"GHOST", true, false, "Aircraft not found.", "no such aircraft"},
        {"OTHERS", true, false, "Not your control.", "another controller's track"},
        {"UNTRACKED", true, true, nullptr, "untracked"},
        {"MINE", true, true, nullptr, "my track"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        display.Clear();
        network.validAtc = row.validAtc;
        EXPECT_EQ(db().CheckControl(row.callsign), row.allowed);
        // A null error stands for an empty list: permission is given without a message.
        EXPECT_EQ(Errors(), row.error ? std::vector<std::string>{row.error} : std::vector<std::string>{});
    }
}

TEST_F(TracksTest, StartingATrack)
{
    profile.SetBool("AddStripOnTrack", true);
    AddTarget("BAW1");
    // Leaves a pointout pending, to show below that taking the track also clears it.
    db().OnPointout("BAW1", "LON_N_CTR");
    ClearRecords();
    db().StartTrack("BAW1");
    EXPECT_EQ(db().GetOwner("BAW1"), kMe);
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendInitiateTrack", {"BAW1"}}}));
    EXPECT_EQ(tools.Count("AddStrip BAW1"), 1);
    EXPECT_FALSE(db().IsPointoutPending("BAW1"));

    db().StartTrack("BAW1");
    EXPECT_EQ(Sent("SendInitiateTrack").size(), 2u) << "my own track: IT again";
    EXPECT_EQ(tools.Count("AddStrip BAW1"), 1) << "the strip exists already";

    // The track passes to another controller, with no handoff offer to me that StartTrack could
    // accept.
    db().OnTrackedBy("BAW1", "LON_N_CTR");
    network.ClearCalls();
    db().StartTrack("BAW1");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Not your control."}));
    EXPECT_TRUE(network.Calls().empty());
    db().StartTrack("GHOST");
    EXPECT_EQ(Errors().size(), 1u) << "an unknown callsign is ignored silently";
    network.validAtc = false;
    // The same aircraft gave "Not your control." above, so the controller check comes before the
    // one for ownership.
    db().StartTrack("BAW1");
    EXPECT_EQ(Errors().back(), "Invalid control.");
}

// Each event sounds its own setting's file; the other settings are empty,
// so a sound heard is that one.
TEST_F(TracksTest, EventsPlayTheirSettingsSounds)
{
    test::TempDir folder;
    SetDataFolder(folder.path());
    folder.Write("long.wav", test::SilentWav(441000));  // ten seconds: still playing when looked at
    profile.SetBool("UseSounds", true);
    profile.SetBool("AddStripOnTrack", true);
    AddMyTarget("MINE");
    AddTarget("BAW1");
    AddTarget("AFR2");
    struct Row {
        const char* key;
        std::function<void()> event;
    };
    // The rows share their aircraft, so order counts. The second row leaves an offer on BAW1, and
    // starting that track would accept it; the strip row therefore uses AFR2. Its sound depends on
    // AddStripOnTrack, set above.
    const Row rows[] = {
        {"SoundPointout", [&] { db().OnPointout("BAW1", "LON_N_CTR"); }},
        {"SoundHandoffReq", [&] { db().OnHandoffRequest("BAW1", "LON_N_CTR"); }},
        {"SoundHandoffAcc", [&] { db().OnHandoffAccepted("MINE", "LON_N_CTR"); }},
        {"SoundStripReceived", [&] { db().StartTrack("AFR2"); }},
        {"SoundReminder", [&] {
             // The list needs an entry to remind of. The reminder is then called directly, without
             // waiting for the interval.
             db().ToggleRequest("BAW1");
             db().RemindRequestList();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Also proves that the sound of the previous row has stopped; otherwise the check after
        // the event would pass on a leftover.
        EXPECT_FALSE(platform::IsSoundPlaying());
        profile.SetString(row.key, "long.wav");
        row.event();
        EXPECT_TRUE(platform::IsSoundPlaying());
        StopSounds();
        profile.SetString(row.key, "");
    }
    // The data folder is global state that outlives the test, while the temporary folder is local
    // to it.
    SetDataFolder("");
}

TEST_F(TracksTest, HandoffOutAccepted)
{
    profile.SetBool("PushStripOnHandoff", true);
    profile.SetBool("DeleteStripOnAccept", true);
    AddMyTarget("BAW1");
    // The call takes the sector ID, but the offer goes out under the controller's callsign.
    db().InitiateHandoff("BAW1", north);
    EXPECT_EQ(db().GetHandoffTarget("BAW1"), north);
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendHandoffOffer", {"BAW1", "LON_N_CTR"}}}));
    EXPECT_EQ(db().GetCounters().handoffsInitiated, 1);
    EXPECT_EQ(tools.Count("PushStrip BAW1 LON_N_CTR"), 0) << "pushed at acceptance, not initiation";

    // Only the acceptance moves ownership. It also clears the target and carries out both strip
    // settings, push and delete.
    db().OnHandoffAccepted("BAW1", "LON_N_CTR");
    EXPECT_EQ(db().GetOwner("BAW1"), "LON_N_CTR");
    EXPECT_EQ(db().GetHandoffTarget("BAW1"), "");
    EXPECT_EQ(tools.Count("PushStrip BAW1 LON_N_CTR"), 1);
    EXPECT_EQ(tools.Count("DeleteStrip BAW1"), 1);
    EXPECT_EQ(Infos(), (std::vector<std::string>{"Flight strip for BAW1 pushed to LON_N_CTR."}));
}

TEST_F(TracksTest, StripPushedAtInitiation)
{
    profile.SetBool("PushStripOnHandoff", true);
    profile.SetBool("PushStripOnInitHandoff", true);
    AddMyTarget("BAW1");
    db().InitiateHandoff("BAW1", north);
    EXPECT_EQ(tools.Count("PushStrip BAW1 LON_N_CTR"), 1);
    db().OnHandoffAccepted("BAW1", "LON_N_CTR");
    // With both settings on, the strip has already gone out with the offer, so acceptance must not
    // push it a second time. The count stays at 1, and so does the number of messages.
    EXPECT_EQ(tools.Count("PushStrip BAW1 LON_N_CTR"), 1);
    EXPECT_EQ(Infos().size(), 1u);
}

TEST_F(TracksTest, HandoffRefusals)
{
    AddTarget("BAW1");
    db().InitiateHandoff("BAW1", north);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Not your control."})) << "untracked";

    // Makes the track mine, so that the next refusal can only be due to the unknown controller ID.
    db().OnTrackedBy("BAW1", kMe);
    display.Clear();
    db().InitiateHandoff("BAW1", "ZZ");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Controller not found."}));
    EXPECT_EQ(db().GetHandoffTarget("BAW1"), "");
    EXPECT_EQ(db().GetCounters().handoffsInitiated, 0);
    // The calls were not cleared in between, so this covers both refused attempts.
    EXPECT_TRUE(network.Calls().empty()) << "an offer to nobody is not sent";
}

TEST_F(TracksTest, TakingBackMyHandoffCancelsIt)
{
    AddMyTarget("BAW1");
    db().InitiateHandoff("BAW1", north);
    // Now the aircraft has handoffs in both directions: mine to LON_N_CTR and an offer to me from
    // LON_E_CTR.
    db().OnHandoffRequest("BAW1", "LON_E_CTR");
    network.ClearCalls();
    // StartTrack deals with my own pending handoff first. It sends the cancel to LON_N_CTR and
    // stops there; accepting the other offer would take a further call.
    db().StartTrack("BAW1");
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendHandoffCancel", {"BAW1", "LON_N_CTR"}}}));
    EXPECT_EQ(db().GetHandoffTarget("BAW1"), "");
    EXPECT_EQ(db().GetOwner("BAW1"), kMe);
    EXPECT_TRUE(db().HasHandoffOffer("BAW1")) << "the offer made to me stays";
}

TEST_F(TracksTest, HandoffInAcceptedOrRefused)
{
    profile.SetBool("AddStripOnAccept", true);
    AddTarget("BAW1");
    db().OnTrackedBy("BAW1", "LON_N_CTR");
    db().OnHandoffRequest("BAW1", "LON_N_CTR");
    EXPECT_TRUE(db().HasHandoffOffer("BAW1"));
    EXPECT_TRUE(db().AnyHandoffOffer());
    // The aircraft belongs to another controller, which would normally be refused. The pending
    // offer turns the call into an acceptance, sent in place of SendInitiateTrack.
    db().StartTrack("BAW1");
    EXPECT_EQ(db().GetOwner("BAW1"), kMe);
    EXPECT_FALSE(db().HasHandoffOffer("BAW1"));
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendHandoffAccept", {"BAW1", "LON_N_CTR"}}}));
    EXPECT_EQ(db().GetCounters().handoffsAccepted, 1);
    EXPECT_EQ(tools.Count("AddStrip BAW1"), 1);

    AddTarget("AFR2");
    db().OnTrackedBy("AFR2", "LON_N_CTR");
    db().OnHandoffRequest("AFR2", "LON_N_CTR");
    network.ClearCalls();
    db().DropTrack("AFR2", kMe);
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendHandoffCancel", {"AFR2", "LON_N_CTR"}}}));
    EXPECT_EQ(db().GetOwner("AFR2"), "LON_N_CTR");
    EXPECT_FALSE(db().HasHandoffOffer("AFR2"));
    EXPECT_EQ(db().GetCounters().handoffsRefused, 1);

    // An offer for an unknown aircraft is reported but not stored, so nothing is left to accept
    // later.
    db().OnHandoffRequest("GHOST", "LON_N_CTR");
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "LON_N_CTR attempted to hand you an aircraft (GHOST) from outside your range."}));
    EXPECT_FALSE(db().HasHandoffOffer("GHOST"));
}

TEST_F(TracksTest, ReceivedRefusal)
{
    AddMyTarget("BAW1");
    db().InitiateHandoff("BAW1", north);
    db().OnHandoffRefused("BAW1", "LON_N_CTR");
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Handoff of BAW1 refused."}));
    EXPECT_EQ(db().GetHandoffTarget("BAW1"), "");
    EXPECT_EQ(db().GetOwner("BAW1"), kMe);

    AddTarget("AFR2");
    db().OnHandoffRequest("AFR2", "LON_N_CTR");
    db().OnHandoffRefused("AFR2", "LON_N_CTR");
    EXPECT_FALSE(db().HasHandoffOffer("AFR2")) << "the offer made to me is withdrawn";
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(TracksTest, DroppingTracks)
{
    profile.SetBool("DeleteStripOnDrop", true);
    AddMyTarget("BAW1");
    db().DropTrack("BAW1", kMe);
    // The list is compared in order: first the drop, then the text message that announces the
    // release.
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendDropTrack", {"BAW1"}},
                                                   {"SendTextMessage", {"FP", "BAW1 release"}}}));
    EXPECT_EQ(db().GetOwner("BAW1"), "");
    EXPECT_EQ(tools.Count("DeleteStrip BAW1"), 1);

    network.ClearCalls();
    AddTarget("AFR2");
    db().OnTrackedBy("AFR2", "LON_N_CTR");
    db().DropTrack("AFR2", kMe);
    EXPECT_TRUE(network.Calls().empty()) << "not mine, no offer: nothing";

    AddMyTarget("KLM3");
    db().InitiateHandoff("KLM3", north);
    db().OnHandoffRequest("KLM3", "LON_E_CTR");
    // The second argument tells whose drop it is. With kMe it is my command and needs my track or
    // an offer; with another callsign it is a received event and is applied even though LON_W_CTR
    // has no part in this track.
    db().DropTrack("KLM3", "LON_W_CTR");
    EXPECT_EQ(db().GetOwner("KLM3"), "") << "a received drop from anyone";
    EXPECT_FALSE(db().HasHandoffOffer("KLM3"));
    EXPECT_EQ(db().GetHandoffTarget("KLM3"), "") << "no stale handoff is left behind";
}

TEST_F(TracksTest, HandoffAllTracksSkipsPendingOnes)
{
    AddMyTarget("A1");
    AddMyTarget("A2");
    AddMyTarget("A3");
    AddTarget("B1");
    // A2 now has a pending offer, so the call for all tracks must leave it out, along with the
    // untracked B1.
    db().InitiateHandoff("A2", north);
    network.ClearCalls();
    db().HandoffAllTracks(north);
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendHandoffOffer", {"A1", "LON_N_CTR"}},
                                                   {"SendHandoffOffer", {"A3", "LON_N_CTR"}}}));
    EXPECT_EQ(db().GetHandoffTarget("A3"), north);
    // The 1 comes from the single handoff of A2; the two offers sent in bulk do not raise the
    // counter.
    EXPECT_EQ(db().GetCounters().handoffsInitiated, 1) << "not counted";
    network.ClearCalls();
    db().HandoffAllTracks(north);
    db().HandoffAllTracks("ZZ");
    EXPECT_TRUE(network.Calls().empty());
}

TEST_F(TracksTest, AcceptanceBetweenOtherControllers)
{
    profile.SetBool("PushStripOnHandoff", true);
    AddTarget("BAW1");
    db().OnTrackedBy("BAW1", "LON_E_CTR");
    db().OnHandoffAccepted("BAW1", "LON_N_CTR");
    EXPECT_EQ(db().GetOwner("BAW1"), "LON_N_CTR");
    // Strip pushing is on, but the track was not mine, so the acceptance changes the owner and
    // nothing else.
    EXPECT_TRUE(tools.calls.empty());
    EXPECT_TRUE(Infos().empty());
}

TEST_F(TracksTest, ControllerLeavingReleasesItsTracksOnly)
{
    AddTarget("OWNED");
    db().OnTrackedBy("OWNED", "LON_N_CTR");
    AddTarget("OFFERED");
    db().OnHandoffRequest("OFFERED", "LON_N_CTR");
    AddMyTarget("MINE");
    db().InitiateHandoff("MINE", north);
    controllers().RemoveController("LON_N_CTR", true);
    EXPECT_EQ(db().GetOwner("OWNED"), "");
    EXPECT_FALSE(db().HasHandoffOffer("OFFERED"));
    EXPECT_EQ(db().GetHandoffTarget("MINE"), north) << "my handoff targets stay";
    EXPECT_EQ(db().GetOwner("MINE"), kMe);
}

TEST_F(TracksTest, PointoutsWhoHasAndQuickLook)
{
    AddTarget("BAW1");
    db().OnTrackedBy("BAW1", "LON_N_CTR");
    AddMyTarget("MINE");
    db().OnPointout("BAW1", "LON_N_CTR");
    EXPECT_TRUE(db().IsPointoutPending("BAW1"));
    EXPECT_EQ(Infos(), (std::vector<std::string>{"Pointout from LON_N_CTR for BAW1."}));
    EXPECT_EQ(display.dataBlocksShown, (std::vector<std::string>{"BAW1"}));
    db().ClearPointout("BAW1");
    EXPECT_FALSE(db().IsPointoutPending("BAW1"));
    db().OnPointout("BAW1", "LON_N_CTR");
    // Pointouts are also kept for my own track, and clearing all must reach both aircraft.
    db().OnPointout("MINE", "LON_N_CTR");
    db().ClearAllPointouts();
    EXPECT_FALSE(db().IsPointoutPending("BAW1"));
    EXPECT_FALSE(db().IsPointoutPending("MINE"));

    db().OnWhoHas("BAW1", "LON_E_CTR");
    db().OnWhoHas("MINE", "LON_E_CTR");
    // Only the query about my own track is answered. The whole list is compared, so the pointouts
    // and their clearing must not have sent anything either.
    EXPECT_EQ(network.Calls(), (std::vector<Call>{{"SendTrackState", {"MINE", "LON_E_CTR"}}}));

    display.dataBlocksShown.clear();
    // Shows the data blocks of the tracks the named controller owns, so MINE is not among them.
    db().QuickLook("LON_N_CTR");
    EXPECT_EQ(display.dataBlocksShown, (std::vector<std::string>{"BAW1"}));
}

}  // namespace
